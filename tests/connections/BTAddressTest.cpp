/*
 * Checks the pure helpers that turn an LE device path into an address, a device name and a
 * colon-separated MAC, and the DEVICE_INFO record built from them. The record's text fields have
 * fixed byte widths, and a copy of the record changes independently of its source.
 */
#include "connections/BTAddress.h"

#include <gtest/gtest.h>

namespace {

const QString kService = QStringLiteral("{6e400001-c352-11e5-953d-0002a5d5c51b}");
const QString kPrefix = QStringLiteral("\\\\?\\bthledevice#") + kService + QStringLiteral("_");

struct PathCase {
  QString path;
  int length;
  QString address;
};

TEST(BTAddressTest, AddressFromDevicePath) {
  // The address is the length characters after the prefix and service, upper-cased. A path with
  // another service gives empty text. When the text before the service differs from the prefix,
  // the result is the first length characters of the upper-cased path.
  const std::vector<PathCase> cases{
      {kPrefix + "0018da123456#7&1b1c&0&0001#{6e400001}", 12, "0018DA123456"},
      {kPrefix + "0018da12", 12, "0018DA12"},                      // shorter than the length: all of it
      {"\\\\?\\other#" + kService + "_0018da123456", 12, ("\\\\?\\OTHER#" + kService).toUpper().left(12)},
      {"\\\\?\\bthledevice#{00001800-0000-1000-8000-00805f9b34fb}_0018da123456", 12, ""},
      {"", 12, ""},
      {kPrefix.toUpper() + "0018da123456", 12, "0018DA123456"},  // Windows' case differs between drivers
  };
  for (const PathCase& c : cases) EXPECT_EQ(BTLE::AddressFromDevicePath(c.path, kService, c.length), c.address) << c.path.toStdString();
}

TEST(BTAddressTest, NamesFormsAndColons) {
  // The name is the prefix plus the last four address characters, or the whole address when it is
  // shorter. An empty address gives an empty name, not the bare prefix.
  EXPECT_EQ(BTLE::DeviceNameFromAddress("QMWheel-", "0018DA123456"), "QMWheel-3456");
  EXPECT_EQ(BTLE::DeviceNameFromAddress("QMWheel-", "AB"), "QMWheel-AB");
  EXPECT_EQ(BTLE::DeviceNameFromAddress("QMWheel-", ""), "");
  EXPECT_EQ(BTLE::FormatMacAddress("0018DA123456"), "00:18:DA:12:34:56");
  // Formatting takes six two-character groups: extra characters are dropped and short input leaves
  // empty groups, so all five colons stay.
  EXPECT_EQ(BTLE::FormatMacAddress("0018DA12345678"), "00:18:DA:12:34:56");
  EXPECT_EQ(BTLE::FormatMacAddress("0018D"), "00:18:D:::");
  EXPECT_EQ(BTLE::FormatMacAddress(""), ":::::");
  EXPECT_EQ(BTLE::StripMacColons(BTLE::FormatMacAddress("0018da123456")), "0018da123456");
}

TEST(BTAddressTest, TheRecordOfAPairedGaugeIsACopyOfItsOwn) {
  const BTLE::DEVICE_INFO paired = BTLE::DeviceInfoFromDevicePath(kPrefix + "0018da123456#rest");
  EXPECT_EQ(paired.Name.Text(), "QMWheel-3456");
  EXPECT_EQ(paired.Address.Text(), "0018DA123456");
  EXPECT_EQ(paired.MacAddress.Text(), "00:18:DA:12:34:56");
  EXPECT_TRUE(paired.Paired);

  BTLE::DEVICE_INFO copy = paired;
  copy.Name = QStringLiteral("Other");
  copy.Paired = false;
  EXPECT_EQ(paired.Name.Text(), "QMWheel-3456");
  EXPECT_TRUE(paired.Paired);

  const BTLE::DEVICE_INFO fresh;
  EXPECT_TRUE(fresh.Name.Text().isEmpty() && fresh.DevicePath.Text().isEmpty() && !fresh.Paired);
}

TEST(BTAddressTest, TextFieldsKeepTheirWidthInBytes) {
  BTLE::DEVICE_INFO info;
  info.Address = QStringLiteral("0018DA123456FF");
  info.Name = QString(300, QLatin1Char('x'));
  info.MacAddress = QString::fromUtf8("00:18:DA:12:34:5\u00e9");  // the last character would take two bytes
  EXPECT_EQ(info.Address.Text(), "0018DA123456");
  // Name keeps at most 255 characters and Address keeps twelve. A character that would not fit
  // whole is dropped, not split.
  EXPECT_EQ(info.Name.Text().size(), 255);
  EXPECT_EQ(info.MacAddress.Text(), "00:18:DA:12:34:5");
}

}  // namespace
