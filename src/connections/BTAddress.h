#pragma once

#include <QMetaType>
#include <QString>

#include <array>
#include <cstddef>

namespace BTLE {

// Text of at most N bytes (UTF-8), as the device record keeps its fields: a
// longer text is cut at a character boundary so that the field stays valid.
template <std::size_t N>
class FixedText {
 public:
  FixedText() = default;
  FixedText(const QString& text) { Assign(text); }  // NOLINT: assigned like a text
  FixedText& operator=(const QString& text) {
    Assign(text);
    return *this;
  }
  operator QString() const { return text_; }  // NOLINT: read like a text
  const QString& Text() const { return text_; }
  bool operator==(const FixedText& other) const = default;
  static constexpr std::size_t kWidth = N;

 private:
  void Assign(const QString& text) {
    text_ = text;
    while (text_.toUtf8().size() > static_cast<qsizetype>(N)) text_.chop(1);
    if (!text_.isEmpty() && text_.back().isHighSurrogate()) text_.chop(1);
  }
  QString text_;
};

// One Bluetooth LE gauge as the system knows it: from the paired devices (the
// system manager) or from its advertisement (the link's watcher). A plain
// value: copies share nothing.
struct DEVICE_INFO {
  FixedText<255> Name;
  FixedText<255> DevicePath;
  FixedText<12> Address;     // 12 hexadecimal digits
  FixedText<17> MacAddress;  // six colon-separated pairs
  bool Paired = false;

  bool operator==(const DEVICE_INFO& other) const = default;
};

// The GATT service every gauge offers, as the system compares it.
inline const QString kGaugeServiceUuid = QStringLiteral("{6e400001-c352-11e5-953d-0002a5d5c51b}");

// The address part (length characters behind the prefix
// "\\?\bthledevice#" + serviceUuid + "_") of a device path, in upper case;
// empty when the path does not name the service.
QString AddressFromDevicePath(const QString& path, const QString& serviceUuid, int length);
// prefix + the last four characters of the address; empty for no address.
QString DeviceNameFromAddress(const QString& prefix, const QString& address);
// "AABBCCDDEEFF" -> "AA:BB:CC:DD:EE:FF"; missing pairs stay empty, so the five
// colons always stand; characters past the twelfth are dropped.
QString FormatMacAddress(const QString& address);
QString StripMacColons(const QString& address);

// The record of a paired gauge from its device path.
DEVICE_INFO DeviceInfoFromDevicePath(const QString& path);

}  // namespace BTLE

Q_DECLARE_METATYPE(BTLE::DEVICE_INFO)
