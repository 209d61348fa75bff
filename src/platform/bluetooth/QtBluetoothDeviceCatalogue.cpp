/*
 * Answers the catalogue questions from BlueZ over the system D-Bus; only Radios uses Qt's list of
 * local adapters instead. Each device query makes one blocking GetManagedObjects call and keeps
 * the objects that expose Device1, as a table from object path to property map. It then filters
 * that table: PathsFrom picks paired devices offering a service, and ClassicFrom picks classic
 * devices. Nothing is cached, and a missing bus or a failed call gives an empty table and so empty
 * answers.
 */
#include "platform/bluetooth/QtBluetoothDeviceCatalogue.h"

#include <QBluetoothLocalDevice>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>

#include <algorithm>

namespace {

IBluetoothDeviceCatalogue* installed = nullptr;

// Limits how long each blocking bus call can hold up the caller.
constexpr int kBusTimeoutMs = 2000;
const QString kDeviceInterface = QStringLiteral("org.bluez.Device1");

using InterfaceMap = QMap<QString, QVariantMap>;
using ManagedObjects = QMap<QDBusObjectPath, InterfaceMap>;

// "{6e400001-...}" or "6E400001-..." in the lower-case, brace-less form BlueZ uses.
QString BareUuid(const QString& uuid) {
  QString bare = uuid.trimmed().toLower();
  // The text is trimmed and lower-cased first, and the braces are removed only when both are
  // present: " {6E400001-...}" becomes "6e400001-...".
  if (bare.startsWith(QLatin1Char('{')) && bare.endsWith(QLatin1Char('}'))) bare = bare.mid(1, bare.size() - 2);
  return bare;
}

// A missing property gives an invalid QVariant, which reads as false.
bool Flag(const QVariantMap& properties, const char* name) { return properties.value(QLatin1String(name)).toBool(); }

}  // namespace

// These declarations let the nested maps be read out of the reply; BlueZDevices registers them
// with D-Bus before use.
Q_DECLARE_METATYPE(InterfaceMap)
Q_DECLARE_METATYPE(ManagedObjects)

IBluetoothDeviceCatalogue& BluetoothDeviceCatalogue() {
  if (installed) return *installed;
  static QtBluetoothDeviceCatalogue qtCatalogue;
  return qtCatalogue;
}

void SetBluetoothDeviceCatalogue(IBluetoothDeviceCatalogue* catalogue) { installed = catalogue; }

QStringList QtBluetoothDeviceCatalogue::Radios() {
  QStringList radios;
  for (const QBluetoothHostInfo& host : QBluetoothLocalDevice::allDevices()) radios.append(host.address().toString());
  return radios;
}

QStringList QtBluetoothDeviceCatalogue::DevicePathsForClassGUID(const QString& serviceUuid) {
  return PathsFrom(BlueZDevices(), serviceUuid);
}

QList<IBluetoothDeviceCatalogue::ClassicDevice> QtBluetoothDeviceCatalogue::Devices(bool returnAuthenticated,
                                                                                   bool returnRemembered) {
  return ClassicFrom(BlueZDevices(), returnAuthenticated, returnRemembered);
}

QStringList QtBluetoothDeviceCatalogue::PathsFrom(const DeviceTable& devices, const QString& serviceUuid) {
  const QString wanted = BareUuid(serviceUuid);
  QStringList paths;
  for (auto it = devices.cbegin(); it != devices.cend(); ++it) {
    const QVariantMap& properties = it.value();
    if (!Flag(properties, "Paired")) continue;
    const QStringList uuids = properties.value(QStringLiteral("UUIDs")).toStringList();
    // Both sides are compared in bare form, so braces or letter case in serviceUuid do not matter;
    // the path below still uses serviceUuid as given.
    if (!std::any_of(uuids.cbegin(), uuids.cend(), [&](const QString& u) { return BareUuid(u) == wanted; })) continue;
    // For example, Address "00:06:66:AB:CD:EF" gives "000666abcdef"; anything that is not 12
    // characters once the colons are removed is skipped.
    const QString digits = properties.value(QStringLiteral("Address")).toString().remove(QLatin1Char(':')).toLower();
    if (digits.size() != 12) continue;
    // The form Windows gives its LE device interfaces; the BlueZ object path follows.
    paths.append(QStringLiteral("\\\\?\\bthledevice#") + serviceUuid + QLatin1Char('_') + digits +
                 QLatin1Char('#') + it.key());
  }
  return paths;
}

QList<IBluetoothDeviceCatalogue::ClassicDevice> QtBluetoothDeviceCatalogue::ClassicFrom(const DeviceTable& devices,
                                                                                       bool returnAuthenticated,
                                                                                       bool returnRemembered) {
  QList<ClassicDevice> result;
  for (const QVariantMap& properties : devices) {
    // Only classic devices carry a class of device.
    if (!properties.contains(QStringLiteral("Class"))) continue;
    // A device that is only Trusted counts as remembered but not authenticated, so it is listed
    // only when returnRemembered is set.
    const bool authenticated = Flag(properties, "Paired") || Flag(properties, "Bonded");
    const bool remembered = authenticated || Flag(properties, "Trusted");
    if (!((returnAuthenticated && authenticated) || (returnRemembered && remembered))) continue;
    QString name = properties.value(QStringLiteral("Name")).toString();
    // When Name is empty, the Alias property is used instead.
    if (name.isEmpty()) name = properties.value(QStringLiteral("Alias")).toString();
    // The address is upper-cased to match the format the catalogue promises.
    result.append({name, properties.value(QStringLiteral("Address")).toString().toUpper()});
  }
  return result;
}

QtBluetoothDeviceCatalogue::DeviceTable QtBluetoothDeviceCatalogue::BlueZDevices() {
  DeviceTable devices;
  QDBusConnection bus = QDBusConnection::systemBus();
  if (!bus.isConnected()) return devices;
  // Registration has to come before the >> below, so that QDBusArgument can fill the nested maps.
  qDBusRegisterMetaType<InterfaceMap>();
  qDBusRegisterMetaType<ManagedObjects>();
  const QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.bluez"), QStringLiteral("/"), QStringLiteral("org.freedesktop.DBus.ObjectManager"),
      QStringLiteral("GetManagedObjects"));
  const QDBusMessage reply = bus.call(call, QDBus::Block, kBusTimeoutMs);
  // An error reply, a timeout or a reply without arguments all give an empty table.
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return devices;
  const auto argument = reply.arguments().constFirst().value<QDBusArgument>();
  ManagedObjects objects;
  argument >> objects;
  for (auto it = objects.cbegin(); it != objects.cend(); ++it) {
    // Adapters and other objects lack Device1 and are skipped; each device keeps only the
    // properties of that interface.
    if (it.value().contains(kDeviceInterface)) devices.insert(it.key().path(), it.value().value(kDeviceInterface));
  }
  return devices;
}
