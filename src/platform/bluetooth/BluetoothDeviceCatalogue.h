#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What the computer knows of Bluetooth: its radios and the devices it has
// paired or remembers. Every call answers at once from what the system holds;
// none scans.
class IBluetoothDeviceCatalogue {
 public:
  struct ClassicDevice {
    QString Name;
    QString Address;  // "00:06:66:AB:CD:EF": upper case, most significant byte first
  };

  virtual ~IBluetoothDeviceCatalogue() = default;
  // The addresses of the local Bluetooth radios; empty when there is none.
  virtual QStringList Radios() = 0;
  // The device paths of the paired LE devices that offer the GATT service:
  // "\\?\bthledevice#" + serviceUuid + "_" + 12 hexadecimal digits of the
  // address, then further text.
  virtual QStringList DevicePathsForClassGUID(const QString& serviceUuid) = 0;
  // The classic devices the system has authenticated (paired) and/or
  // remembers, as asked.
  virtual QList<ClassicDevice> Devices(bool returnAuthenticated, bool returnRemembered) = 0;
};

// The installed catalogue: BlueZ over D-Bus unless a test installed another.
IBluetoothDeviceCatalogue& BluetoothDeviceCatalogue();
// Installs a catalogue; nullptr restores BlueZ. The caller keeps ownership.
void SetBluetoothDeviceCatalogue(IBluetoothDeviceCatalogue* catalogue);
