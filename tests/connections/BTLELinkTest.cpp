/*
 * Drives the LE link step by step against a simulated gauge: each Step is one run_bt tick followed
 * by delivery of every pending kit callback. The link searches by advertisement, looks the device
 * up, runs the GATT set-up and settles for 51 steps. Only then does it send queued frames, and
 * each write starts with a 0x01 byte. The tests fix write sizes per MTU, the step at which a frame
 * is decoded, recovery after loss, scan failure and set-up timeout, and cases where a late
 * callback or another device's advertisement must change nothing.
 */
#include "connections/BTLE_ConnClass.h"

#include "BTTestHelpers.h"
#include "SimBluetooth.h"

#include "platform/Exceptions.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint64_t kGaugeAddress = 0x0018DA123456;
const QString kGaugeMac = QStringLiteral("00:18:DA:12:34:56");
const QString kGaugeName = QStringLiteral("QMWheel-3456");

// The link's own view for the tests: its buffers and counters.
class ProbedLink : public BTLE_ConnClass {
 public:
  using BTLE_ConnClass::BTLE_ConnClass;
  const ByteBuffer& TX() const { return DataBufferTX; }
  const ByteBuffer& RX() const { return DataBufferRX; }
};

class BTLELinkTest : public ::testing::Test {
 protected:
  SimBluetooth bt;
  LogCapture log;
  RecordingDialogs dialogs;
  SimLEGauge peer{bt.LE, kGaugeAddress, kGaugeName};
  WheelGaugeClass gauge{QStringLiteral("Test / FL"), WheelGaugeClass::eSide::Left};
  // Declared last, so it is destroyed before the gauge and the simulated kit.
  ProbedLink link{kGaugeMac};

  void SetUp() override {
    link.Associate(&gauge);
    // Opening in SetUp only arms the link; no Bluetooth activity happens until the first Step.
    ASSERT_TRUE(link.ConnectionOpen());
    gauge.ConnectTo(&link);
  }

  // One display tick, then whatever the kit and the gauge answer meanwhile.
  void Step(int count = 1) {
    for (int i = 0; i < count; ++i) {
      link.run_bt();
      SimBluetooth::Deliver();
    }
  }
  // Steps until the state is reached; the number of steps taken, or -1.
  int StepUntil(eConnState state, int limit = 100) {
    for (int i = 1; i <= limit; ++i) {
      Step();
      if (link.GetConnState() == state) return i;
    }
    return -1;
  }
  // Up to the first exchange, which sends what the gauge asked at link-up.
  void Connect() {
    // The extra step is the first exchange, so tests continue after the link-up requests have gone
    // out.
    ASSERT_GT(StepUntil(eConnState::Connected), 0);
    Step();
  }
  QStringList Log() const { return log.Messages(QStringLiteral("BTLE_ConnClass")); }
  // The frame bytes of the writes from the given one on, each write checked
  // for its leading 0x01.
  ByteBuffer CarriedSince(std::size_t first) const {
    ByteBuffer carried;
    for (std::size_t i = first; i < peer.Writes().size(); ++i) {
      const ByteBuffer& write = peer.Writes()[i];
      // The leading 0x01 is checked and skipped; only the bytes after it count as frame bytes.
      EXPECT_EQ(write[0], 0x01) << i;
      carried.Append(write.Mid(1, write.Size()));
    }
    return carried;
  }
};

TEST_F(BTLELinkTest, FindsSetsUpSettlesAndSendsTheLinkUpRequests) {
  EXPECT_EQ(link.GetConnState(), eConnState::Idle);
  Step();  // the search starts and the gauge's advertisement arrives
  EXPECT_EQ(link.GetConnState(), eConnState::Idle);
  Step();  // the find is taken; the set-up chain runs before the next step
  EXPECT_EQ(link.GetConnState(), eConnState::Connecting);
  Step();  // the set-up check succeeds
  ASSERT_EQ(link.GetConnState(), eConnState::Settling);
  EXPECT_EQ(peer.NotifySwitches(), std::vector<std::int64_t>{LEKit::kDescriptorNotify});

  Step(50);
  EXPECT_EQ(link.GetConnState(), eConnState::Settling);
  EXPECT_TRUE(peer.Writes().empty());
  Step();  // the 51st settling step
  EXPECT_EQ(link.GetConnState(), eConnState::Connected);
  EXPECT_TRUE(peer.Writes().empty());

  Step();  // the first exchange: the requests leave in writes that fit a fresh link
  EXPECT_EQ(CarriedSince(0).ToHex(), BasicInfoFrames().ToHex());
  // On a fresh link each write holds at most 19 frame bytes, so the count is the frame bytes
  // divided by 19, rounded up.
  EXPECT_EQ(peer.Writes().size(), (BasicInfoFrames().Size() + 18) / 19);
  EXPECT_TRUE(peer.RefusedWrites().empty());
  EXPECT_EQ(peer.Gauge().Commands().size(), 6u);

  EXPECT_EQ(Log(), (QStringList{"Search for: " + kGaugeMac, "Device Found. Connect to " + kGaugeMac + "...",
                                "Connected to device " + kGaugeName}));
  EXPECT_TRUE(dialogs.Messages.isEmpty());
}

TEST_F(BTLELinkTest, AnswersReachTheGaugeWithoutTheNotificationHeader) {
  peer.SetNotifyChunk(3);  // every frame spreads over several notifications
  peer.Gauge().Values().Weight = 123.5;
  peer.Gauge().Values().RSSI = -42;
  Connect();
  peer.Gauge().StreamRound();
  link.GetRSSI();
  SimBluetooth::Deliver();
  Step(2);  // the first takes the round and sends the request, the second takes the answer
  EXPECT_DOUBLE_EQ(gauge.Scale_Weight, 123.5);
  EXPECT_EQ(gauge.System_RSSI, -42);
  // GetRSSI queues exactly one 0xF0 command.
  EXPECT_EQ(peer.Gauge().CommandCount(0xF0), 1);
}

TEST_F(BTLELinkTest, AFrameIsDecodedAtTheFirstStepAfterItsLastByte) {
  Connect();
  Step();  // the answers to the link-up requests
  const auto before = link.FramesReceived();
  const ByteBuffer frame = EncodeFrame(peer.Gauge().Message(0x10));
  ByteBuffer first{0xAA, frame[0]};  // one frame byte: the notify buffer keeps it
  peer.Notify(first);
  SimBluetooth::Deliver();
  Step();
  EXPECT_TRUE(link.RX().IsEmpty());
  ByteBuffer middle{0xAA};
  middle.Append(frame.Mid(1, 4));
  peer.Notify(middle);
  SimBluetooth::Deliver();
  Step();
  EXPECT_EQ(link.RX().Size(), 5u);  // taken, but not yet a frame
  EXPECT_EQ(link.FramesReceived(), before);
  ByteBuffer rest{0xAA};
  rest.Append(frame.Mid(5, frame.Size()));
  peer.Notify(rest);
  SimBluetooth::Deliver();
  Step();
  // The frame is decoded, and RX emptied, only at the step after its last byte arrives.
  EXPECT_EQ(link.FramesReceived(), before + 1);
  EXPECT_TRUE(link.RX().IsEmpty());
}

struct WriteCase {
  int mtu;
  std::vector<std::size_t> messages;               // sizes of the messages queued
  std::vector<std::vector<std::size_t>> steps;     // per exchange step, the sizes of its writes, 0x01 included
};

void PrintTo(const WriteCase& c, std::ostream* os) {
  *os << "MTU " << c.mtu << ", " << c.messages.size() << " messages, " << c.steps.size() << " steps";
}

class BTLEWriteSizeTest : public BTLELinkTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(BTLEWriteSizeTest, WritesFitTheMtuAndAStepCarriesAtMost242FrameBytes) {
  Connect();
  peer.SetMtu(GetParam().mtu);
  ByteBuffer frames;
  for (std::size_t size : GetParam().messages) {
    link.QueueFrame(MessageOfSize(size));
    frames.Append(EncodeFrame(MessageOfSize(size)));
  }
  // Writes already made by the link-up exchange are skipped, so only the queued frames are
  // compared.
  const std::size_t sent = peer.Writes().size();
  std::vector<std::vector<std::size_t>> steps;
  // One step more than expected, so an extra write in a further step would show up as a mismatch.
  for (std::size_t step = 0; step <= GetParam().steps.size(); ++step) {
    const std::size_t before = peer.Writes().size();
    Step();
    std::vector<std::size_t> sizes;
    for (std::size_t i = before; i < peer.Writes().size(); ++i) sizes.push_back(peer.Writes()[i].Size());
    // Steps without writes are left out of the list.
    if (!sizes.empty()) steps.push_back(sizes);
  }
  EXPECT_EQ(steps, GetParam().steps);
  EXPECT_EQ(CarriedSince(sent).ToHex(), frames.ToHex());
  EXPECT_TRUE(peer.RefusedWrites().empty());
}

std::vector<std::size_t> Writes(std::size_t count, std::size_t size, std::vector<std::size_t> rest = {}) {
  // count writes of the given size, followed by the sizes in rest.
  std::vector<std::size_t> sizes(count, size);
  sizes.insert(sizes.end(), rest.begin(), rest.end());
  return sizes;
}

// Each write is the MTU minus 3 bytes, 0x01 included, and a step carries at most 242 frame bytes,
// which is why MTU 247 gives 243-byte writes and MTU 100 gives 97. Each message adds four bytes of
// framing, so 238 becomes 242.
INSTANTIATE_TEST_SUITE_P(
    Backlogs, BTLEWriteSizeTest,
    ::testing::Values(
        // A link that negotiated room for 243 bytes: one write per step.
        WriteCase{247, {238}, {{243}}},                          // 242 frame bytes
        WriteCase{247, {239}, {{243}, {2}}},                     // 243
        WriteCase{247, {246, 246}, {{243}, {243}, {17}}},        // 500
        WriteCase{247, {}, {}},
        // A fresh link: 20-byte writes of 19 frame bytes, 242 per step.
        WriteCase{23, {4}, {{9}}},
        WriteCase{23, {238}, {Writes(12, 20, {15})}},            // 242
        WriteCase{23, {239}, {Writes(12, 20, {15}), {2}}},       // 243
        WriteCase{23, {246, 246}, {Writes(12, 20, {15}), Writes(12, 20, {15}), {17}}},
        WriteCase{100, {238}, {{97, 97, 51}}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(BTLELinkTest, ALostDeviceIsTakenUpAgainWhenReportedConnected) {
  Connect();
  log.Clear();
  peer.SetConnected(false);
  Step();
  EXPECT_EQ(link.GetConnState(), eConnState::Disconnected);
  link.QueueFrame(MessageOfSize(3, 0x9A));  // waits through the loss
  Step(5);
  EXPECT_EQ(link.GetConnState(), eConnState::Disconnected);
  // While disconnected the link does not look the device up again; the second lookup comes only
  // once the device is reported connected.
  EXPECT_EQ(peer.Lookups(), 1);

  peer.SetConnected(true);
  const std::size_t sent = peer.Writes().size();
  Step();
  EXPECT_EQ(link.GetConnState(), eConnState::Connecting);
  EXPECT_EQ(peer.Lookups(), 2);
  ASSERT_EQ(StepUntil(eConnState::Settling), 1);
  // After the reconnect, set-up takes one step and settling again takes 51.
  EXPECT_EQ(StepUntil(eConnState::Connected), 51);
  Step();
  // The frame queued during the loss goes out ahead of the new link-up requests.
  ByteBuffer expected = EncodeFrame(MessageOfSize(3, 0x9A));
  expected.Append(BasicInfoFrames());
  EXPECT_EQ(CarriedSince(sent).ToHex(), expected.ToHex());
  EXPECT_EQ(Log(), (QStringList{"Connection lost from" + kGaugeName, "Try to reconnect to " + kGaugeName,
                                "Connected to device " + kGaugeName}));
}

TEST_F(BTLELinkTest, CloseSwitchesNotificationsOffAndASecondOpenSearchesAnew) {
  Connect();
  // A second open while the link is running is refused.
  EXPECT_FALSE(link.ConnectionOpen());
  link.QueueFrame(MessageOfSize(2));
  link.ConnectionClose();
  EXPECT_EQ(link.GetConnState(), eConnState::Idle);
  // Close sets the descriptor back to no notifications and closes the device once.
  EXPECT_EQ(peer.NotifySwitches(), (std::vector<std::int64_t>{LEKit::kDescriptorNotify, LEKit::kDescriptorNone}));
  EXPECT_EQ(peer.ClosedCount(), 1);
  EXPECT_NE(link.CurrentDevice(), nullptr);  // closed, still held

  ASSERT_TRUE(link.ConnectionOpen());
  EXPECT_TRUE(link.TX().IsEmpty());  // what was queued before the open is dropped
  log.Clear();
  Step(2);
  EXPECT_EQ(link.GetConnState(), eConnState::Connecting);
  EXPECT_EQ(Log(), (QStringList{"Search for: " + kGaugeMac, "Device Found. Connect to " + kGaugeMac + "..."}));
}

TEST_F(BTLELinkTest, AMessageOfABadSizeRaisesAndQueuesNothing) {
  EXPECT_THROW(link.QueueFrame(ByteBuffer()), IOException);
  EXPECT_THROW(link.QueueFrame(MessageOfSize(256)), IOException);
  EXPECT_TRUE(link.TX().IsEmpty());
  EXPECT_EQ(link.FramesQueued(), 0);
}

TEST_F(BTLELinkTest, WithoutAGaugePayloadsAreCountedAndDropped) {
  link.Associate(nullptr);
  gauge.ConnectTo(nullptr);
  Connect();
  link.GetRSSI();
  EXPECT_TRUE(link.TX().IsEmpty());
  peer.Gauge().StreamRound();
  SimBluetooth::Deliver();
  Step();
  EXPECT_EQ(link.FramesReceived(), 5);
  EXPECT_DOUBLE_EQ(gauge.Scale_Weight, 0.0);
}

// ---- What went wrong before and must not again ---------------------------------

TEST_F(BTLELinkTest, TheRadioMessageComesOncePerMeasurementStart) {
  // With the radio off, the link stays Idle and the message appears once over 20 steps, not once
  // per step.
  bt.LE.SetAvailable(false);
  Step(20);
  EXPECT_EQ(link.GetConnState(), eConnState::Idle);
  EXPECT_EQ(dialogs.Messages, QStringList{"Bluetooth Radio is not on"});

  link.ConnectionClose();
  ASSERT_TRUE(link.ConnectionOpen());
  Step(20);
  // A close followed by a new open counts as a new measurement start, so the message appears once
  // more.
  EXPECT_EQ(dialogs.Messages.size(), 2);

  bt.LE.SetAvailable(true);
  // Once the radio is back, the search and the find take two steps as usual.
  EXPECT_EQ(StepUntil(eConnState::Connecting), 2);
}

TEST_F(BTLELinkTest, AScanThatFailsIsTriedAgainEvery5SecondsAndLoggedOnce) {
  // With no advertisement the watcher keeps running, so stopping it is what sets off each retry.
  peer.SetAdvertising(false);
  Step();
  ASSERT_EQ(bt.LE.StartedWatchers(), 1);
  for (int failure = 0; failure < 3; ++failure) {
    bt.LE.StopWatchers(LEKit::kErrorRadioNotAvailable);
    SimBluetooth::Deliver();
    // For kScanRetrySteps steps after a stop no watcher runs, and the next step starts a new one;
    // only the first failure is logged.
    Step(BTLE_LowLevelConnClass::kScanRetrySteps);
    EXPECT_EQ(bt.LE.StartedWatchers(), 0) << failure;
    Step();
    EXPECT_EQ(bt.LE.StartedWatchers(), 1) << failure;
  }
  EXPECT_EQ(Log(), (QStringList{"Search for: " + kGaugeMac,
                                "Search for: " + kGaugeMac +
                                    " ended (Advertiser Stopped Error: Radio not available.), trying again every 5 s."}));
  peer.Advertise();
  SimBluetooth::Deliver();
  EXPECT_GT(StepUntil(eConnState::Connected), 0);
  EXPECT_TRUE(dialogs.Messages.isEmpty());
}

TEST_F(BTLELinkTest, AFirstLookupWithoutADeviceGoesBackToTheSearch) {
  peer.SetPresent(false);
  // Search, find, then a lookup with no device: the state is Failed at step two with no device
  // held, and Idle again one step later.
  ASSERT_EQ(StepUntil(eConnState::Failed), 2);
  EXPECT_EQ(link.CurrentDevice(), nullptr);
  Step();
  EXPECT_EQ(link.GetConnState(), eConnState::Idle);
  peer.SetPresent(true);
  EXPECT_GT(StepUntil(eConnState::Connected), 0);
  EXPECT_EQ(Log().mid(0, 4), (QStringList{"Search for: " + kGaugeMac, "Device Found. Connect to " + kGaugeMac + "...",
                                          "Failed to get device.", "Search for: " + kGaugeMac}));
}

TEST_F(BTLELinkTest, ALookupAnsweredAfterARestartChangesNothing) {
  // For both lookup outcomes, an answer arriving after the close and reopen belongs to the old run
  // and changes nothing.
  for (const bool present : {false, true}) {
    bt.LE.HoldLookups(true);
    // HoldLookups keeps the lookup answer back until ReleaseLookups, so the close and reopen
    // happen while the lookup is pending.
    ASSERT_EQ(StepUntil(eConnState::Connecting), 2);
    link.ConnectionClose();
    ASSERT_TRUE(link.ConnectionOpen());
    peer.SetPresent(present);
    log.Clear();
    bt.LE.ReleaseLookups();
    SimBluetooth::Deliver();
    EXPECT_EQ(link.GetConnState(), eConnState::Idle) << present;
    EXPECT_EQ(link.CurrentDevice(), nullptr) << present;
    EXPECT_TRUE(Log().isEmpty()) << present;
  }
}

TEST_F(BTLELinkTest, AnotherDevicesAdvertisementDoesNotUndoTheFind) {
  peer.SetAdvertising(false);
  Step();
  peer.Advertise();
  bt.LE.Advertise(0x001122334455, QStringLiteral("Phone"));
  SimBluetooth::Deliver();
  // The target's find stays set even though a later advertisement came from another device.
  EXPECT_TRUE(link.Watcher().DeviceFound);
  Step();
  EXPECT_EQ(link.GetConnState(), eConnState::Connecting);
}

TEST_F(BTLELinkTest, ASetUpThatNeverCompletesStartsOverWithALogLine) {
  peer.SetFault(SimLEGauge::Fault::Stalls);
  ASSERT_EQ(StepUntil(eConnState::Connecting), 2);
  log.Clear();
  // Connecting lasts kSetupTimeoutSteps - 1 steps after the find; the next step closes the device
  // and returns to Idle.
  Step(BTLE_LowLevelConnClass::kSetupTimeoutSteps - 1);
  EXPECT_EQ(link.GetConnState(), eConnState::Connecting);
  Step();
  EXPECT_EQ(link.GetConnState(), eConnState::Idle);
  EXPECT_EQ(Log(), QStringList{"Set-up of " + kGaugeMac + " timed out, search again."});
  EXPECT_EQ(peer.ClosedCount(), 1);

  peer.SetFault(SimLEGauge::Fault::None);
  EXPECT_GT(StepUntil(eConnState::Connected), 0);
  ASSERT_GE(Log().size(), 2);
  // After the timeout the search restarts, so the line after the timeout line is the new search.
  EXPECT_EQ(Log().at(1), "Search for: " + kGaugeMac);
}

}  // namespace
