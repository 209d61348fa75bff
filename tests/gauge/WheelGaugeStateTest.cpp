/*
 * Drives a GaugeProbe with byte messages through a RecordingDataConnection under a manual clock,
 * then checks what the gauge reports. The tests cover which readings count as current at the edges
 * of their time windows, and what GetProcessData copies into a WheelGaugeDataClass snapshot with
 * and without a link. They also cover how tare, battery, charging and connection state follow the
 * link state. The fixture links gauge and connection both ways, and readings are timed by the
 * clock installed through ScopedClock, so tests move time only with AdvanceUs. A replaced global
 * operator new counts allocations for the test that requires GetProcessData to allocate nothing.
 */
#include "GaugeProbe.h"
#include "HexBytes.h"
#include "RecordingDataConnection.h"
#include "platform/Clock.h"
#include "platform/TextConstants.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

// Counts every allocation of this test program, so a test can show that a
// call allocates nothing.
namespace {
// Atomic so the count has no data race if an allocation happens on another thread.
std::atomic<long> gAllocations{0};
}  // namespace

void* operator new(std::size_t size) {
  ++gAllocations;
  // malloc(0) may return null, which would look like failure here; asking for one byte keeps a
  // zero-size new returning a distinct non-null pointer, as the language requires.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// Both forms of delete are replaced so memory from the malloc above is given back through free;
// the sized form is the one the compiler may call when it knows the size.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using Side = WheelGaugeClass::eSide;
using Battery = WheelGaugeClass::eBatteryState;

// Members are built in declaration order: clock before scopedClock, which installs it, and conn
// and gauge after that, so the gauge is created under the manual clock before the constructor body
// links the two.
class GaugeStateFixture {
 protected:
  GaugeStateFixture() {
    // Linking both ways lets conn.Feed deliver bytes to the gauge and lets the gauge read conn's
    // state, which the tests change with SetState.
    conn.Associate(&gauge);
    gauge.ConnectTo(&conn);
  }
  ManualClock clock;
  ScopedClock scopedClock{clock};
  RecordingDataConnection conn;
  GaugeProbe gauge{"FL", Side::Left};
  WheelGaugeDataClass snapshot;
};

struct Flags {
  // incl stands for both the X and the Y axis validity flags, which the test expects to be equal.
  bool incl, weight, rh, toe, rhSensor, toeSensor;
};

struct WindowCase {
  const char* name;
  std::vector<std::pair<double, const char*>> events;  // microseconds after the start, message
  // Measured from the same start as the event times.
  double checkAt;
  Flags expected;
};
// Lets gtest print a failing parameter by its name instead of its raw bytes.
void PrintTo(const WindowCase& c, std::ostream* out) { *out << c.name; }

class ValidityWindowTest : public GaugeStateFixture, public ::testing::TestWithParam<WindowCase> {};

TEST_P(ValidityWindowTest, FlagsAtTheEdges) {
  const WindowCase& c = GetParam();
  // Event times are relative to whatever time the clock has reached when the test begins.
  const double start = clock.Microseconds();
  for (const auto& [at, message] : c.events) {
    // AdvanceUs takes a step, so the step is the target time minus the time already reached;
    // events are listed in time order so no step is negative.
    clock.AdvanceUs(start + at - clock.Microseconds());
    conn.Feed(HexBytes(message));
  }
  clock.AdvanceUs(start + c.checkAt - clock.Microseconds());
  gauge.GetProcessData(&snapshot);
  EXPECT_EQ(snapshot.Incl_XAxisIsValid, c.expected.incl);
  EXPECT_EQ(snapshot.Incl_YAxisIsValid, c.expected.incl);
  EXPECT_EQ(snapshot.Scale_WeightIsValid, c.expected.weight);
  EXPECT_EQ(snapshot.RH_HeightValid, c.expected.rh);
  EXPECT_EQ(snapshot.Toe_DisplacementValid, c.expected.toe);
  EXPECT_EQ(snapshot.RH_SensorConnected, c.expected.rhSensor);
  EXPECT_EQ(snapshot.Toe_SensorConnected, c.expected.toeSensor);
}

constexpr const char* kWeight = "10 10 27 00 00 00 00 00 00";
constexpr const char* kIncl = "00 06 FF 64 00 01 01";
constexpr const char* kInclYOnly = "00 06 FF 64 00 00 01";
constexpr const char* kRHStatus = "19 00 00";
constexpr const char* kRH = "18 96 00";
constexpr const char* kToeStatus = "09 00 00";
constexpr const char* kToe = "08 96 00";

// Each pair of Just cases brackets an edge. A weight or inclination reading is current at
// 1,999,999 µs and stale at 2,000,000, so its window is 2 s, open at the end. Height and toe also
// need a status message. In RHSensorJustGone the height is only 0.1 s old at 5 s, yet nothing
// counts, because the status from time 0 has aged out. RHDataStaleSensorPresent shows the reverse:
// a 2 s old height with a 1 s old status.
INSTANTIATE_TEST_SUITE_P(
    Windows, ValidityWindowTest,
    ::testing::Values(
        WindowCase{"NothingReceived", {}, 0, {false, false, false, false, false, false}},
        WindowCase{"WeightJustCurrent", {{0, kWeight}}, 1'999'999, {false, true, false, false, false, false}},
        WindowCase{"WeightJustStale", {{0, kWeight}}, 2'000'000, {false, false, false, false, false, false}},
        WindowCase{"InclJustCurrent", {{0, kIncl}}, 1'999'999, {true, false, false, false, false, false}},
        WindowCase{"InclJustStale", {{0, kIncl}}, 2'000'000, {false, false, false, false, false, false}},
        // The Y angle has no receive time of its own.
        WindowCase{"YOnlyIsNotCurrent", {{0, kInclYOnly}}, 1, {false, false, false, false, false, false}},
        WindowCase{"RHWithSensor", {{0, kRHStatus}, {3'000'000, kRH}}, 4'999'999, {false, false, true, false, true, false}},
        WindowCase{"RHSensorJustGone", {{0, kRHStatus}, {4'900'000, kRH}}, 5'000'000, {false, false, false, false, false, false}},
        WindowCase{"RHWithoutSensor", {{0, kRH}}, 1, {false, false, false, false, false, false}},
        WindowCase{"RHDataStaleSensorPresent", {{0, kRH}, {1'000'000, kRHStatus}}, 2'000'000, {false, false, false, false, true, false}},
        WindowCase{"ToeWithSensor", {{0, kToeStatus}, {3'000'000, kToe}}, 4'999'999, {false, false, false, true, false, true}},
        WindowCase{"ToeSensorJustGone", {{0, kToeStatus}, {4'900'000, kToe}}, 5'000'000, {false, false, false, false, false, false}}),
    [](const auto& info) { return std::string(info.param.name); });

// Receive time 0 means "never": right after the clock's start nothing counts
// as received, although 0 lies within every window.
TEST(NeverReceivedTest, EarlyClockShowsNothingCurrent) {
  ManualClock clock(1000.0);
  ScopedClock scoped(clock);
  GaugeProbe gauge("FL", Side::Left);
  RecordingDataConnection conn;
  // Only the gauge side is linked here, which is enough for it to read the connection's state.
  gauge.ConnectTo(&conn);
  WheelGaugeDataClass snapshot;
  gauge.GetProcessData(&snapshot);
  EXPECT_FALSE(snapshot.Incl_XAxisIsValid || snapshot.Scale_WeightIsValid || snapshot.RH_SensorConnected ||
               snapshot.Toe_SensorConnected);
  // The accessor methods follow the same rule as the snapshot flags.
  EXPECT_FALSE(gauge.RHIsSensorConnected() || gauge.ToeIsSensorConnected());
  // Without any status message the battery state is Unknown.
  EXPECT_EQ(gauge.GetBatteryState(), Battery::Unknown);
}

class SnapshotTest : public GaugeStateFixture, public ::testing::Test {};

TEST_F(SnapshotTest, CopiesValuesAndWithoutLinkOnlyClearsTheDataFlags) {
  conn.Feed(HexBytes(kWeight));
  conn.Feed(HexBytes(kIncl));
  conn.Feed(HexBytes(kRHStatus));
  conn.Feed(HexBytes(kRH));
  conn.Feed(HexBytes(kToeStatus));
  conn.Feed(HexBytes(kToe));
  // Raw height message, checked below as RH_RawValue.
  conn.Feed(HexBytes("1F 39 30"));
  // Weight limit report, checked below as Scale_Weightlimit.
  conn.Feed(HexBytes("13 01 00 00 00 00 00"));
  // Tare takes the current weight, so Scale_Tara equals the 100 kg reading.
  gauge.ScaleTaraSet();
  gauge.GetProcessData(&snapshot);
  EXPECT_TRUE(snapshot.Incl_XAxisIsValid && snapshot.Scale_WeightIsValid && snapshot.RH_HeightValid &&
              snapshot.Toe_DisplacementValid);
  EXPECT_DOUBLE_EQ(snapshot.Scale_Weight, 100.0);
  EXPECT_DOUBLE_EQ(snapshot.Scale_Tara, 100.0);
  EXPECT_DOUBLE_EQ(snapshot.Incl_XAxis, 1.25);
  EXPECT_DOUBLE_EQ(snapshot.Incl_YAxis, 0.5);
  EXPECT_DOUBLE_EQ(snapshot.RH_Height, 1.5);
  EXPECT_DOUBLE_EQ(snapshot.Toe_Displacement, -1.5);
  EXPECT_EQ(snapshot.RH_RawValue, 12345);
  EXPECT_DOUBLE_EQ(snapshot.Scale_Weightlimit, 0.01);

  // This reading arrives while still connected, yet every snapshot taken after the link drops
  // still holds 100. Without a link, GetProcessData clears the validity flags and leaves the
  // earlier values and the sensor-connected flags as they were.
  conn.Feed(HexBytes("10 20 4E 00 00 00 00 00 00"));  // 200 kg
  // Every state other than Connected that is tried here gives the same result.
  for (eConnState state : {eConnState::Disconnected, eConnState::Settling, eConnState::Idle}) {
    conn.SetState(state);
    gauge.GetProcessData(&snapshot);
    EXPECT_FALSE(snapshot.Incl_XAxisIsValid || snapshot.Incl_YAxisIsValid || snapshot.Scale_WeightIsValid ||
                 snapshot.RH_HeightValid || snapshot.Toe_DisplacementValid);
    EXPECT_DOUBLE_EQ(snapshot.Scale_Weight, 100.0);
    EXPECT_TRUE(snapshot.RH_SensorConnected && snapshot.Toe_SensorConnected);
  }
  // A null target is accepted; the test only needs the call to return.
  gauge.GetProcessData(nullptr);
}

TEST_F(SnapshotTest, RawValueIsCurrentForTwoSecondsWhileConnected) {
  EXPECT_FALSE(gauge.RHIsRawValueCurrent());  // never received
  conn.Feed(HexBytes("1F D2 04"));
  EXPECT_TRUE(gauge.RHIsRawValueCurrent());
  EXPECT_EQ(gauge.RH_RawValue, 1234);
  // Losing the link makes the value not current at once, but its receive time is kept. After
  // reconnecting it is current again until 2 s after receipt: yes at 1,999,999 µs, no at
  // 2,000,000.
  conn.SetState(eConnState::Disconnected);
  EXPECT_FALSE(gauge.RHIsRawValueCurrent());
  conn.SetState(eConnState::Connected);
  clock.AdvanceUs(1'999'999);
  EXPECT_TRUE(gauge.RHIsRawValueCurrent());
  clock.AdvanceUs(1);
  EXPECT_FALSE(gauge.RHIsRawValueCurrent());
  conn.Feed(HexBytes("1F D2"));  // short: dropped, the time stays
  EXPECT_FALSE(gauge.RHIsRawValueCurrent());
}

TEST_F(SnapshotTest, UnreportedWeightLimitReadsAs500) {
  // The zero report and the second report both read as the 500 default, while the other two pass
  // through at their own values.
  for (const auto& [message, expected] : {std::pair{"13 00 00 00 00 00 00", 500.0}, std::pair{"13 0C FE FF FF 00 00", 500.0},
                                          std::pair{"13 01 00 00 00 00 00", 0.01}, std::pair{"13 A0 86 01 00 00 00", 1000.0}}) {
    conn.Feed(HexBytes(message));
    gauge.GetProcessData(&snapshot);
    EXPECT_DOUBLE_EQ(snapshot.Scale_Weightlimit, expected) << message;
  }
}

TEST_F(SnapshotTest, GetProcessDataAllocatesNothing) {
  conn.Feed(HexBytes(kWeight));
  conn.Feed(HexBytes(kRHStatus));
  // Read after feeding so message handling is not counted; only the 1000 snapshot calls fall
  // between the two reads.
  const long before = gAllocations.load();
  for (int i = 0; i < 1000; ++i) gauge.GetProcessData(&snapshot);
  EXPECT_EQ(gAllocations.load(), before);
  // Shows the calls did real work rather than returning early.
  EXPECT_TRUE(snapshot.Scale_WeightIsValid);
}

TEST_F(SnapshotTest, TareFollowsTheLink) {
  conn.Feed(HexBytes(kWeight));
  conn.SetState(eConnState::Disconnected);
  // Without a link, setting the tare does nothing and leaves 0.
  gauge.ScaleTaraSet();
  EXPECT_EQ(gauge.Scale_Tara(), 0.0);
  conn.SetState(eConnState::Connected);
  gauge.ScaleTaraSet();
  EXPECT_EQ(gauge.Scale_Tara(), 100.0);
  conn.SetState(eConnState::Failed);
  // Clearing works even in the Failed state.
  gauge.ScaleTaraClear();
  EXPECT_EQ(gauge.Scale_Tara(), 0.0);
}

TEST_F(SnapshotTest, BatteryStateByVoltageOnlyWhileConnectedAndReported) {
  EXPECT_EQ(gauge.GetBatteryState(), Battery::Unknown);  // connected, no status yet
  struct Case { const char* status; Battery expected; };
  // Neighbouring status bytes straddle the Good/Low and Low/Critical borders. Each case is fed
  // while connected, so only the reported value changes between them.
  for (const Case& c : {Case{"30 00 92 09 00 00 00 00", Battery::Good}, Case{"30 00 91 09 00 00 00 00", Battery::Low},
                        Case{"30 00 2E 09 00 00 00 00", Battery::Low}, Case{"30 00 2D 09 00 00 00 00", Battery::Critical},
                        Case{"30 00 00 00 00 00 00 00", Battery::Critical}}) {
    conn.Feed(HexBytes(c.status));
    EXPECT_EQ(gauge.GetBatteryState(), c.expected) << c.status;
  }
  conn.Feed(HexBytes("30 00 92 09 00 00 00 00"));
  // Even with a good report, the state is Unknown once the link is not connected.
  conn.SetState(eConnState::Connecting);
  EXPECT_EQ(gauge.GetBatteryState(), Battery::Unknown);
}

TEST_F(SnapshotTest, ChargingStatePassesThroughWhileConnected) {
  conn.Feed(HexBytes("30 07 92 09 00 00 00 00"));
  // The reported code comes back unchanged as the enum's integer value.
  EXPECT_EQ(static_cast<int>(gauge.GetChargingState()), 7);
  conn.SetState(eConnState::WaitReconnect);
  // In WaitReconnect the last report is replaced by NotCharging.
  EXPECT_EQ(gauge.GetChargingState(), WheelGaugeClass::eChargeStatus::NotCharging);
}

TEST(ConnStateTest, FromTheTransportOrIdleWithoutOne) {
  GaugeProbe gauge("FL", Side::Left);
  // With no transport the gauge reports Idle; ConnectTo(nullptr) returns it to that case.
  EXPECT_EQ(gauge.GetConnState(), eConnState::Idle);
  RecordingDataConnection conn(eConnState::Settling);
  gauge.ConnectTo(&conn);
  EXPECT_EQ(gauge.GetConnState(), eConnState::Settling);
  gauge.ConnectTo(nullptr);
  EXPECT_EQ(gauge.GetConnState(), eConnState::Idle);
}

TEST(SensTypeStrTest, NamesEveryTypeAndUnknownBeyond) {
  using T = WheelGaugeClass::eSensType;
  const std::pair<std::int64_t, const char*> cases[] = {{0, "unknown"}, {1, "inclinometer"}, {2, "toe angle"},
                                                        {3, "height linear"}, {4, "height triang."},
                                                        {5, "height analog"}, {6, "unknown"}, {-1, "unknown"}};
  // 6 and -1 lie outside the named types, and both give "unknown".
  for (const auto& [type, text] : cases) EXPECT_EQ(WheelGaugeClass::SensTypeStr(T{type}).toStdString(), text);

  // The text constant overrides the built-in name, so the name is looked up at each call.
  // ClearTextConstants restores the defaults for later tests, and using EXPECT rather than ASSERT
  // keeps that line reachable after a failure.
  SetTextConstant("WheelGaugeClass.kSensTypeStrToeAngle", "Spurwinkel");
  EXPECT_EQ(WheelGaugeClass::SensTypeStr(T::ToeAngle), "Spurwinkel");
  ClearTextConstants();
}

}  // namespace
