/*
 * Checks how the gauge decodes incoming messages. OnMessageReceived reads the opcode in the first
 * byte and scales the little-endian fields after it into the gauge's state. For message kinds that
 * have one, it stamps the matching receive time with the clock's microseconds. A table fixes each
 * scaled value and which receive time moves, malformed messages must leave every value unchanged
 * as compared through GaugeProbe dumps, inclination readings are sign-corrected, offset by a
 * weight polynomial and smoothed, and record types must turn their byte images back and forth
 * exactly.
 */
#include "GaugeProbe.h"
#include "HexBytes.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Side = WheelGaugeClass::eSide;
using Member = double WheelGaugeClass::*;
// The using-declarations in GaugeProbe change only access, so &GaugeProbe::System_StatusReceived
// still has type double WheelGaugeClass::* and fits Member.
constexpr Member kStatusTime = &GaugeProbe::System_StatusReceived;  // judges the battery

class DecodeFixture {
 protected:
  ManualClock clock;
  ScopedClock scopedClock{clock};

  static void Feed(WheelGaugeClass& gauge, const char* hex) {
    ByteBuffer message = HexBytes(hex);
    // Marks the message little-endian as DecodeFrames marks its payloads, so the decoder sees what
    // the link would hand it.
    message.LittleEndian = true;
    gauge.OnMessageReceived(message);
  }
};

struct ValueCase {
  const char* message;
  Side side;
  // Returns the decoded value as a double, so one comparison serves enums, integers and scaled
  // values.
  std::function<double(const GaugeProbe&)> read;
  double expected;
  Member receiveTime;  // the receive time the message refreshes, if any
};
void PrintTo(const ValueCase& c, std::ostream* out) { *out << c.message; }

class DecodeValueTest : public DecodeFixture, public ::testing::TestWithParam<ValueCase> {};

// Only the message's own receive time moves; every other stays "never".
TEST_P(DecodeValueTest, StoresScaledValueAndReceiveTime) {
  const ValueCase& c = GetParam();
  GaugeProbe gauge("FL", c.side);
  Feed(gauge, c.message);
  EXPECT_DOUBLE_EQ(c.read(gauge), c.expected) << c.message;
  for (Member time : {&GaugeProbe::Incl_Timeout, &GaugeProbe::Scale_Timeout, &GaugeProbe::RH_DataTimeout,
                      &GaugeProbe::Toe_DataTimeout, &GaugeProbe::RH_SensTimeout, &GaugeProbe::Toe_SensTimeout,
                      kStatusTime}) {
    // A kind with no receive time passes nullptr, which matches none of the seven, so all must
    // stay 0.0.
    EXPECT_EQ(gauge.*time, time == c.receiveTime ? clock.Microseconds() : 0.0) << c.message;
  }
}

// Wraps a member expression in a lambda converting it to double, keeping each table row on one
// line.
#define READ(expr) [](const GaugeProbe& g) { return static_cast<double>(g.expr); }

// Worked scaling: 96 00 is 150, read as 1.5 ride height on both sides but as -1.5 toe displacement
// on the left; C7 CF FF FF is -12345, read as -123.45 kg; gain 00 40 is 16384, read as 1.0;
// temperature D8 FF is -40, read as -5.0; E4 0C is 3300, read as 3.3; and C4 as a signed byte is
// -60 for RSSI.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, DecodeValueTest,
    ::testing::Values(
        ValueCase{"08 96 00", Side::Left, READ(Toe_Displacement), -1.5, &GaugeProbe::Toe_DataTimeout},
        ValueCase{"08 96 00", Side::Right, READ(Toe_Displacement), 1.5, &GaugeProbe::Toe_DataTimeout},
        ValueCase{"09 34 12", Side::Left, READ(Toe_Status), 0x1234, &GaugeProbe::Toe_SensTimeout},
        ValueCase{"0A 07 00 02 05", Side::Left, READ(Toe_SensType), 7, nullptr},
        ValueCase{"0A 07 00 02 05", Side::Left, READ(Toe_FirmwareMajor), 2, nullptr},
        ValueCase{"0A 07 00 02 05", Side::Left, READ(Toe_FirmwareMinor), 5, nullptr},
        ValueCase{"0B 02 00 34 12", Side::Left, READ(Toe_Config[2]), 0x1234, nullptr},
        ValueCase{"10 C7 CF FF FF 10 27 00 00", Side::Left, READ(Scale_Weight), -123.45, &GaugeProbe::Scale_Timeout},
        ValueCase{"10 C7 CF FF FF 10 27 00 00", Side::Right, READ(Scale_WeightRaw), 100.0, &GaugeProbe::Scale_Timeout},
        ValueCase{"11 10 27 00 00 00 40", Side::Left, READ(Scale_CalibOffset), 10000, nullptr},
        ValueCase{"11 10 27 00 00 00 40", Side::Left, READ(Scale_CalibGain), 1.0, nullptr},
        ValueCase{"13 50 C3 00 00 F4 01", Side::Left, READ(Scale_WeightLimit), 500.0, nullptr},
        ValueCase{"13 50 C3 00 00 F4 01", Side::Left, READ(Scale_LCInvSens), 500, nullptr},
        ValueCase{"18 96 00", Side::Left, READ(RH_Height), 1.5, &GaugeProbe::RH_DataTimeout},
        ValueCase{"18 96 00", Side::Right, READ(RH_Height), 1.5, &GaugeProbe::RH_DataTimeout},
        ValueCase{"19 CD AB", Side::Left, READ(RH_Status), 0xABCD, &GaugeProbe::RH_SensTimeout},
        ValueCase{"1A 04 00 01 09", Side::Left, READ(RH_SensType), 4, nullptr},
        ValueCase{"1A 04 00 01 09", Side::Left, READ(RH_FirmwareMajor), 1, nullptr},
        ValueCase{"1A 04 00 01 09", Side::Left, READ(RH_FirmwareMinor), 9, nullptr},
        ValueCase{"1B 03 00 34 12", Side::Left, READ(RH_Config[3]), 0x1234, nullptr},
        ValueCase{"1F FF FF", Side::Left, READ(RH_RawValue), 65535, nullptr},
        ValueCase{"20 D8 FF", Side::Left, READ(System_Temperature), -5.0, nullptr},
        ValueCase{"30 02 C4 09 88 13 F4 01", Side::Left, READ(System_Status.ChargeState), 2, kStatusTime},
        ValueCase{"30 02 C4 09 88 13 F4 01", Side::Left, READ(System_Status.BatteryVoltage), 2500, kStatusTime},
        ValueCase{"30 02 C4 09 88 13 F4 01", Side::Left, READ(System_Status.ExternalSupplyVoltage), 5000, kStatusTime},
        ValueCase{"30 02 C4 09 88 13 F4 01", Side::Left, READ(System_Status.ChargeCurrent), 500, kStatusTime},
        ValueCase{"31 01 02 03 04 05 06 07 08", Side::Left, READ(System_ChargeInfo.Word3), 0x0605, nullptr},
        ValueCase{"31 01 02 03 04 05 06 07 08", Side::Left, READ(System_ChargeInfo.Byte2), 8, nullptr},
        ValueCase{"03 01 02 03 04 05 06 07 08", Side::Left, READ(Incl_DevInfo.Word2), 0x0807, nullptr},
        ValueCase{"70 C4", Side::Left, READ(System_RSSI), -60, nullptr},
        ValueCase{"71 00 00 00 01 01 03", Side::Left, READ(System_FWVersions.Major), 1, nullptr},
        ValueCase{"71 00 00 00 01 01 03", Side::Left, READ(System_FWVersions.Patch), 3, nullptr},
        ValueCase{"71 07 08 09 01 01 03", Side::Left, READ(System_FWVersions.CPatch), 9, nullptr},
        ValueCase{"72 01 02 03 04 05 15 04 06 07", Side::Left, READ(System_McuId.Byte1), 0x01, nullptr},
        ValueCase{"72 01 02 03 04 05 15 04 06 07", Side::Left, READ(System_McuId.Word1), 0x0302, nullptr},
        ValueCase{"72 01 02 03 04 05 15 04 06 07", Side::Left, READ(System_McuId.Word2), 0x0504, nullptr},
        ValueCase{"72 01 02 03 04 05 15 04 06 07", Side::Left, READ(System_McuId.DeviceID), 0x0415, nullptr},
        ValueCase{"72 01 02 03 04 05 15 04 06 07", Side::Left, READ(System_McuId.Word4), 0x0706, nullptr},
        ValueCase{"73 02", Side::Left, READ(System_HWRev), 2, nullptr},
        ValueCase{"74 E4 0C", Side::Left, READ(System_InternalVoltage), 3.3, nullptr}));

class DecodeDropTest : public DecodeFixture, public ::testing::TestWithParam<const char*> {};

// Messages that do not fit change nothing at all, receive times included.
TEST_P(DecodeDropTest, ChangesNothing) {
  GaugeProbe gauge("FL", Side::Right);
  // Gives the right-hand gauge nonzero weights and a service date, then advances the clock, so a
  // stray write of any value or receive time would change the dump.
  Feed(gauge, "10 01 00 00 00 02 00 00 00");
  Feed(gauge, "56 00 00 10 0E 00 00 00 00 00 00");
  clock.AdvanceMs(10);
  const QString before = gauge.Dump();
  Feed(gauge, GetParam());
  EXPECT_EQ(gauge.Dump().toStdString(), before.toStdString());
}

// Covers empty and truncated messages, scale and status messages a byte short or long, config
// indexes past the end, info records with index 1, a short value or an all-ones value, an
// inclination with neither flag valid, the ScaleSetAdjustment message 92 fed back as an answer,
// and other bodies the decoder does not take.
INSTANTIATE_TEST_SUITE_P(
    Malformed, DecodeDropTest,
    ::testing::Values("", "00", "00 06 FF 64 00 00 02", "10 C7 CF FF FF 10 27 00", "10 C7 CF FF FF 10 27 00 00 00",
                      "0B 03 00 34 12", "1B 04 00 34 12", "30 02 C4 09 88 13 F4", "30 02 C4 09 88 13 F4 01 00",
                      "56 01 00 10 0E 00 00 00 00 00 00", "56 00 00 10 0E 00 00 00 00 00", "56 00 00",
                      "56 00 00 FF FF FF FF FF FF FF FF", "51 01 02 03 04", "90 01 02", "92 96 00 00 00 00 40",
                      "12 00", "62 01 02 03 04", "70", "71 00 00 00 01 01"));

struct InclCase {
  const char* name;
  Side side;
  std::vector<double> coeffs;
  const char* weightMessage;  // sent first, or nullptr
  // How many times the inclination message is fed.
  int repeats;
  double x, y, xRaw, yRaw;
};
void PrintTo(const InclCase& c, std::ostream* out) { *out << c.name; }

class InclinationTest : public DecodeFixture, public ::testing::TestWithParam<InclCase> {};

TEST_P(InclinationTest, CorrectsAndSmoothsBothAngles) {
  const InclCase& c = GetParam();
  GaugeProbe gauge("FL", c.side);
  gauge.InclDeflCorrSetCoeffs(c.coeffs);
  // The weight message carries 10 27 00 00, that is 10000, read as 100 kg, which the polynomial's
  // weight term multiplies.
  if (c.weightMessage) Feed(gauge, c.weightMessage);
  for (int i = 0; i < c.repeats; ++i) Feed(gauge, "00 06 FF 64 00 01 01");  // X -2.5, Y 1.0
  EXPECT_DOUBLE_EQ(gauge.Incl_XAxis, c.x);
  EXPECT_DOUBLE_EQ(gauge.Incl_YAxis, c.y);
  EXPECT_DOUBLE_EQ(gauge.Incl_XAxisRaw, c.xRaw);
  EXPECT_DOUBLE_EQ(gauge.Incl_YAxisRaw, c.yRaw);
  EXPECT_EQ(gauge.Incl_Timeout, clock.Microseconds());
}

INSTANTIATE_TEST_SUITE_P(
    Rules, InclinationTest,
    ::testing::Values(InclCase{"RightOnce", Side::Right, {}, nullptr, 1, 1.25, -0.5, -2.5, 1.0},
                      InclCase{"RightTwice", Side::Right, {}, nullptr, 2, 1.875, -0.75, -2.5, 1.0},
                      InclCase{"LeftOnce", Side::Left, {}, nullptr, 1, 1.25, 0.5, -2.5, 1.0},
                      InclCase{"ConstantOffset", Side::Left, {0.3, 0, 0}, "10 10 27 00 00 00 00 00 00", 1, 1.4, 0.5, -2.5, 1.0},
                      // 0.01 per kg at the current 100 kg adds 1 degree.
                      InclCase{"WeightTerm", Side::Left, {0, 0.01}, "10 10 27 00 00 00 00 00 00", 1, 1.75, 0.5, -2.5, 1.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InclinationFlagsTest, EachAxisOnlyWithItsValidFlag) {
  ManualClock clock;
  ScopedClock scoped(clock);
  GaugeProbe gauge("FR", Side::Right);
  ByteBuffer first = HexBytes("00 06 FF 64 00 01 01");
  gauge.OnMessageReceived(first);
  const double firstTime = gauge.Incl_Timeout;
  clock.AdvanceMs(100);

  gauge.OnMessageReceived(HexBytes("00 C8 00 C8 00 00 01"));  // X 2.0 not valid, Y 2.0 valid
  EXPECT_DOUBLE_EQ(gauge.Incl_XAxis, 1.25);
  EXPECT_DOUBLE_EQ(gauge.Incl_XAxisRaw, -2.5);
  // Incl_Timeout follows the X flag: a reading with only Y valid leaves it at the first time.
  EXPECT_EQ(gauge.Incl_Timeout, firstTime);
  // Y moves halfway from -0.5 toward -2.0, the right side's negation of 2.0, giving -1.25.
  EXPECT_DOUBLE_EQ(gauge.Incl_YAxis, -1.25);
  EXPECT_DOUBLE_EQ(gauge.Incl_YAxisRaw, 2.0);

  gauge.OnMessageReceived(HexBytes("00 C8 00 C8 00 01 02"));  // a flag of 2 is not valid
  EXPECT_DOUBLE_EQ(gauge.Incl_YAxisRaw, 2.0);
  EXPECT_DOUBLE_EQ(gauge.Incl_YAxis, -1.25);
  EXPECT_DOUBLE_EQ(gauge.Incl_XAxisRaw, 2.0);
  EXPECT_EQ(gauge.Incl_Timeout, clock.Microseconds());
}

TEST(CorrectionPolynomialTest, HornerLowestPowerFirst) {
  GaugeProbe gauge("FL", Side::Left);
  struct Case { std::vector<double> coeffs; double x; double expected; };
  // {1, 2, 3} at 2 is 1 + 2·2 + 3·4 = 17; a single coefficient is the same at any input, and no
  // coefficients give 0.
  for (const Case& c : {Case{{1, 2, 3}, 2, 17}, Case{{0.25}, -40, 0.25}, Case{{0.25}, 900, 0.25}, Case{{}, 5, 0}}) {
    gauge.InclDeflCorrSetCoeffs(c.coeffs);
    EXPECT_DOUBLE_EQ(gauge.InclDeflCorrCalc(c.x), c.expected);
  }
}

TEST(ServiceDateTest, InfoRecordZeroSetsTheDateAndConnectToForgetsIt) {
  GaugeProbe gauge("FL", Side::Left);
  // Info record 0 carries seconds since the epoch: 10 0E read as a 64-bit little-endian value is
  // 3600.
  gauge.OnMessageReceived(HexBytes("56 00 00 10 0E 00 00 00 00 00 00"));
  ASSERT_TRUE(gauge.System_Revision.has_value());
  EXPECT_EQ(gauge.System_Revision->toSecsSinceEpoch(), 3600);

  gauge.OnMessageReceived(HexBytes("10 01 00 00 00 02 00 00 00"));
  const QString values = gauge.Dump();
  // Binding, even to no connection, forgets the date, and every other dumped value must stay.
  gauge.ConnectTo(nullptr);
  EXPECT_FALSE(gauge.System_Revision.has_value());
  // The revision is the last dumped field, so the old dump with that field replaced by "none" must
  // equal the new one.
  EXPECT_EQ(gauge.Dump().toStdString(), (values.left(values.lastIndexOf(' ')) + " none").toStdString());
}

TEST(RecordTest, ImagesAreLittleEndianWhateverTheMessageFlag) {
  GaugeProbe gauge("FL", Side::Left);
  ByteBuffer message = HexBytes("30 02 C4 09 88 13 F4 01");
  message.LittleEndian = false;
  // Records decode little-endian whatever the flag, so C4 09 still reads as 2500.
  gauge.OnMessageReceived(message);
  EXPECT_EQ(gauge.System_Status.BatteryVoltage, 2500);
  // StringValue gives the record's 7-byte image, without the opcode.
  EXPECT_EQ(gauge.System_Status.StringValue(), HexBytes("02 C4 09 88 13 F4 01"));

  // The record is a value: changing a copy leaves the gauge's own record untouched.
  WheelGaugeClass::tStatus copy = gauge.System_Status;
  copy.BatteryVoltage = 1;
  EXPECT_EQ(gauge.System_Status.BatteryVoltage, 2500);
  EXPECT_EQ(copy.BatteryVoltage, 1);
}

TEST(RecordTest, ImagesRoundTripAndRefuseOtherSizes) {
  WheelGaugeClass::tInfoRecord info;
  info.InfoIndex = 1;
  info.InfoValue = 3600;
  // InfoIndex as a 16-bit word, then InfoValue as 64 bits, both little-endian: 01 00, then 3600 as
  // 10 0E and six zero bytes.
  EXPECT_EQ(info.StringValue(), HexBytes("01 00 10 0E 00 00 00 00 00 00"));

  // Takes the record by value, so each call starts from its own fresh copy.
  auto roundTrip = [](auto record, const char* hex) {
    const ByteBuffer image = HexBytes(hex);
    EXPECT_TRUE(record.SetStringValue(image)) << hex;
    EXPECT_EQ(record.StringValue(), image);
    const ByteBuffer before = record.StringValue();
    // An image one byte short is refused and leaves the record's earlier image unchanged.
    EXPECT_FALSE(record.SetStringValue(image.Mid(0, image.Size() - 1)));
    EXPECT_EQ(record.StringValue(), before);
  };
  // Image sizes run 7, 8, 6, 9, 8 and 10 bytes for the six record types.
  roundTrip(WheelGaugeClass::tStatus{}, "01 02 03 04 05 06 07");
  roundTrip(WheelGaugeClass::tChargeInfo{}, "01 02 03 04 05 06 07 08");
  roundTrip(WheelGaugeClass::tFWVersions{}, "01 02 03 04 05 06");
  roundTrip(WheelGaugeClass::tMcuIdInfo{}, "01 02 03 04 05 06 07 08 09");
  roundTrip(WheelGaugeClass::tInclDeviceInfo{}, "01 02 03 04 05 06 07 08");
  roundTrip(WheelGaugeClass::tInfoRecord{}, "01 02 03 04 05 06 07 08 09 0A");
}

}  // namespace
