/*
 * Checks the gauge's outgoing commands. Each catalogue command queues one message on the bound
 * connection and returns true; the message is an opcode byte followed by little-endian fields
 * scaled from the arguments. Arguments a field cannot carry, wrong-sized boot blocks and an unset
 * guard word make a command return false and send nothing, and that check comes before the
 * transport. An unbound gauge makes every catalogue command except the two control commands raise
 * NilObjectException. The guard words are static, so both parameterized fixtures set them in SetUp
 * and clear them in TearDown. Further tests fix the requests sent at each link-up, what a firmware
 * request resets, and that the date written by 0xD7 reads back through answer 0x56.
 */
#include "GaugeProbe.h"
#include "HexBytes.h"
#include "RecordingDataConnection.h"
#include "platform/ApplicationCore.h"
#include "platform/Clock.h"
#include "platform/Exceptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

using Side = WheelGaugeClass::eSide;
using Led = WheelGaugeClass::eLedCode;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// The guard words go out little-endian inside their commands: 0x01020304 as 04 03 02 01 after D3,
// and 0xA1B2C3D4 as D4 C3 B2 A1 after E3, followed there by the activate argument.
constexpr std::uint32_t kDelLinkKeysGuard = 0x01020304;
constexpr std::uint32_t kBootActivateGuard = 0xA1B2C3D4;

// Bytes 0, 1, 2 and so on, so a sent block shows its order; SystemBootHCWriteBlock sends its index
// as a 16-bit little-endian word and then exactly 32 such bytes.
ByteBuffer Block(std::size_t size) {
  ByteBuffer data(size);
  for (std::size_t i = 0; i < size; ++i) data.SetUInt8Value(i, static_cast<std::uint8_t>(i));
  return data;
}

struct CommandCase {
  const char* name;
  std::function<bool(WheelGaugeClass&)> send;
  const char* expected;  // the message queued
  // Set for commands that return false instead of raising when no connection is bound.
  bool quietWithoutTransport = false;
};
void PrintTo(const CommandCase& c, std::ostream* out) { *out << c.name; }

class CommandTest : public ::testing::TestWithParam<CommandCase> {
 protected:
  void SetUp() override { WheelGaugeClass::SetGuardWords(kDelLinkKeysGuard, kBootActivateGuard); }
  void TearDown() override { WheelGaugeClass::SetGuardWords(std::nullopt, std::nullopt); }
  // Members are built in declaration order, so the manual clock exists before ScopedClock installs
  // it and outlives it.
  ManualClock clock;
  ScopedClock scopedClock{clock};
  RecordingDataConnection conn;
  GaugeProbe gauge{"FL", Side::Left};
};

TEST_P(CommandTest, BuildsItsMessage) {
  gauge.ConnectTo(&conn);
  // Known config words for ToeSetConfig(1) and RHSetConfig(3) to send: the index as a 16-bit word,
  // then the stored word, both little-endian, as in 8C 01 00 34 12.
  gauge.Toe_Config[1] = 0x1234;
  gauge.RH_Config[3] = 0xBEEF;
  EXPECT_TRUE(GetParam().send(gauge));
  ASSERT_EQ(conn.Sent().size(), 1u);
  EXPECT_EQ(conn.Sent()[0], HexBytes(GetParam().expected));
}

// Without ConnectTo the gauge has no transport; ToeSetControl and RHSetControl return false there,
// and every other catalogue command raises.
TEST_P(CommandTest, WithoutTransportRaisesOrForTheLasersDoesNothing) {
  if (GetParam().quietWithoutTransport) {
    EXPECT_FALSE(GetParam().send(gauge));
  } else {
    EXPECT_THROW(GetParam().send(gauge), NilObjectException);
  }
}

// Inclination offsets go out as 16-bit words of minus 100 times the degrees, 1.0 as 9C FF (-100)
// and -0.5 as 32 00 (50), while the pair 327.67, -327.67 sends 7FFF twice. Scale offsets are
// hundredths in 32 bits and gains 16384 per unit in 16 bits, so 0.9 gives 14745.6, rounded to
// 14746 (9A 39). Weight limits are hundredths in 32 bits, 750 as 75000 (F8 24 01 00), followed by
// the sensitivity as a plain 16-bit word.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, CommandTest,
    ::testing::Values(
        CommandCase{"InclSetAutoNull", [](auto& g) { return g.InclSetAutoNull(); }, "81"},
        CommandCase{"InclSetOffset", [](auto& g) { return g.InclSetOffset(1.0, -0.5); }, "82 9C FF 32 00"},
        CommandCase{"InclSetOffsetAtBounds", [](auto& g) { return g.InclSetOffset(90, -90); }, "82 D8 DC 28 23"},
        CommandCase{"InclSetOffsetClear", [](auto& g) { return g.InclSetOffset(327.67, -327.67); }, "82 FF 7F FF 7F"},
        CommandCase{"ToeGetFirmwareVersion", [](auto& g) { return g.ToeGetFirmwareVersion(); }, "8A"},
        CommandCase{"ToeGetConfig", [](auto& g) { return g.ToeGetConfig(2); }, "8B 02"},
        CommandCase{"ToeSetConfig", [](auto& g) { return g.ToeSetConfig(1); }, "8C 01 00 34 12"},
        CommandCase{"ToeSetLeds", [](auto& g) { return g.ToeSetLeds(Led{1}, Led{2}); }, "8D 01 02"},
        CommandCase{"ToeSetControl", [](auto& g) { return g.ToeSetControl(2); }, "8E 02 00 00 00", true},
        CommandCase{"ScaleSetAdjustment", [](auto& g) { return g.ScaleSetAdjustment(1.5, 1.0); }, "92 96 00 00 00 00 40"},
        CommandCase{"ScaleSetAdjustmentNegative", [](auto& g) { return g.ScaleSetAdjustment(-2.25, 0.9); }, "92 1F FF FF FF 9A 39"},
        CommandCase{"ScaleSetAdjustmentHighGain", [](auto& g) { return g.ScaleSetAdjustment(0, 3.9); }, "92 00 00 00 00 9A F9"},
        CommandCase{"ScaleGetWeightLimit", [](auto& g) { return g.ScaleGetWeightLimit(); }, "93"},
        CommandCase{"ScaleSetWeightLimit", [](auto& g) { return g.ScaleSetWeightLimit(750, 500); }, "94 F8 24 01 00 F4 01"},
        CommandCase{"ScaleSetWeightLimitAtBounds", [](auto& g) { return g.ScaleSetWeightLimit(1000, 1000); }, "94 A0 86 01 00 E8 03"},
        CommandCase{"RHGetFirmwareVersion", [](auto& g) { return g.RHGetFirmwareVersion(); }, "9A"},
        CommandCase{"RHGetConfig", [](auto& g) { return g.RHGetConfig(3); }, "9B 03"},
        CommandCase{"RHSetConfig", [](auto& g) { return g.RHSetConfig(3); }, "9C 03 00 EF BE"},
        CommandCase{"RHSetLeds", [](auto& g) { return g.RHSetLeds(Led{0xFF}, Led{0}); }, "9D FF 00"},
        CommandCase{"RHSetControl", [](auto& g) { return g.RHSetControl(1); }, "9E 01 00 00 00", true},
        CommandCase{"RHGetRawValue", [](auto& g) { return g.RHGetRawValue(); }, "9F"},
        CommandCase{"SystemStartCharging", [](auto& g) { return g.SystemStartCharging(); }, "B2"},
        CommandCase{"SystemStopCharging", [](auto& g) { return g.SystemStopCharging(); }, "B3"},
        CommandCase{"SystemTestForceQuickCharging", [](auto& g) { return g.SystemTestForceQuickCharging(); }, "B4"},
        CommandCase{"SystemGetCanAddress", [](auto& g) { return g.SystemGetCanAddress(); }, "D1"},
        CommandCase{"SystemSetCanAddress", [](auto& g) { return g.SystemSetCanAddress(7, 2); }, "D2 00 02 07 00"},
        CommandCase{"SystemSetDelLinkKeys", [](auto& g) { return g.SystemSetDelLinkKeys(); }, "D3 04 03 02 01"},
        CommandCase{"SystemGetInfo", [](auto& g) { return g.SystemGetInfo(); }, "D6"},
        CommandCase{"SystemBootHCErase", [](auto& g) { return g.SystemBootHCErase(); }, "E0"},
        CommandCase{"SystemBootHCWriteBlock",
                    [](auto& g) { const ByteBuffer data = Block(32); return g.SystemBootHCWriteBlock(3, &data); },
                    "E1 03 00 000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F"},
        CommandCase{"SystemBootHCGetCRC", [](auto& g) { return g.SystemBootHCGetCRC(); }, "E2"},
        CommandCase{"SystemBootHCActivate", [](auto& g) { return g.SystemBootHCActivate(0x12345678); }, "E3 D4 C3 B2 A1 78 56 34 12"},
        CommandCase{"SystemGetRSSI", [](auto& g) { return g.SystemGetRSSI(); }, "F0"},
        CommandCase{"SystemGetMcuId", [](auto& g) { return g.SystemGetMcuId(); }, "F2"},
        CommandCase{"SystemGetHWRev", [](auto& g) { return g.SystemGetHWRev(); }, "F3"}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusedCase {
  const char* name;
  std::function<bool(WheelGaugeClass&)> send;
};
void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }

// No gauge member: each run builds its own gauge so it can call the command once unbound and once
// bound.
class RefusedCommandTest : public ::testing::TestWithParam<RefusedCase> {
 protected:
  void SetUp() override { WheelGaugeClass::SetGuardWords(kDelLinkKeysGuard, kBootActivateGuard); }
  void TearDown() override { WheelGaugeClass::SetGuardWords(std::nullopt, std::nullopt); }
};

// A refused command sends nothing and says so, bound or not: the argument is
// checked before the transport.
TEST_P(RefusedCommandTest, SendsNothingAndReturnsFalse) {
  GaugeProbe gauge("FL", Side::Left);
  EXPECT_FALSE(GetParam().send(gauge));
  RecordingDataConnection conn;
  gauge.ConnectTo(&conn);
  EXPECT_FALSE(GetParam().send(gauge));
  EXPECT_TRUE(conn.Sent().empty());
}

// Gains must round to a 16-bit word above 0 at 16384 per unit, so 0 and 4 (65536) fail, and
// offsets fail once 100 times them leaves int32, as 21474836.48 gives 2147483648. Angles beyond 90
// either way fail unless the pair is exactly 327.67, -327.67. Toe config index 3 and ride-height
// index 4 are refused, and a boot block must be exactly 32 bytes.
INSTANTIATE_TEST_SUITE_P(
    OutOfRange, RefusedCommandTest,
    ::testing::Values(
        RefusedCase{"GainZero", [](auto& g) { return g.ScaleSetAdjustment(1, 0); }},
        RefusedCase{"GainFour", [](auto& g) { return g.ScaleSetAdjustment(1, 4); }},
        RefusedCase{"GainNegative", [](auto& g) { return g.ScaleSetAdjustment(1, -0.5); }},
        RefusedCase{"GainNaN", [](auto& g) { return g.ScaleSetAdjustment(1, kNaN); }},
        // Rounds to 65536, which the 16-bit field would carry as 0.
        RefusedCase{"GainRoundsPastField", [](auto& g) { return g.ScaleSetAdjustment(1, 3.99998); }},
        // Above 0 but word 0, which would make every later weight read 0.
        RefusedCase{"GainRoundsToWordZero", [](auto& g) { return g.ScaleSetAdjustment(1, 2e-5); }},
        RefusedCase{"OffsetBeyondInt32", [](auto& g) { return g.ScaleSetAdjustment(21474836.48, 1); }},
        RefusedCase{"OffsetBelowInt32", [](auto& g) { return g.ScaleSetAdjustment(-21474836.49, 1); }},
        RefusedCase{"OffsetNaN", [](auto& g) { return g.ScaleSetAdjustment(kNaN, 1); }},
        RefusedCase{"OffsetInfinite", [](auto& g) { return g.ScaleSetAdjustment(-kInf, 1); }},
        RefusedCase{"OffsetXBeyond90", [](auto& g) { return g.InclSetOffset(90.01, 0); }},
        RefusedCase{"OffsetYBeyond90", [](auto& g) { return g.InclSetOffset(0, -90.01); }},
        RefusedCase{"ClearFormNeedsBoth", [](auto& g) { return g.InclSetOffset(5, 327.67); }},
        RefusedCase{"ClearFormNeedsBothToo", [](auto& g) { return g.InclSetOffset(327.67, 5); }},
        RefusedCase{"InclNaN", [](auto& g) { return g.InclSetOffset(kNaN, 0); }},
        RefusedCase{"LimitAbove1000", [](auto& g) { return g.ScaleSetWeightLimit(1000.5, 500); }},
        RefusedCase{"SensitivityAbove1000", [](auto& g) { return g.ScaleSetWeightLimit(500, 1000.01); }},
        RefusedCase{"LimitBelowInt32", [](auto& g) { return g.ScaleSetWeightLimit(-3.0e7, 500); }},
        RefusedCase{"SensitivityNegative", [](auto& g) { return g.ScaleSetWeightLimit(500, -1); }},
        RefusedCase{"LimitNaN", [](auto& g) { return g.ScaleSetWeightLimit(kNaN, 500); }},
        RefusedCase{"ToeConfigIndex", [](auto& g) { return g.ToeSetConfig(3); }},
        RefusedCase{"RHConfigIndex", [](auto& g) { return g.RHSetConfig(4); }},
        RefusedCase{"BlockShort", [](auto& g) { const ByteBuffer d = Block(31); return g.SystemBootHCWriteBlock(0, &d); }},
        RefusedCase{"BlockLong", [](auto& g) { const ByteBuffer d = Block(33); return g.SystemBootHCWriteBlock(0, &d); }},
        RefusedCase{"BlockMissing", [](auto& g) { return g.SystemBootHCWriteBlock(0, nullptr); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Collects the log lines for one test and detaches, however the test ends.
class LogCapture {
 public:
  // Registers a sink that appends every log line to lines.
  LogCapture() { App().AttachLogSink([this](const QString& line) { lines << line; }); }
  // Detaching in the destructor keeps the sink, which captures this object, from outliving it when
  // an assertion leaves the test early.
  ~LogCapture() { App().DetachLogSink(); }
  QStringList lines;
};

TEST(GuardWordTest, UnsetWordKeepsCommandBackWithALogLine) {
  LogCapture log;
  const QStringList& lines = log.lines;
  GaugeProbe gauge("FL", Side::Left);
  RecordingDataConnection conn;
  gauge.ConnectTo(&conn);

  // Clears only the DelLinkKeys guard: its command is held back with a log line while
  // BootHCActivate still goes out.
  WheelGaugeClass::SetGuardWords(std::nullopt, kBootActivateGuard);
  EXPECT_TRUE(WheelGaugeClass::IsBootActivateGuardSet());
  EXPECT_FALSE(gauge.SystemSetDelLinkKeys());
  EXPECT_TRUE(gauge.SystemBootHCActivate(1));
  // Swaps which guard is unset, so the sent messages come as E3 then D3 and the log lines name
  // DelLinkKeys then BootActivate.
  WheelGaugeClass::SetGuardWords(kDelLinkKeysGuard, std::nullopt);
  EXPECT_FALSE(WheelGaugeClass::IsBootActivateGuardSet());
  EXPECT_FALSE(gauge.SystemBootHCActivate(1));
  EXPECT_TRUE(gauge.SystemSetDelLinkKeys());

  ASSERT_EQ(conn.Sent().size(), 2u);
  EXPECT_EQ(conn.Sent()[0][0], 0xE3);
  EXPECT_EQ(conn.Sent()[1][0], 0xD3);
  // One log line for each refused command, naming the guard that was missing.
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines[0].contains("WheelGaugeClass: ") && lines[0].contains("GuardDelLinkKeys")) << lines[0].toStdString();
  EXPECT_TRUE(lines[1].contains("GuardBootActivate")) << lines[1].toStdString();
}

TEST(LinkUpTest, AsksForTheSixBasicItemsInOrderAtEveryLinkUp) {
  GaugeProbe gauge("FL", Side::Left);
  RecordingDataConnection conn;
  conn.Associate(&gauge);
  conn.LinkUp();  // not bound yet: nobody to ask, and nothing raised
  gauge.ConnectTo(&conn);
  conn.LinkUp();
  conn.LinkUp();
  QStringList sent;
  for (const ByteBuffer& message : conn.Sent()) sent << message.ToHex();
  // Each bound link-up sends the same six one-byte requests in the same order, and the unbound one
  // adds nothing.
  EXPECT_EQ(sent.join(" | "), "91 | F1 | 83 | D6 | F2 | 93 | 91 | F1 | 83 | D6 | F2 | 93");
}

TEST(FirmwareRequestTest, EachRequestZeroesOnlyItsOwnSensor) {
  GaugeProbe gauge("FL", Side::Left);
  RecordingDataConnection conn;
  gauge.ConnectTo(&conn);
  // Fills both sensors first, toe with type word 2 and version 3.4 and ride height with type word
  // 5 and version 6.7, so a reset shows against values that are not zero.
  gauge.OnMessageReceived(HexBytes("0A 02 00 03 04"));
  gauge.OnMessageReceived(HexBytes("1A 05 00 06 07"));

  // A firmware request sets that sensor's type to Unknown and its version to 0 before any answer,
  // leaving the other sensor as it was.
  gauge.RHGetFirmwareVersion();
  EXPECT_EQ(gauge.RH_SensType, WheelGaugeClass::eSensType::Unknown);
  EXPECT_EQ(gauge.RH_FirmwareMajor, 0);
  EXPECT_EQ(gauge.RH_FirmwareMinor, 0);
  EXPECT_EQ(gauge.Toe_SensType, WheelGaugeClass::eSensType::ToeAngle);
  EXPECT_EQ(gauge.Toe_FirmwareMajor, 3);

  // Restores the ride-height values so the next step can show they survive a toe request.
  gauge.OnMessageReceived(HexBytes("1A 05 00 06 07"));
  gauge.ToeGetFirmwareVersion();
  EXPECT_EQ(gauge.Toe_SensType, WheelGaugeClass::eSensType::Unknown);
  EXPECT_EQ(gauge.Toe_FirmwareMinor, 0);
  EXPECT_EQ(gauge.RH_SensType, WheelGaugeClass::eSensType::RideHeightAnalog);
  EXPECT_EQ(gauge.RH_FirmwareMinor, 7);
}

// What 0xD7 writes is what the gauge's answer 0x56 reads back at the next link-up.
TEST(ServiceDateCommandTest, WrittenDateReadsBackAsTheSameDate) {
  ManualClock clock(1.0e9, QDateTime(QDate(2025, 7, 14), QTime(16, 30, 5), Qt::UTC));
  ScopedClock scoped(clock);
  GaugeProbe gauge("FL", Side::Left);
  RecordingDataConnection conn;
  conn.Associate(&gauge);
  gauge.ConnectTo(&conn);

  // SystemSetInfo sends D7, info index 0 as a 16-bit word, then the clock's current time as 64-bit
  // seconds since the epoch.
  ASSERT_TRUE(gauge.SystemSetInfo());
  ASSERT_EQ(conn.Sent().size(), 1u);
  ByteBuffer expected = HexBytes("D7 00 00");
  ByteBuffer seconds(8);
  seconds.SetUInt64Value(0, static_cast<std::uint64_t>(clock.Now().toSecsSinceEpoch()));
  expected.Append(seconds);
  EXPECT_EQ(conn.Sent()[0], expected);

  // The D7 body has the layout of info record 0, so relabelling it as answer 0x56 must set
  // System_Revision to the same instant; the clock time has whole seconds, so nothing is lost.
  ByteBuffer answer = conn.Sent()[0];
  answer.SetUInt8Value(0, 0x56);
  conn.Feed(answer);
  ASSERT_TRUE(gauge.System_Revision.has_value());
  EXPECT_EQ(*gauge.System_Revision, clock.Now());
}

}  // namespace
