/*
 * Turns a Windows Bluetooth LE device path into a gauge record. The address is cut from behind the
 * service prefix and upper-cased, then formatted as a colon-separated MAC and shortened into a
 * display name.
 */
#include "connections/BTAddress.h"

#include <QStringList>

#include <algorithm>

namespace BTLE {

QString AddressFromDevicePath(const QString& path, const QString& serviceUuid, int length) {
  // Windows writes the path in whatever case its driver chose; the prefix and
  // the identifier are found in any case.
  if (serviceUuid.isEmpty() || !path.contains(serviceUuid, Qt::CaseInsensitive)) return {};
  const QString prefix = QStringLiteral("\\\\?\\bthledevice#") + serviceUuid + QLatin1Char('_');
  QString rest = path;
  const qsizetype at = rest.indexOf(prefix, 0, Qt::CaseInsensitive);
  // If the path contains the identifier but not the full prefix, nothing is removed, and the first
  // length characters of the whole path are returned.
  if (at >= 0) rest.remove(at, prefix.size());
  // "\\?\BTHLEDevice#{uuid}_aabbccddeeff_..." leaves "aabbccddeeff_..." here, so a length of 12
  // gives "AABBCCDDEEFF"; a negative length gives an empty text.
  return rest.left(std::max(length, 0)).toUpper();
}

QString DeviceNameFromAddress(const QString& prefix, const QString& address) {
  if (address.isEmpty()) return {};
  // "AABBCCDDEEFF" with prefix "QMWheel-" gives "QMWheel-EEFF".
  return prefix + address.right(4);
}

QString FormatMacAddress(const QString& address) {
  QStringList pairs;
  // A short address leaves empty pairs, so "AABB" becomes "AA:BB::::".
  for (int i = 0; i < 12; i += 2) pairs.append(address.mid(i, 2));
  return pairs.join(QLatin1Char(':'));
}

QString StripMacColons(const QString& address) {
  QString digits = address;
  return digits.remove(QLatin1Char(':'));
}

DEVICE_INFO DeviceInfoFromDevicePath(const QString& path) {
  DEVICE_INFO info;
  info.DevicePath = path;
  info.Address = AddressFromDevicePath(path, kGaugeServiceUuid, 12);
  info.MacAddress = FormatMacAddress(info.Address);
  info.Name = DeviceNameFromAddress(QStringLiteral("QMWheel-"), info.Address);
  info.Paired = true;
  return info;
}

}  // namespace BTLE
