/*
 * Completion handlers chain the GATT set-up of a gauge: device access, service list, service
 * access, opening, then characteristic discovery. Each handler issues the next request only when
 * its own step completed, and sets an error flag when it did not. The advertisement watcher
 * records a matching advertisement for the link to pick up. Characteristics collect notification
 * bytes in Buffer until the link drains it.
 */
#include "connections/BTLE_Gatt.h"

namespace BTLE {

namespace {

QString BareUuid(const QString& uuid) {
  QString bare = uuid.trimmed();
  // Only a pair of braces at both ends is removed: "{abc}" gives "abc", while "{abc" stays as it
  // is.
  if (bare.startsWith(QLatin1Char('{')) && bare.endsWith(QLatin1Char('}'))) bare = bare.mid(1, bare.size() - 2);
  return bare;
}

QString StopText(std::int64_t error) {
  switch (error) {
    case LEKit::kErrorRadioNotAvailable: return QStringLiteral("Error: Radio not available.");
    case LEKit::kErrorResourceInUse: return QStringLiteral("Error: Resource in use.");
    case LEKit::kErrorDisabledByPolicy: return QStringLiteral("Error: Disabled by policy.");
    case LEKit::kErrorNotSupported: return QStringLiteral("Error: not supported.");
    case LEKit::kErrorDisabledByUser: return QStringLiteral("Error: Disabled by user.");
    // Unknown codes give no text, so ErrStop then reads just "Advertiser Stopped ".
    default: return {};
  }
}

}  // namespace

bool SameUuid(const QString& a, const QString& b) {
  // Braces and case are ignored, so "{AB-cd}" equals "ab-CD".
  return BareUuid(a).compare(BareUuid(b), Qt::CaseInsensitive) == 0;
}

// ---- Watcher ----------------------------------------------------------------

AdvertisementWatcher::AdvertisementWatcher(const QString& address) : SearchAdress(address) {}

void AdvertisementWatcher::Received(const LEAdvertisementReceivedArgs& args) {
  // Address 0x1A2B gives "000000001A2B": twelve hexadecimal digits, zero-padded, matching the
  // colon-free form the link searches for.
  const QString address = QStringLiteral("%1").arg(args.BluetoothAddress, 12, 16, QLatin1Char('0')).toUpper();
  if (address.compare(SearchAdress, Qt::CaseInsensitive) != 0) {
    // Another device's advertisement says nothing about the gauge: a find
    // stays until the link takes it, or the link could miss its gauge for
    // as long as a busier device keeps advertising between two steps.
    return;
  }
  // A later matching advertisement overwrites the find, so its name and address are the latest
  // ones.
  FoundDevice.Address = address;
  FoundDevice.Name = args.LocalName;
  FoundDevice.MacAddress = FormatMacAddress(address);
  DeviceFound = true;
}

void AdvertisementWatcher::Stopped(std::int64_t error) {
  // Kept for the link, which logs it once when a scan ends on its own.
  ErrStop = QStringLiteral("Advertiser Stopped ") + StopText(error);
}

// ---- Device -----------------------------------------------------------------

void Device::RequestAccessCompleted(std::int64_t asyncStatus, std::int64_t deviceAccessStatus) {
  // A failed step issues nothing more; the link's set-up timeout is what starts over.
  if (asyncStatus != LEKit::kAsyncCompleted) {
    ErrRequestAccess = true;
    return;
  }
  // Recorded, not tested: a denied device still answers its service request.
  AccessStatus = deviceAccessStatus;
  ErrRequestAccess = false;
  // Continues the chain with the service list.
  GetGattServicesAsync();
}

void Device::GetGattServicesCompleted(std::int64_t, const GattDeviceServicesResult* result) {
  if (!result) {
    ErrGetGattService = true;
    return;
  }
  ErrGetGattService = false;
  // Every matching service starts its own access chain; the last one replaces GattBaseService.
  for (const GattServiceRef& service : result->Services) {
    if (!service || !SameUuid(service->Uuid(), kGaugeServiceUuid)) continue;
    GattBaseService = std::make_shared<GattDeviceService>(service);
    GattBaseService->RequestAccessAsync();
  }
}

// ---- Service ----------------------------------------------------------------

void GattDeviceService::RequestAccessCompleted(std::int64_t asyncStatus, std::int64_t deviceAccessStatus) {
  if (asyncStatus != LEKit::kAsyncCompleted) {
    ErrRequestAccess = true;
    return;
  }
  ErrRequestAccess = false;
  AccessStatus = deviceAccessStatus;
  // Exclusive sharing mode; the open's completion starts discovery.
  OpenAsync(LEKit::kSharingModeExclusive);
}

void GattDeviceService::OpenAsyncCompleted(std::int64_t asyncStatus, std::int64_t openStatus) {
  if (asyncStatus != LEKit::kAsyncCompleted) {
    ErrOpenService = true;
    return;
  }
  // An opening that reports "already opened" still lets the discovery run.
  ErrOpenService = false;
  ServicesOpenStatus = openStatus;
  // Characteristics are read from the cache.
  GetCharacteristicsAsync(LEKit::kCacheModeCached);
}

void GattDeviceService::CharacteristicsCompleted(std::int64_t, const GattCharacteristicsResult* result) {
  if (!result) {
    // Without a result the set-up is not done, and the link keeps waiting until its timeout.
    SetupDone = false;
    ErrCharacteristics = true;
    return;
  }
  ErrCharacteristics = false;
  SetupDone = false;
  for (const GattCharacteristicRef& c : result->Characteristics) {
    if (!c) continue;
    auto characteristic = std::make_shared<GattCharacteristic>(c);
    if (SameUuid(characteristic->Uuid(), kNotifyCharacteristicUuid)) {
      RXCharacteristic = characteristic;
      // Notifications are enabled as soon as the receive characteristic is found.
      RXCharacteristic->WriteClientCharacteristicConfigurationDescriptorAsync(LEKit::kDescriptorNotify);
    }
    if (SameUuid(characteristic->Uuid(), kWriteCharacteristicUuid)) TXCharacteristic = characteristic;
  }
  // Set even when neither characteristic matched; the link itself checks that both RX and TX are
  // present.
  SetupDone = true;
}

// ---- Characteristic ---------------------------------------------------------

void GattCharacteristic::WriteValueAsyncCompleted(std::int64_t, std::int64_t) { DataSend = true; }

void GattCharacteristic::ValueChanged(const ByteBuffer& value) {
  // Byte 0 of every notification is the gauge's own header; the frame bytes follow.
  const ByteBuffer rest = value.Mid(1, value.Size());
  // Bytes build up until the link takes them; the link takes the buffer only once it holds more
  // than one byte.
  if (Buffer) {
    Buffer->Append(rest);
  } else {
    Buffer = rest;
  }
}

}  // namespace BTLE
