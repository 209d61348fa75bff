// Starting and stopping a gauge system against the simulated peers: the CAN
// adapter on a real pseudo-terminal, and the Bluetooth kit and socket.
#include "systems/GaugeSystemClass.h"

#include "GaugeSystemTestSupport.h"
#include "SimBluetooth.h"
#include "SimCanAdapter.h"
#include "TestSupport.h"
#include "connections/BTCL_ConnClass.h"
#include "connections/BTLE_ConnClass.h"
#include "platform/Clock.h"
#include "systems/VehicleClass.h"

#include <QCoreApplication>

namespace {

using Kind = GaugeSystemClass::eConnType;

// The six requests a gauge gets when its link comes up.
constexpr std::uint8_t kBasicInfoRequests[] = {0x91, 0xF1, 0x83, 0xD6, 0xF2, 0x93};

bool AskedForBasicInfo(const SimGauge& gauge) {
  for (const std::uint8_t id : kBasicInfoRequests)
    if (gauge.CommandCount(id) != 1) return false;
  return true;
}

double SnapshotWeight(const GaugeSystemClass& system, int p) {
  WheelGaugeDataClass data;
  system.GetWheelGaugeData(p, &data);
  return data.Scale_WeightIsValid ? data.Scale_Weight : -1.0;
}

class GaugeSystemCanStartTest : public GaugeSystemTest {
 protected:
  void SetUp() override {
    GaugeSystemTest::SetUp();
    ASSERT_TRUE(adapter.Open());
    for (int p = 0; p < 4; ++p) adapter.Gauge(p).Values().Weight = 100.0 + p;
  }

  SimCanAdapter adapter{44};
};

TEST_F(GaugeSystemCanStartTest, StartBindsAllFourGaugesToTheAdapterUnderTheLowByteOfTheIdentifier) {
  // 300 reaches the adapter as 44; the Bluetooth link at position 1 stays unused.
  auto system = Load(InsertSystem("Can", {"", "00:18:DA:00:00:02", "", ""}, adapter.PortName(), 300));
  ASSERT_TRUE(system->IsCANReady());
  auto vehicle = std::make_shared<VehicleClass>(1);
  ASSERT_TRUE(system->Start(Kind::CAN, vehicle));
  EXPECT_EQ(system->Vehicle, vehicle);
  adapter.StartStreaming(50);

  ASSERT_TRUE(WaitUntil([&] {
    for (int p = 0; p < 4; ++p)
      if (SnapshotWeight(*system, p) != 100.0 + p || !AskedForBasicInfo(adapter.Gauge(p))) return false;
    return true;
  }));
  for (int p = 0; p < 4; ++p) EXPECT_EQ(system->GetWheelGauge(p)->GetConnState(), eConnState::Connected) << p;
  EXPECT_EQ(system->BTLEConnections[1]->GetConnState(), eConnState::Idle);
  EXPECT_TRUE(WaitUntil([&] { return !adapter.HeartbeatTimesMs().empty(); }));
  EXPECT_FALSE(adapter.VersionRequestTimesMs().empty());
  EXPECT_TRUE(adapter.UnroutedMessages().empty());

  WheelGaugeClass* gauge = system->GetWheelGauge(0);
  system->Stop();
  EXPECT_EQ(system->GetConnType(), Kind::None);
  const std::size_t heartbeats = adapter.HeartbeatTimesMs().size();
  RunEventsFor(1200);  // more than two heartbeat periods
  EXPECT_EQ(adapter.HeartbeatTimesMs().size(), heartbeats);
  EXPECT_NE(gauge->GetConnState(), eConnState::Connected);
}

TEST_F(GaugeSystemCanStartTest, ARunningSystemCanBeReleased) {
  auto system = Load(InsertSystem("Can", {}, adapter.PortName(), 44));
  ASSERT_TRUE(system->Start(Kind::CAN, nullptr));
  adapter.StartStreaming(20);
  ASSERT_TRUE(WaitUntil([&] { return system->GetWheelGauge(3)->GetConnState() == eConnState::Connected; }));
  system.reset();  // data keeps arriving at the port meanwhile
  RunEventsFor(600);
}

TEST_F(GaugeSystemCanStartTest, AFailedOpeningTouchesNoGauge) {
  auto system = Load(InsertSystem("Gone", {"00:18:DA:00:00:01", "", "", ""}, dir.filePath("missing-port"), 44));
  WheelGaugeClass* gauge = system->GetWheelGauge(0);
  RecordingDataConnection own;
  gauge->ConnectTo(&own);
  EXPECT_FALSE(system->Start(Kind::CAN, nullptr));
  EXPECT_EQ(system->GetConnType(), Kind::CAN);
  gauge->SystemGetRSSI();
  EXPECT_EQ(own.Sent().size(), 1u);  // still its own transport
}

class GaugeSystemBluetoothStartTest : public GaugeSystemTest {
 protected:
  // One display tick while the gauges stream: the LE links step, and time
  // moves on for the classic worker and the kit's completions.
  void Tick(GaugeSystemClass& system) {
    for (SimGauge* gauge : {&front.Gauge(), &rear.Gauge(), &classic.Gauge()}) gauge->StreamRound();
    for (auto& link : system.BTLEConnections)
      if (link) link->run_bt();
    SimBluetooth::Deliver(4);
    for (int i = 0; i < 5; ++i) {
      clock.AdvanceMs(10);
      SimBluetooth::Deliver(2);
    }
  }
  bool TickUntil(GaugeSystemClass& system, const std::function<bool()>& done, int limit = 200) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      Tick(system);
    }
    return done();
  }

  ManualClock clock;
  ScopedClock scopedClock{clock};
  SimBluetooth bt;
  SimLEGauge front{bt.LE, 0x0018DA000001, QStringLiteral("QMWheel-0001_LE")};
  SimLEGauge rear{bt.LE, 0x0018DA000003, QStringLiteral("QMWheel-0003_LE")};
  SimClassicGauge classic{QStringLiteral("00:06:66:00:00:04")};
};

TEST_F(GaugeSystemBluetoothStartTest, StartOpensEveryLinkAndStopClosesThem) {
  bt.Rfcomm.Add(classic);
  classic.SetConnectMode(SimClassicGauge::ConnectMode::AtOnce);
  front.Gauge().Values().Weight = 111.0;
  rear.Gauge().Values().Weight = 333.0;
  classic.Gauge().Values().Weight = 444.0;
  auto system = Load(InsertSystem("Bt", {"00:18:DA:00:00:01", "", "00:18:DA:00:00:03", "00:06:66:00:00:04"}));
  ASSERT_TRUE(system->IsBTReady());
  EXPECT_TRUE(GaugeSystemClass::IsRadioTurnedOn());
  ASSERT_TRUE(system->Start(Kind::Bluetooth, nullptr));
  EXPECT_EQ(system->GetWheelGauge(1), nullptr);

  ASSERT_TRUE(TickUntil(*system, [&] {
    return AskedForBasicInfo(front.Gauge()) && AskedForBasicInfo(rear.Gauge()) &&
           AskedForBasicInfo(classic.Gauge()) && SnapshotWeight(*system, 0) == 111.0 &&
           SnapshotWeight(*system, 2) == 333.0 && SnapshotWeight(*system, 3) == 444.0;
  }));
  for (int p : {0, 2, 3}) EXPECT_EQ(system->GetWheelGauge(p)->GetConnState(), eConnState::Connected) << p;

  system->Stop();
  for (int p : {0, 2}) EXPECT_EQ(system->BTLEConnections[p]->GetConnState(), eConnState::Idle) << p;
  EXPECT_FALSE(system->BTCLConnections[3]->IsRunning());
  EXPECT_EQ(classic.Closes(), 1);
  EXPECT_GE(front.ClosedCount(), 1);
  // Closed links can be opened again.
  EXPECT_TRUE(system->Start(Kind::Bluetooth, nullptr));
  system->Stop();
}

TEST_F(GaugeSystemBluetoothStartTest, StopClosesEveryLinkWhateverTheKindOfTheMeasurement) {
  // A CAN measurement of a system whose front gauge also has an LE link that
  // came up beside the adapter: the stop must not leave it connected, or the
  // next Bluetooth start finds it busy.
  auto system = Load(InsertSystem("Both", {"00:18:DA:00:00:01", "", "", ""}, dir.filePath("no-such-port")));
  system->Start(Kind::CAN, nullptr);
  ASSERT_EQ(system->GetConnType(), Kind::CAN);
  BTLE_ConnClass& link = *system->BTLEConnections[0];
  ASSERT_TRUE(link.ConnectionOpen());
  ASSERT_TRUE(TickUntil(*system, [&] { return link.GetConnState() == eConnState::Connected; }));

  system->Stop();
  EXPECT_EQ(link.GetConnState(), eConnState::Idle);
  EXPECT_EQ(front.ClosedCount(), 1);
  ASSERT_FALSE(front.NotifySwitches().empty());
  EXPECT_EQ(front.NotifySwitches().back(), LEKit::kDescriptorNone);
  EXPECT_TRUE(system->Start(Kind::Bluetooth, nullptr));
  system->Stop();
}

TEST_F(GaugeSystemBluetoothStartTest, ARunningSystemCanBeReleased) {
  bt.Rfcomm.Add(classic);
  auto system = Load(InsertSystem("Bt", {"00:18:DA:00:00:01", "", "", "00:06:66:00:00:04"}));
  ASSERT_TRUE(system->Start(Kind::Bluetooth, nullptr));
  for (int i = 0; i < 3; ++i) Tick(*system);  // the LE set-up is under way
  system.reset();
  for (int i = 0; i < 20; ++i) {
    front.Gauge().StreamRound();
    clock.AdvanceMs(50);
    SimBluetooth::Deliver(4);
  }
}

TEST_F(GaugeSystemBluetoothStartTest, ALinkThatDoesNotOpenIsPassedOver) {
  bt.Rfcomm.Add(classic);
  auto system = Load(InsertSystem("Classic", {"", "", "", "00:06:66:00:00:04"}));
  ASSERT_TRUE(system->Start(Kind::Bluetooth, nullptr));
  // Still running: a second start opens nothing and reports it.
  WheelGaugeClass* gauge = system->GetWheelGauge(3);
  RecordingDataConnection own;
  gauge->ConnectTo(&own);
  EXPECT_FALSE(system->Start(Kind::Bluetooth, nullptr));
  EXPECT_EQ(system->GetConnType(), Kind::Bluetooth);
  gauge->SystemGetRSSI();
  EXPECT_EQ(own.Sent().size(), 1u);  // the gauge kept the transport it had
  system->Stop();
}

TEST_F(GaugeSystemBluetoothStartTest, TheRadioTestCountsTheComputersRadios) {
  EXPECT_TRUE(GaugeSystemClass::IsRadioTurnedOn());
  bt.Catalogue.RadioList.clear();
  EXPECT_FALSE(GaugeSystemClass::IsRadioTurnedOn());
}

}  // namespace
