// The adapter protocol and the wheel mappers, with four real gauges, over a
// real QSerialPort on a pseudo-terminal against the simulated adapter.
#include "HexBytes.h"
#include "SimCanAdapter.h"
#include "TestSupport.h"
#include "connections/CanConnClass.h"
#include "connections/CanMapperClass.h"
#include "gauge/FrameCodec.h"
#include "gauge/WheelGaugeClass.h"
#include "platform/ApplicationCore.h"
#include "platform/Clock.h"
#include "platform/Exceptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>

namespace {

constexpr std::uint8_t kSystem = 7;

bool Contains(const ByteBuffer& haystack, const ByteBuffer& needle) {
  const auto begin = haystack.Data();
  const auto end = begin + haystack.Size();
  return std::search(begin, end, needle.Data(), needle.Data() + needle.Size()) != end;
}

const std::vector<std::uint8_t> kBasicInfoRequests = {0x91, 0xF1, 0x83, 0xD6, 0xF2, 0x93};

class CanLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(adapter.Open());
    conn = std::make_unique<CanConnClass>(adapter.PortName(), kSystem);
    for (int pos = 0; pos < 4; ++pos) {
      const auto side = pos % 2 ? WheelGaugeClass::eSide::Right : WheelGaugeClass::eSide::Left;
      gauges[pos] = std::make_unique<WheelGaugeClass>(QStringLiteral("Test / %1").arg(pos), side);
      mappers[pos] = std::make_unique<CanMapperClass>(conn.get(), pos);
      mappers[pos]->Associate(gauges[pos].get());
      conn->AddMessageListener(mappers[pos].get(), pos);
    }
  }

  // As the gauge system starts a measurement.
  bool Start() {
    if (!conn->ConnectionOpen()) return false;
    for (int pos = 0; pos < 4; ++pos) gauges[pos]->ConnectTo(mappers[pos].get());
    return true;
  }

  // Sends one weight from a position's simulated gauge and waits until the
  // host's gauge holds it.
  bool DeliverWeight(int pos, double kg) {
    adapter.Gauge(pos).Values().Weight = kg;
    adapter.SendGaugeMessage(pos, adapter.Gauge(pos).Message(0x10));
    return WaitUntil([&] { return gauges[pos]->Scale_Weight == kg; });
  }

  // Waits until a position's gauge has asked for its basic information n times.
  bool WaitForLinkUps(int pos, int n) {
    return WaitUntil([&] { return adapter.Gauge(pos).CommandCount(0x93) == n; });
  }

  ManualClock clock;
  ScopedClock scopedClock{clock};
  SimCanAdapter adapter{kSystem};
  std::unique_ptr<CanConnClass> conn;
  std::array<std::unique_ptr<WheelGaugeClass>, 4> gauges;
  std::array<std::unique_ptr<CanMapperClass>, 4> mappers;
};

TEST_F(CanLinkTest, OpeningAsksTheVersionTwiceThenBeatsEvery500ms) {
  ASSERT_TRUE(Start());
  EXPECT_TRUE(conn->HeartbeatRunning());
  // Enough beats that a period other than 500 ms shows in their mean.
  constexpr std::size_t kBeats = 7;
  ASSERT_TRUE(WaitUntil([&] { return adapter.HeartbeatTimesMs().size() >= kBeats; }, 6000));

  const ByteBuffer versionRequest{0x02, 0x01, 0x02, 0xE3, 0x03};
  const ByteBuffer heartbeat{0x02, 0x01, 0x01, 0x91, 0x03};
  ByteBuffer expected = versionRequest;
  expected.Append(versionRequest);
  for (int i = 0; i < 4; ++i) expected.Append(heartbeat);
  EXPECT_EQ(adapter.BytesReceived().Mid(0, expected.Size()), expected) << adapter.BytesReceived().ToHex().toStdString();
  EXPECT_EQ(adapter.VersionRequestTimesMs().size(), 2u);
  EXPECT_EQ(conn->VersionMajor, 1);
  EXPECT_EQ(conn->VersionMinor, 4);
  EXPECT_EQ(conn->VersionBug, 2);

  const std::vector<double>& beats = adapter.HeartbeatTimesMs();
  ASSERT_GE(beats.size(), kBeats);
  for (std::size_t i = 1; i < beats.size(); ++i) EXPECT_GE(beats[i] - beats[i - 1], 400.0);
  // A busy event loop only delays a beat, and over six gaps that moves the
  // mean a little; a wrong period moves it by the whole difference.
  const double mean = (beats.back() - beats.front()) / static_cast<double>(beats.size() - 1);
  EXPECT_GE(mean, 450.0);
  EXPECT_LE(mean, 560.0);
}

TEST_F(CanLinkTest, GaugeMessagesGoOutWrappedWithSystemAndPosition) {
  ASSERT_TRUE(Start());
  mappers[1]->QueueFrame(ByteBuffer{0x93});
  gauges[2]->SystemSetCanAddress(7, 2);
  ASSERT_TRUE(WaitUntil([&] { return !adapter.GaugeMessages(1).empty() && !adapter.GaugeMessages(2).empty(); }));

  EXPECT_TRUE(Contains(adapter.BytesReceived(), HexBytes("02 04 40 07 01 93 A4 03")));
  EXPECT_EQ(adapter.GaugeMessages(1).front(), HexBytes("93"));
  EXPECT_EQ(adapter.GaugeMessages(2).front(), HexBytes("D2 00 02 07 00"));
  // Position 1's answer made its gauge link up and ask for the rest.
  EXPECT_TRUE(WaitForLinkUps(1, 2));
  EXPECT_TRUE(adapter.GaugeMessages(0).empty());
  EXPECT_TRUE(adapter.GaugeMessages(3).empty());
}

TEST_F(CanLinkTest, GaugeMessagesAreOneTo252Bytes) {
  ASSERT_TRUE(Start());
  mappers[0]->QueueFrame(ByteBuffer(252));
  EXPECT_THROW(mappers[0]->QueueFrame(ByteBuffer(253)), IOException);
  EXPECT_THROW(mappers[0]->QueueFrame(ByteBuffer()), IOException);
  ASSERT_TRUE(WaitUntil([&] { return !adapter.GaugeMessages(0).empty(); }));
  RunEventsFor(100);
  EXPECT_EQ(adapter.GaugeMessages(0), std::vector<ByteBuffer>{ByteBuffer(252)});
}

TEST_F(CanLinkTest, MessagesReachOnlyTheGaugeOfTheirPosition) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(DeliverWeight(2, 123.45));
  for (int pos : {0, 1, 3}) EXPECT_EQ(gauges[pos]->Scale_Weight, 0.0) << pos;
  EXPECT_EQ(mappers[2]->GetConnState(), eConnState::Connected);
  EXPECT_EQ(mappers[0]->GetConnState(), eConnState::Connecting);
}

TEST_F(CanLinkTest, TheFirstMessageAfterOpeningIsALinkUp) {
  ASSERT_TRUE(Start());
  adapter.Gauge(0).StreamRound();
  ASSERT_TRUE(WaitForLinkUps(0, 1));
  std::vector<std::uint8_t> asked;
  for (const ByteBuffer& c : adapter.Gauge(0).Commands()) asked.push_back(c[0]);
  EXPECT_EQ(asked, kBasicInfoRequests);
  // The answers come back through the same mapper.
  EXPECT_TRUE(WaitUntil([&] { return gauges[0]->Scale_WeightLimit == 1000.0; }));
  EXPECT_EQ(gauges[0]->System_McuId.DeviceID, 0x415);

  ASSERT_TRUE(DeliverWeight(0, 80.0));
  EXPECT_EQ(adapter.Gauge(0).CommandCount(0x91), 1);
  EXPECT_EQ(mappers[0]->GetConnState(), eConnState::Connected);
}

TEST_F(CanLinkTest, ANoticedSilenceOfMoreThan5sMakesTheNextMessageALinkUp) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(DeliverWeight(1, 10.0));
  ASSERT_TRUE(WaitForLinkUps(1, 1));

  clock.AdvanceMs(5000);
  EXPECT_EQ(mappers[1]->GetConnState(), eConnState::Connected);
  clock.AdvanceUs(1);
  EXPECT_EQ(mappers[1]->GetConnState(), eConnState::Connecting);
  EXPECT_EQ(gauges[1]->GetConnState(), eConnState::Connecting);

  ASSERT_TRUE(DeliverWeight(1, 11.0));
  EXPECT_TRUE(WaitForLinkUps(1, 2));
  EXPECT_EQ(mappers[1]->GetConnState(), eConnState::Connected);

  // Nobody asked during this silence, so the gauge is not asked again.
  clock.AdvanceMs(6000);
  ASSERT_TRUE(DeliverWeight(1, 12.0));
  RunEventsFor(100);
  EXPECT_EQ(adapter.Gauge(1).CommandCount(0x93), 2);
}

TEST_F(CanLinkTest, ClosingStopsTheHeartbeatAndOpeningAgainStartsEveryMapperAfresh) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(DeliverWeight(3, 20.0));
  ASSERT_TRUE(WaitForLinkUps(3, 1));

  conn->ConnectionClose();
  EXPECT_FALSE(conn->HeartbeatRunning());
  EXPECT_EQ(mappers[3]->GetConnState(), eConnState::Disconnected);
  // With the port closed nothing goes out (what left before has arrived).
  RunEventsFor(100);
  adapter.ClearRecord();
  gauges[3]->SystemGetHWRev();
  RunEventsFor(700);
  EXPECT_TRUE(adapter.BytesReceived().IsEmpty());

  ASSERT_TRUE(Start());
  EXPECT_EQ(mappers[3]->GetConnState(), eConnState::Connecting);
  ASSERT_TRUE(DeliverWeight(3, 21.0));
  EXPECT_TRUE(WaitForLinkUps(3, 2));
  EXPECT_TRUE(WaitUntil([&] { return adapter.VersionRequestTimesMs().size() == 2; }));
}

TEST_F(CanLinkTest, CloseWithoutOpenAndAFailedOpeningDoNothing) {
  conn->ConnectionClose();
  EXPECT_EQ(conn->GetConnState(), eConnState::Disconnected);

  CanConnClass missing("/dev/alignora-no-such-port", kSystem);
  CanMapperClass mapper(&missing, 0);
  missing.AddMessageListener(&mapper, 0);
  EXPECT_FALSE(missing.ConnectionOpen());
  EXPECT_EQ(missing.GetConnState(), eConnState::Failed);
  EXPECT_FALSE(missing.HeartbeatRunning());
  EXPECT_NO_THROW(mapper.QueueFrame(ByteBuffer{0xF3}));
  missing.ConnectionClose();
  EXPECT_EQ(missing.GetConnState(), eConnState::Disconnected);
}

// Adapter payloads that must change nothing on the host. Each is followed by
// a good message to position 0, so that once that has arrived the bad one has
// been dealt with too.
struct DropCase {
  const char* name;
  ByteBuffer payload;   // framed by the adapter; empty: raw is sent
  ByteBuffer raw;
};

TEST_F(CanLinkTest, MalformedAdapterTrafficIsDropped) {
  CanMapperClass stray(conn.get(), 4);
  WheelGaugeClass strayGauge("stray", WheelGaugeClass::eSide::Left);
  stray.Associate(&strayGauge);
  conn->AddMessageListener(&stray, 4);
  conn->AddMessageListener(&stray, -1);
  ASSERT_TRUE(Start());
  // The first reply draws a second request; the adapter answers both with
  // the version it has when each arrives, so both must be in before it changes.
  ASSERT_TRUE(WaitUntil([&] { return conn->VersionMajor == 1 && adapter.VersionRequestTimesMs().size() == 2; }));
  adapter.SetVersion(9, 9, 9);

  SimGauge weights;
  weights.Values().Weight = 99.0;
  const ByteBuffer weight = weights.Message(0x10);
  auto can = [&](std::uint8_t system, std::uint8_t pos, const ByteBuffer& message) {
    ByteBuffer payload{0x40, system, pos};
    payload.Append(message);
    return payload;
  };
  ByteBuffer damaged = EncodeFrame(can(kSystem, 3, weight));
  damaged.Data()[damaged.Size() - 2] ^= 0xFF;
  const std::vector<DropCase> cases = {
      {"another system", can(kSystem + 1, 3, weight), {}},
      {"position 4", can(kSystem, 4, weight), {}},
      {"position 255", can(kSystem, 255, weight), {}},
      {"CAN message without a gauge message", {0x40, kSystem, 3}, {}},
      {"CAN message cut inside its header", {0x40, kSystem}, {}},
      {"version reply without its numbers", {0x02, 9, 9}, {}},
      {"unknown adapter message", {0x55, kSystem, 3, 0x10}, {}},
      {"damaged frame", {}, damaged},
  };
  int sentinel = 0;
  for (const DropCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t versionRequests = adapter.VersionRequestTimesMs().size();
    if (c.raw.IsEmpty()) {
      adapter.SendPayload(c.payload);
    } else {
      adapter.SendRaw(c.raw);
    }
    ASSERT_TRUE(DeliverWeight(0, ++sentinel));
    EXPECT_EQ(gauges[3]->Scale_Weight, 0.0);
    EXPECT_EQ(mappers[3]->GetConnState(), eConnState::Connecting);
    EXPECT_EQ(strayGauge.Scale_Weight, 0.0);
    EXPECT_EQ(conn->VersionMajor, 1);
    EXPECT_EQ(adapter.VersionRequestTimesMs().size(), versionRequests);
  }
}

TEST_F(CanLinkTest, DamagedFramesAreDroppedAndTheGaugeComesBack) {
  ASSERT_TRUE(Start());
  adapter.SetOutput(SimCanAdapter::Output::Damaged);
  adapter.Gauge(2).Values().Weight = 50.0;
  adapter.Gauge(2).StartStreaming(20);
  RunEventsFor(300);
  EXPECT_EQ(gauges[2]->Scale_Weight, 0.0);
  EXPECT_EQ(mappers[2]->GetConnState(), eConnState::Connecting);

  // A bad frame may leave a start byte of its inside behind, which holds the
  // stream until its length is covered; streaming on covers it.
  adapter.SetOutput(SimCanAdapter::Output::Normal);
  adapter.Gauge(2).Values().Weight = 60.0;
  ASSERT_TRUE(WaitUntil([&] { return gauges[2]->Scale_Weight == 60.0; }));
  EXPECT_EQ(mappers[2]->GetConnState(), eConnState::Connected);
}

TEST_F(CanLinkTest, AVanishedAdapterFailsOnceAndStopsTheHeartbeat) {
  QStringList log;
  App().AttachLogSink([&](const QString& line) { log << line; });
  ASSERT_TRUE(Start());
  ASSERT_TRUE(DeliverWeight(0, 30.0));

  adapter.Vanish();
  ASSERT_TRUE(WaitUntil([&] { return conn->GetConnState() == eConnState::Failed; }));
  RunEventsFor(700);
  App().DetachLogSink();

  EXPECT_FALSE(conn->HeartbeatRunning());
  EXPECT_EQ(mappers[0]->GetConnState(), eConnState::Failed);
  ASSERT_EQ(log.size(), 1);
  EXPECT_TRUE(log[0].contains("CanConnClass: Serial port")) << log[0].toStdString();
  EXPECT_NO_THROW(gauges[0]->SystemGetHWRev());

  conn->ConnectionClose();
  EXPECT_EQ(conn->GetConnState(), eConnState::Disconnected);
  EXPECT_FALSE(conn->ConnectionOpen());
  EXPECT_EQ(conn->GetConnState(), eConnState::Failed);
}

}  // namespace
