#pragma once

#include "platform/bluetooth/BluetoothDeviceCatalogue.h"

#include <QVariantMap>

// The catalogue of this computer: the radios from QBluetoothLocalDevice, the
// paired and remembered devices from BlueZ over the system D-Bus. Without a
// bus or a BlueZ daemon every list is empty, and the answer comes at once.
class QtBluetoothDeviceCatalogue final : public IBluetoothDeviceCatalogue {
 public:
  QStringList Radios() override;
  QStringList DevicePathsForClassGUID(const QString& serviceUuid) override;
  QList<ClassicDevice> Devices(bool returnAuthenticated, bool returnRemembered) override;

  // The properties of every org.bluez.Device1 object, keyed by object path.
  using DeviceTable = QMap<QString, QVariantMap>;
  // The two lists, as made from BlueZ's device properties; kept apart from the
  // bus so that they can be tried on any table.
  static QStringList PathsFrom(const DeviceTable& devices, const QString& serviceUuid);
  static QList<ClassicDevice> ClassicFrom(const DeviceTable& devices, bool returnAuthenticated,
                                          bool returnRemembered);

 private:
  static DeviceTable BlueZDevices();
};
