/*
 * Drives FirmwareUpdateClass against one gauge bound to a TimedConnection under a manual clock,
 * and checks each sent message and the moment it was queued. Traced for a 100-byte image, the task
 * sends an erase at 0 s and then 32-byte blocks from 5.1 s, 100 ms apart. One activation with
 * guard word and CRC follows 100 ms after the last block, the six basic-information requests go
 * out 20.1 s later, and the task finishes 2 s after that. Progress climbs from 0.25 through the
 * blocks to 0.75, then to 0.90, then to 1.0. Further tests cover the CRC, the block edges, a full
 * image, refused inputs, a link missing or lost, and destruction mid-run.
 */
#include "firmware/FirmwareUpdateClass.h"

#include "FirmwareTestSystem.h"
#include "HexBytes.h"
#include "platform/Clock.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using State = FirmwareUpdateClass::eUpdateState;

class FirmwareUpdateTaskTest : public ::testing::Test {
 protected:
  ManualClock clock;
  ScopedClock scopedClock{clock};
  TimedConnection link;
  std::shared_ptr<WheelGaugeClass> gauge =
      std::make_shared<WheelGaugeClass>(QStringLiteral("Bench / front left"), WheelGaugeClass::eSide::Left);
  double t0 = 0.0;

  // Binds the gauge and the transport both ways with the test guard word in force. TearDown clears
  // the guard words again.
  void SetUp() override {
    WheelGaugeClass::SetGuardWords(std::nullopt, kTestGuardWord);
    gauge->ConnectTo(&link);
    link.Associate(gauge.get());
  }
  void TearDown() override { WheelGaugeClass::SetGuardWords(std::nullopt, std::nullopt); }

  // Starts the task and lets its body begin, as the event loop would.
  void Begin(FirmwareUpdateClass& task) {
    // t0 is taken before StartUpdate, so each time from SecondsOf counts from the start request.
    t0 = clock.Microseconds();
    ASSERT_TRUE(task.StartUpdate());
    // The body runs from the event loop, so three passes let it begin and send the erase before
    // the test moves the clock.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }
  double SecondsOf(std::size_t message) const {
    // Returning NaN after the failure makes the caller's EXPECT_NEAR fail as well, instead of
    // reading past the vector.
    if (message >= link.Times().size()) {
      ADD_FAILURE() << "no message " << message << " was sent";
      return std::nan("");
    }
    return (link.Times()[message] - t0) / 1e6;
  }
};

TEST_F(FirmwareUpdateTaskTest, AHundredByteImageRunsTheWholeSequenceOnTime) {
  FirmwareUpdateClass task(gauge, CountingImage(100));
  EXPECT_EQ(task.GetUpdateState(), State::NotStarted);
  Begin(task);
  EXPECT_EQ(task.GetUpdateState(), State::Running);

  // Progress at the end of each phase, read as the window's poll would.
  std::vector<double> seen;
  bool neverFell = true;
  double last = 0.0;
  // 280 steps of 100 ms allow 28 s. The loop stops at Finished, which gives 276 readings, the last
  // at 27.6 s.
  for (int step = 0; step < 280; ++step) {
    clock.AdvanceMs(100);
    neverFell = neverFell && task.GetProgress() >= last;
    last = task.GetProgress();
    seen.push_back(last);
    if (task.GetUpdateState() == State::Finished) break;
  }
  EXPECT_TRUE(neverFell);
  EXPECT_EQ(task.GetUpdateState(), State::Finished);
  EXPECT_DOUBLE_EQ(task.GetProgress(), 1.0);
  EXPECT_NEAR((clock.Microseconds() - t0) / 1e6, 27.6, 1e-6);
  EXPECT_EQ(task.GetLinkReport(), FirmwareUpdateClass::eLinkReport::Connected);
  // seen[s] is read at (s + 1) x 100 ms: 5.1 s erase wait done, 5.2 ... 5.5 s
  // after each block, 25.6 s activation wait done.
  ASSERT_EQ(seen.size(), 276u);
  // Read at 5.1 s, right after the erase wait and block 0. Each later block adds 0.125, so the
  // four blocks span 0.25 to 0.75.
  EXPECT_DOUBLE_EQ(seen.at(50), 0.25);
  EXPECT_DOUBLE_EQ(seen.at(51), 0.375);
  EXPECT_DOUBLE_EQ(seen.at(52), 0.5);
  EXPECT_DOUBLE_EQ(seen.at(53), 0.625);
  EXPECT_DOUBLE_EQ(seen.at(54), 0.75);
  EXPECT_LT(seen.at(254), 0.90);
  // 0.90 is reached at 25.6 s, when the 20.1 s activation wait after 5.5 s is over.
  EXPECT_NEAR(seen.at(255), 0.90, 1e-12);
  EXPECT_NEAR(seen.at(273), 0.90, 1e-12);  // the basic information is awaited at 0.90

  const auto& sent = link.Sent();
  // One erase, four blocks, one activation and six basic-information requests make 12 messages.
  ASSERT_EQ(sent.size(), 1u + 4u + 1u + 6u);
  EXPECT_EQ(sent[0].ToHex(), "E0");
  EXPECT_NEAR(SecondsOf(0), 0.0, 1e-9);
  for (int block = 0; block < 4; ++block) {
    SCOPED_TRACE(block);
    const ByteBuffer& m = sent[1 + block];
    // A block message is the E1 command, a 16-bit block index and 32 data bytes.
    ASSERT_EQ(m.Size(), 35u);
    EXPECT_EQ(m[0], 0xE1);
    EXPECT_EQ(m.UInt16Value(1), block);
    EXPECT_NEAR(SecondsOf(1 + block), 5.1 + 0.1 * block, 1e-6);
  }
  // 100 = 3 × 32 + 4, so block 3 (index "03 00", low byte first) carries bytes 96 to 99, which are
  // 0x60 to 0x63, followed by 28 bytes of 0xFF.
  ByteBuffer last4 = HexBytes("E1 03 00 60 61 62 63");
  for (int i = 0; i < 28; ++i) last4.Append(std::uint8_t{0xFF});
  EXPECT_EQ(sent[4].ToHex(), last4.ToHex());
  EXPECT_EQ(sent[1].Mid(3, 32).ToHex(), CountingImage(100)->Mid(0, 32).ToHex());
  // After E3 come the guard word 0x11223344 and the CRC 0x39947DE4 of the 100-byte image, both low
  // byte first.
  EXPECT_EQ(sent[5].ToHex(), "E3 44 33 22 11 E4 7D 94 39");
  EXPECT_NEAR(SecondsOf(5), 5.5, 1e-6);
  ByteBuffer basic;
  for (std::size_t i = 6; i < sent.size(); ++i) {
    basic.Append(sent[i]);
    EXPECT_NEAR(SecondsOf(i), 25.6, 1e-6);
  }
  // These are the same six request bytes that the end-to-end tests wait for when a link comes up.
  EXPECT_EQ(basic.ToHex(), "91 F1 83 D6 F2 93");
}

TEST(FirmwareCrcTest, TheCrcOfTheFlashAreaFilledWithFF) {
  EXPECT_EQ(FirmwareUpdateClass::CalcCRC(*CountingImage(32)), 0x93F6C698U);
  EXPECT_EQ(FirmwareUpdateClass::CalcCRC(*CountingImage(33)), 0x9C78105DU);
  EXPECT_EQ(FirmwareUpdateClass::CalcCRC(*CountingImage(100)), 0x39947DE4U);
  // A full image: the CRC of the image alone.
  EXPECT_EQ(FirmwareUpdateClass::CalcCRC(*CountingImage(61440)), 0x31E5B541U);
  // Trailing 0xFF within the area change nothing.
  ByteBuffer padded = *CountingImage(33);
  // Appending 0xFF to the 33-byte image leaves the CRC of the padded area unchanged.
  padded.Append(std::uint8_t{0xFF});
  EXPECT_EQ(FirmwareUpdateClass::CalcCRC(padded), 0x9C78105DU);
}

TEST_F(FirmwareUpdateTaskTest, BlockLayoutAtTheEdgesOfTheBlockSize) {
  struct Case {
    std::size_t size;
    std::size_t blocks;
    std::size_t lastFill;
  };
  // 32 bytes fill one block exactly. 33 bytes need a second block holding byte 32 and 31 bytes of
  // 0xFF. 64 bytes fill two blocks with no padding.
  for (const Case c : {Case{32, 1, 0}, Case{33, 2, 31}, Case{64, 2, 0}}) {
    SCOPED_TRACE(c.size);
    link.ClearSent();
    FirmwareUpdateClass task(gauge, CountingImage(c.size));
    Begin(task);
    // Advances just past the last block: 5.1 s plus 100 ms per block.
    clock.AdvanceMs(5100 + 100.0 * c.blocks);
    std::vector<ByteBuffer> blocks;
    for (const ByteBuffer& m : link.Sent())
      if (m[0] == 0xE1) blocks.push_back(m);
    ASSERT_EQ(blocks.size(), c.blocks);
    const ByteBuffer& last = blocks.back();
    EXPECT_EQ(last.UInt16Value(1), c.blocks - 1);
    std::size_t fill = 0;
    for (std::size_t i = 35 - c.lastFill; i < 35; ++i) fill += last[i] == 0xFF;
    EXPECT_EQ(fill, c.lastFill);
    if (c.size == 33) {
      // The first data byte of the second block is image byte 32, whose counting value is 32.
      EXPECT_EQ(last[3], 32);
    }
  }
}

TEST_F(FirmwareUpdateTaskTest, AFullImageTakes1920BlocksAnd219Point2Seconds) {
  FirmwareUpdateClass task(gauge, CountingImage(FirmwareUpdateClass::kFlashSize));
  Begin(task);
  // 1920 blocks run from 5.1 s to 197.0 s. Activation follows at 197.1 s, the requests at 217.2 s,
  // and the end at 219.2 s, so the task is still running at 219.1 s.
  clock.AdvanceMs(219100);
  EXPECT_EQ(task.GetUpdateState(), State::Running);
  clock.AdvanceMs(100);
  EXPECT_EQ(task.GetUpdateState(), State::Finished);
  std::size_t blocks = 0;
  double previous = -1.0;
  double closest = 1e9;
  ASSERT_EQ(link.Times().size(), link.Sent().size());
  for (std::size_t i = 0; i < link.Sent().size(); ++i) {
    if (link.Sent()[i][0] != 0xE1) continue;
    EXPECT_EQ(link.Sent()[i].UInt16Value(1), blocks);
    if (previous >= 0) closest = std::min(closest, link.Times()[i] - previous);
    previous = link.Times()[i];
    ++blocks;
  }
  EXPECT_EQ(blocks, 1920u);
  EXPECT_GE(closest, 100000.0 - 1e-3);  // no block less than 100 ms after the one before
}

TEST_F(FirmwareUpdateTaskTest, ImagesTheBootLoaderCannotTakeStartNothing) {
  // An empty image and one byte over kFlashSize are refused. The events and the 30 s that follow
  // show that nothing starts later.
  for (std::size_t size : {std::size_t{0}, FirmwareUpdateClass::kFlashSize + 1}) {
    FirmwareUpdateClass task(gauge, CountingImage(size));
    EXPECT_FALSE(task.StartUpdate()) << size;
    QCoreApplication::processEvents();
    clock.AdvanceMs(30000);
    EXPECT_EQ(task.GetUpdateState(), State::NotStarted);
    EXPECT_EQ(task.GetProgress(), 0.0);
  }
  FirmwareUpdateClass noImage(gauge, nullptr);
  EXPECT_FALSE(noImage.StartUpdate());
  FirmwareUpdateClass noGauge(nullptr, CountingImage(10));
  EXPECT_FALSE(noGauge.StartUpdate());
  // None of the refused tasks queued a single byte.
  EXPECT_TRUE(link.Sent().empty());
}

TEST_F(FirmwareUpdateTaskTest, AGaugeNotConnectedAtTheBeginningIsSentNothing) {
  // A link waiting to reconnect at the start ends the task within Begin, and the link report says
  // NotConnected.
  link.SetState(eConnState::WaitReconnect);
  FirmwareUpdateClass task(gauge, CountingImage(100));
  Begin(task);
  EXPECT_EQ(task.GetUpdateState(), State::Finished);
  EXPECT_EQ(task.GetLinkReport(), FirmwareUpdateClass::eLinkReport::NotConnected);
  EXPECT_TRUE(link.Sent().empty());
}

TEST_F(FirmwareUpdateTaskTest, ALinkLostDuringTheBlocksIsRecordedAndTheSequenceGoesOn) {
  FirmwareUpdateClass task(gauge, CountingImage(100));
  Begin(task);
  // At 5.25 s, between blocks 1 and 2, the link drops for 200 ms. The drop is recorded, yet all 12
  // messages still go out.
  clock.AdvanceMs(5250);
  link.SetState(eConnState::Disconnected);
  clock.AdvanceMs(200);
  link.SetState(eConnState::Connected);
  clock.AdvanceMs(30000);
  EXPECT_EQ(task.GetUpdateState(), State::Finished);
  EXPECT_EQ(task.GetLinkReport(), FirmwareUpdateClass::eLinkReport::LinkLost);
  EXPECT_EQ(link.Sent().size(), 12u);  // the sequence goes on to its end all the same
}

TEST_F(FirmwareUpdateTaskTest, ATransportThatGoesAwayEndsTheTask) {
  FirmwareUpdateClass task(gauge, CountingImage(100));
  Begin(task);
  clock.AdvanceMs(2000);
  // Removing the transport during the erase wait ends the task as LinkLost by 7 s.
  gauge->ConnectTo(nullptr);
  clock.AdvanceMs(5000);
  EXPECT_EQ(task.GetUpdateState(), State::Finished);
  EXPECT_EQ(task.GetLinkReport(), FirmwareUpdateClass::eLinkReport::LinkLost);
}

TEST_F(FirmwareUpdateTaskTest, DestroyedMidRunItSendsNothingMore) {
  auto task = std::make_unique<FirmwareUpdateClass>(gauge, CountingImage(100));
  Begin(*task);
  // The task is destroyed at 5.15 s, after the first block, and the count of sent messages stays
  // where it was.
  clock.AdvanceMs(5150);
  const std::size_t sent = link.Sent().size();
  task.reset();
  clock.AdvanceMs(30000);
  EXPECT_EQ(link.Sent().size(), sent);
}

}  // namespace
