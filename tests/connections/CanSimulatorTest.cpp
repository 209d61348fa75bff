// The simulated gauge that the CAN adapter (and the Bluetooth doubles) play:
// it must speak the gauge's catalogue byte for byte, or every link test
// built on it proves nothing.
#include "HexBytes.h"
#include "SimGauge.h"
#include "TestSupport.h"
#include "gauge/WheelGaugeClass.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Pairs a hex string of the whole expected message with a setter for the gauge values that should
// produce it.
struct EncodingCase {
  const char* expected;
  std::function<void(SimGaugeValues&)> set;
};

// Each case starts from a fresh SimGauge so values cannot leak between cases. The first expected
// byte is the message id passed to Message, so the id is compared as well as the data.
TEST(SimGaugeTest, EncodesTheGaugeCatalogue) {
  const std::vector<EncodingCase> cases = {
      {"10 C7 CF FF FF 10 27 00 00", [](SimGaugeValues& v) { v.Weight = -123.45; v.WeightRaw = 100.0; }},
      {"00 06 FF 64 00 01 01", [](SimGaugeValues& v) { v.InclX = -2.5; v.InclY = 1.0; }},
      {"00 06 FF 64 00 00 01", [](SimGaugeValues& v) { v.InclX = -2.5; v.InclY = 1.0; v.InclXValid = false; }},
      {"08 96 00", [](SimGaugeValues& v) { v.Toe = 1.5; }},
      {"18 96 00", [](SimGaugeValues& v) { v.RideHeight = 1.5; }},
      {"20 D8 FF", [](SimGaugeValues& v) { v.Temperature = -5.0; }},
      {"74 E4 0C", [](SimGaugeValues& v) { v.InternalVoltage = 3.3; }},
      {"30 02 C4 09 88 13 F4 01", [](SimGaugeValues& v) {
         v.ChargeState = 2; v.BatteryVoltage = 2500; v.ExternalSupplyVoltage = 5000; v.ChargeCurrent = 500; }},
      {"11 10 27 00 00 00 40", [](SimGaugeValues& v) { v.CalibOffset = 10000; v.CalibGain = 1.0; }},
      {"13 50 C3 00 00 F4 01", [](SimGaugeValues& v) { v.WeightLimit = 500.0; v.LCInvSens = 500; }},
      {"71 00 00 00 01 01 03", [](SimGaugeValues& v) { v.FWVersions = {0, 0, 0, 1, 1, 3}; }},
      {"72 01 02 03 04 05 15 04 06 07", [](SimGaugeValues& v) { v.McuId = {1, 2, 3, 4, 5, 0x15, 0x04, 6, 7}; }},
      {"56 00 00 10 0E 00 00 00 00 00 00", [](SimGaugeValues& v) { v.RevisionSeconds = 3600; }},
      {"70 C4", [](SimGaugeValues& v) { v.RSSI = -60; }},
      {"0A 07 00 02 05", [](SimGaugeValues& v) { v.ToeSensType = 7; v.ToeFirmwareMajor = 2; v.ToeFirmwareMinor = 5; }},
      // Values beyond a field are clamped, not wrapped.
      {"10 FF FF FF 7F 00 00 00 80", [](SimGaugeValues& v) { v.Weight = 1e12; v.WeightRaw = -1e12; }},
  };
  for (const EncodingCase& c : cases) {
    SCOPED_TRACE(c.expected);
    SimGauge gauge;
    c.set(gauge.Values());
    const ByteBuffer expected = HexBytes(c.expected);
    EXPECT_EQ(gauge.Message(expected[0]), expected);
  }
}

// Each message the gauge sends through its sender is stored in sent in order.
class SimGaugeAnswers : public ::testing::Test {
 protected:
  void SetUp() override {
    gauge.SetSender([this](const ByteBuffer& m) { sent.push_back(m); });
  }
  // The first byte of each recorded message, which the tests treat as its id.
  std::vector<std::uint8_t> SentIds() const {
    std::vector<std::uint8_t> ids;
    for (const ByteBuffer& m : sent) ids.push_back(m[0]);
    return ids;
  }
  SimGauge gauge;
  std::vector<ByteBuffer> sent;
};

// Answers are not sent from within OnCommand. They appear only after the event loop has run, in
// the order the requests came. All six requests are logged by Commands.
TEST_F(SimGaugeAnswers, AnswersTheLinkUpRequestsThroughTheEventLoop) {
  for (std::uint8_t id : {0x91, 0xF1, 0x83, 0xD6, 0xF2, 0x93}) gauge.OnCommand(ByteBuffer{id});
  EXPECT_TRUE(sent.empty());
  RunEventsFor(20);
  EXPECT_EQ(SentIds(), (std::vector<std::uint8_t>{0x11, 0x71, 0x03, 0x56, 0x72, 0x13}));
  EXPECT_EQ(gauge.Commands().size(), 6u);
  EXPECT_EQ(gauge.CommandCount(0xD6), 1);
}

// The set commands 94, 8C and D2 send no answer of their own, so only three messages go out, one
// per read. Each read's answer carries back the bytes its set command wrote, under the read's own
// answer id.
TEST_F(SimGaugeAnswers, SetCommandsReadBack) {
  gauge.OnCommand(HexBytes("94 F8 24 01 00 F4 01"));  // limit 750 kg, inverse sensitivity 500
  gauge.OnCommand(HexBytes("93"));
  gauge.OnCommand(HexBytes("8C 01 00 34 12"));
  gauge.OnCommand(HexBytes("8B 01"));
  gauge.OnCommand(HexBytes("D2 00 02 07 00"));
  gauge.OnCommand(HexBytes("D1"));
  RunEventsFor(20);
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0], HexBytes("13 F8 24 01 00 F4 01"));
  EXPECT_EQ(sent[1], HexBytes("0B 01 00 34 12"));
  EXPECT_EQ(sent[2], HexBytes("51 00 02 07 00"));
}

// StreamRound sends at once, without the event loop. The base round is five messages; turning on
// toe and ride height appends four more in the order shown.
TEST_F(SimGaugeAnswers, StreamsTheChosenSensors) {
  gauge.StreamRound();
  EXPECT_EQ(SentIds(), (std::vector<std::uint8_t>{0x10, 0x00, 0x30, 0x20, 0x74}));
  sent.clear();
  gauge.SetStreamToe(true);
  gauge.SetStreamRideHeight(true);
  gauge.StreamRound();
  EXPECT_EQ(SentIds(), (std::vector<std::uint8_t>{0x10, 0x00, 0x30, 0x20, 0x74, 0x09, 0x08, 0x19, 0x18}));
}

// Silent still records the command but sends nothing, even after events run. Garbage sends exactly
// GarbageMessages. Back in Normal, the round again starts with the bytes Message(0x10) gives.
TEST_F(SimGaugeAnswers, FallsSilentSendsGarbageAndComesBack) {
  gauge.SetMode(SimGauge::Mode::Silent);
  gauge.StreamRound();
  gauge.OnCommand(ByteBuffer{0x93});
  RunEventsFor(20);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(gauge.CommandCount(0x93), 1);

  gauge.SetMode(SimGauge::Mode::Garbage);
  gauge.StreamRound();
  EXPECT_EQ(sent, SimGauge::GarbageMessages());

  sent.clear();
  gauge.SetMode(SimGauge::Mode::Normal);
  gauge.StreamRound();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.front(), gauge.Message(0x10));
}

// Garbage has to be what a sound gauge model drops.
TEST(SimGaugeTest, TheGaugeModelDropsTheGarbage) {
  // Feeding each garbage message to a real gauge model must leave its readings at zero and its
  // revision unset; otherwise the garbage would test nothing.
  WheelGaugeClass gauge("garbage", WheelGaugeClass::eSide::Left);
  for (const ByteBuffer& m : SimGauge::GarbageMessages()) gauge.OnMessageReceived(m);
  EXPECT_EQ(gauge.Scale_Weight, 0.0);
  EXPECT_EQ(gauge.Scale_WeightRaw, 0.0);
  EXPECT_EQ(gauge.Incl_XAxisRaw, 0.0);
  EXPECT_EQ(gauge.System_Status.BatteryVoltage, 0);
  EXPECT_EQ(gauge.System_Status.ChargeState, 0);
  EXPECT_FALSE(gauge.System_Revision.has_value());
}

}  // namespace
