/*
 * Lets a test decide which radios, LE device paths and classic devices the Bluetooth catalogue
 * reports, by filling public lists.
 */
#pragma once

#include "platform/bluetooth/BluetoothDeviceCatalogue.h"

// A catalogue whose radios and devices the test writes.
class FakeDeviceCatalogue final : public IBluetoothDeviceCatalogue {
 public:
  struct Classic {
    ClassicDevice Device;
    bool Authenticated = true;
    bool Remembered = true;
  };

  QStringList RadioList{QStringLiteral("00:1A:7D:DA:71:13")};
  QStringList LEDevicePaths;
  QList<Classic> ClassicDevices;

  QStringList Radios() override { return RadioList; }
  // A path counts when it contains the service UUID, compared without regard to case.
  QStringList DevicePathsForClassGUID(const QString& serviceUuid) override {
    QStringList paths;
    for (const QString& path : LEDevicePaths) {
      if (path.contains(serviceUuid, Qt::CaseInsensitive)) paths.append(path);
    }
    return paths;
  }
  // A device is returned when any requested flag matches its own flag, not only when both do.
  QList<ClassicDevice> Devices(bool returnAuthenticated, bool returnRemembered) override {
    QList<ClassicDevice> devices;
    for (const Classic& c : ClassicDevices) {
      if ((returnAuthenticated && c.Authenticated) || (returnRemembered && c.Remembered)) devices.append(c.Device);
    }
    return devices;
  }
};
