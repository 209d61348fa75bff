/*
 * Tests the classic Bluetooth link: the byte stuffing that escapes backslash and dollar, and the
 * connection run, driven by a manual clock against a simulated RFCOMM gauge. The fixture ties link
 * and gauge to each other both ways. Run then advances time in 10 ms slices with event pumping, so
 * timers and the worker see time pass as they would live. The tests pin the timing of link-up, of
 * connect failure and retry, and of loss after empty reads, and check how queued bytes survive
 * partial or failed sends.
 */
#include "connections/BTCL_ConnClass.h"

#include "BTTestHelpers.h"
#include "SimBluetooth.h"

#include "platform/Clock.h"
#include "platform/Exceptions.h"

#include <gtest/gtest.h>

namespace {

const QString kGaugeMac = QStringLiteral("00:06:66:AB:CD:EF");

// Stuffing alone, without framing; tests compare it against what reaches the peer's line.
ByteBuffer Stuffed(const ByteBuffer& bytes) { return BTCL_LowLevelConnClass::ChannelEncode(bytes); }

// The stuffing alone, with the decoder's own escape flag.
class Channel : public BTCL_LowLevelConnClass {
 public:
  Channel() : BTCL_LowLevelConnClass(kGaugeMac) {}
};

TEST(BTCLStuffingTest, EncodeEscapesBackslashAndDollar) {
  // Each 0x5C and 0x24 gains a 0x5C in front; every other byte, and empty input, passes unchanged.
  const std::vector<std::pair<ByteBuffer, ByteBuffer>> cases{
      {{0x5C}, {0x5C, 0x5C}},
      {{0x24}, {0x5C, 0x24}},
      {{0x5C, 0x24}, {0x5C, 0x5C, 0x5C, 0x24}},
      {{0x02, 0x24, 0x5C, 0x03}, {0x02, 0x5C, 0x24, 0x5C, 0x5C, 0x03}},
      {{0x02, 0x41, 0x03}, {0x02, 0x41, 0x03}},
      {{}, {}},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(Stuffed(in).ToHex(), out.ToHex()) << in.ToHex().toStdString();
}

TEST(BTCLStuffingTest, DecodeUndoesEncodeAcrossSplitReads) {
  const std::vector<std::pair<std::vector<ByteBuffer>, ByteBuffer>> cases{
      {{{0x5C, 0x5C}}, {0x5C}},
      {{{0x5C, 0x41}}, {0x41}},
      {{{0x41, 0x5C}, {0x5C, 0x42}}, {0x41, 0x5C, 0x42}},  // the escape pair split between two reads
      {{{0x5C}, {0x24}, {0x24}}, {0x24, 0x24}},
  };
  // Each case gets a fresh channel, because the escape flag left by one read carries into the
  // next. In the last case the lone 0x5C makes the first 0x24 literal, and the second stays plain.
  for (const auto& [reads, out] : cases) {
    Channel channel;
    ByteBuffer decoded;
    for (const ByteBuffer& read : reads) decoded.Append(channel.ChannelDecode(read));
    EXPECT_EQ(decoded.ToHex(), out.ToHex());
  }
  // All 256 byte values must come back unchanged from encode followed by decode.
  ByteBuffer every;
  for (int b = 0; b < 256; ++b) every.Append(static_cast<std::uint8_t>(b));
  Channel channel;
  EXPECT_EQ(channel.ChannelDecode(Stuffed(every)).ToHex(), every.ToHex());
}

TEST(BTCLStuffingTest, EachLinkKeepsItsOwnEscape) {
  // a ends its first read inside an escape, and b's full pair does not touch it. a's next 0x5C is
  // then taken as the escaped byte, which shows that each object keeps its own flag.
  Channel a, b;
  EXPECT_TRUE(a.ChannelDecode({0x41, 0x5C}).ToHex() == "41");
  EXPECT_EQ(b.ChannelDecode({0x5C, 0x5C}).ToHex(), "5C");
  EXPECT_EQ(a.ChannelDecode({0x5C}).ToHex(), "5C");
}

class ProbedLink : public BTCL_ConnClass {
 public:
  using BTCL_ConnClass::BTCL_ConnClass;
  // Exposes the pending transmit buffer, which holds stuffed bytes the socket has not yet
  // accepted.
  const ByteBuffer& TX() const { return DataBufferTX; }
};

class BTCLLinkTest : public ::testing::Test {
 protected:
  ManualClock clock;
  // Declared after clock so that the clock exists while ScopedClock installs it; members are built
  // in declaration order.
  ScopedClock scopedClock{clock};
  SimBluetooth bt;
  LogCapture log;
  SimClassicGauge peer{kGaugeMac};
  WheelGaugeClass gauge{QStringLiteral("Test / FR"), WheelGaugeClass::eSide::Right};
  // Declared last, so it is destroyed first, before the gauge, the peer and the clock.
  ProbedLink link{kGaugeMac};

  void SetUp() override {
    link.Associate(&gauge);
    gauge.ConnectTo(&link);
  }
  // Closing in TearDown stops the worker before the simulated Bluetooth and gauge go away.
  void TearDown() override { link.ConnectionClose(); }

  static void Pump() {
    // Several passes, so that events posted while earlier ones are handled are also delivered.
    for (int i = 0; i < 6; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
  // Moves time on in small slices, letting the worker and the gauge run in
  // between as they would in real time.
  void Run(double ms) {
    Pump();
    // The last slice is shortened so that the total advance equals ms exactly; Run(0) only pumps
    // events.
    for (double done = 0; done < ms; done += 10) {
      clock.AdvanceMs(std::min(10.0, ms - done));
      Pump();
    }
  }
  QStringList Log() const { return log.Messages(QStringLiteral("BTCL_ConnClass")); }
  int Attempts() const { return static_cast<int>(bt.Rfcomm.ConnectCalls.size()); }
};

TEST_F(BTCLLinkTest, AConnectThatSucceedsAtOnceLinksUpAfter500Ms) {
  peer.SetConnectMode(SimClassicGauge::ConnectMode::AtOnce);
  ASSERT_TRUE(link.ConnectionOpen());
  Run(0);
  EXPECT_EQ(link.GetConnState(), eConnState::Connected);
  ASSERT_EQ(Attempts(), 1);
  const auto& call = bt.Rfcomm.ConnectCalls[0];
  EXPECT_EQ(call.Address, kGaugeMac);
  EXPECT_EQ(call.Port, 1);
  EXPECT_EQ(call.ServiceClass, "{e0cbf06c-cd8b-4647-bb8a-263b43f0f974}");
  EXPECT_FALSE(call.Blocking);

  // The link-up requests leave only after 500 ms: nothing has gone at 490 ms, and all six commands
  // have gone by 510 ms.
  Run(490);
  EXPECT_TRUE(peer.Line().isEmpty());
  Run(20);
  EXPECT_EQ(peer.Line(), Stuffed(BasicInfoFrames()).ToQByteArray());
  EXPECT_EQ(peer.Gauge().Commands().size(), 6u);
  EXPECT_EQ(Log(), (QStringList{"Socket connection okay!", "BT socket connected " + kGaugeMac}));
}

TEST_F(BTCLLinkTest, ABackgroundConnectCountsOnceTheGaugeSpeaksAndItsFirstBytesAreDropped) {
  peer.Gauge().Values().Weight = 77.0;
  ASSERT_TRUE(link.ConnectionOpen());
  Run(200);
  EXPECT_EQ(link.GetConnState(), eConnState::Connecting);
  peer.Gauge().StreamRound();
  Run(60);
  EXPECT_EQ(link.GetConnState(), eConnState::Connected);
  EXPECT_DOUBLE_EQ(gauge.Scale_Weight, 0.0);  // the confirming bytes
  EXPECT_EQ(link.FramesReceived(), 0);
  EXPECT_EQ(Log(), QStringList{"BT socket connected " + kGaugeMac});
  Run(600);
  peer.Gauge().StreamRound();
  Run(200);
  // Only a round streamed after link-up reaches the gauge's values.
  EXPECT_DOUBLE_EQ(gauge.Scale_Weight, 77.0);
}

TEST_F(BTCLLinkTest, AnUnansweredConnectFailsAfterAbout5SAndIsTriedAgain5SLater) {
  ASSERT_TRUE(link.ConnectionOpen());
  // A would-block connect stays Connecting until about 5 s, and then the socket is closed once.
  // The next attempt starts between 9.9 s and 10.2 s after the open.
  Run(4900);
  EXPECT_EQ(link.GetConnState(), eConnState::Connecting);
  Run(200);
  EXPECT_EQ(link.GetConnState(), eConnState::WaitReconnect);
  EXPECT_EQ(Log(), QStringList{"BT socket connect failed 10035 Operation would block."});
  EXPECT_EQ(peer.Closes(), 1);
  Run(4800);
  EXPECT_EQ(Attempts(), 1);
  Run(300);
  EXPECT_EQ(Attempts(), 2);
  EXPECT_EQ(link.GetConnState(), eConnState::Connecting);
}

TEST_F(BTCLLinkTest, ARefusedConnectWaitsStrictlyPast5S) {
  peer.SetConnectMode(SimClassicGauge::ConnectMode::Refuse);
  ASSERT_TRUE(link.ConnectionOpen());
  Run(0);
  EXPECT_EQ(link.GetConnState(), eConnState::WaitReconnect);
  EXPECT_EQ(Log(), QStringList{"BT socket connect failed 10061 Connection refused."});
  // At exactly 5000 ms after the refusal there is still only one attempt; the second starts only
  // past 5 s, by 5060 ms.
  Run(5000);
  EXPECT_EQ(Attempts(), 1);
  Run(60);
  EXPECT_EQ(Attempts(), 2);
}

TEST_F(BTCLLinkTest, BackslashAndDollarAreStuffedBothWays) {
  peer.SetConnectMode(SimClassicGauge::ConnectMode::AtOnce);
  ASSERT_TRUE(link.ConnectionOpen());
  Run(600);
  peer.Gauge().ClearCommands();

  // Escapable bytes appear in both orders, so the peer must unstuff the command for the gauge to
  // see it byte for byte.
  const ByteBuffer command{0xD2, 0x5C, 0x24, 0x5C, 0x24};
  link.QueueFrame(command);
  Run(200);
  ASSERT_FALSE(peer.Gauge().Commands().empty());
  EXPECT_EQ(peer.Gauge().Commands().back().ToHex(), command.ToHex());
  EXPECT_TRUE(peer.Line().endsWith(Stuffed(EncodeFrame(command)).ToQByteArray()));

  ByteBuffer weight = peer.Gauge().Message(0x10);
  weight.SetUInt8Value(1, 0x24);
  weight.SetUInt8Value(2, 0x5C);
  // A reference gauge fed the same message directly gives the value that the link must produce
  // once it unstuffs the 0x24 and 0x5C placed in the payload.
  WheelGaugeClass reference(QStringLiteral("Reference"), WheelGaugeClass::eSide::Right);
  RecordingDataConnection conn;
  conn.Associate(&reference);
  conn.Feed(weight);
  peer.SendRaw(Stuffed(EncodeFrame(weight)).ToQByteArray());
  Run(200);
  EXPECT_DOUBLE_EQ(gauge.Scale_Weight, reference.Scale_Weight);
  EXPECT_NE(gauge.Scale_Weight, 0.0);
}

TEST_F(BTCLLinkTest, TenEmptyReadsInARowAreALossAndTheNextAttemptFollows5SLater) {
  peer.SetConnectMode(SimClassicGauge::ConnectMode::AtOnce);
  peer.Gauge().SetMode(SimGauge::Mode::Silent);
  ASSERT_TRUE(link.ConnectionOpen());
  Run(500 + 850);  // nine empty reads
  EXPECT_EQ(link.GetConnState(), eConnState::Connected);
  peer.SendRaw(Stuffed(EncodeFrame(peer.Gauge().Message(0x30))).ToQByteArray());
  // The 950 ms after the frame hold nine more empty reads, so the link is still up; the tenth
  // read, within the next 100 ms, ends it.
  Run(950);
  EXPECT_EQ(link.GetConnState(), eConnState::Connected);  // the count started again
  Run(100);
  EXPECT_EQ(link.GetConnState(), eConnState::WaitReconnect);
  EXPECT_EQ(Log().filter("BT socket was closed: ").size(), 1);
  EXPECT_EQ(peer.Closes(), 1);
  Run(4900);
  EXPECT_EQ(Attempts(), 1);
  link.QueueFrame(MessageOfSize(2, 0x9A));  // waits for the next connection
  Run(200);
  EXPECT_EQ(Attempts(), 2);
  peer.Gauge().ClearCommands();
  Run(600);
  ASSERT_GE(peer.Gauge().Commands().size(), 7u);
  // The frame queued during the loss is sent ahead of the link-up requests after the reconnect.
  EXPECT_EQ(peer.Gauge().Commands().front()[0], 0x9A);
}

TEST_F(BTCLLinkTest, APartialSendLeavesTheRestForTheNextCycleInOrder) {
  peer.SetConnectMode(SimClassicGauge::ConnectMode::AtOnce);
  // The peer takes at most five bytes per send, so the queue drains over many cycles. The line
  // must still hold the frames in queue order, with nothing left over.
  peer.SetSendLimit(5);
  ASSERT_TRUE(link.ConnectionOpen());
  Run(500);
  for (std::uint8_t id : {0x9A, 0x9B, 0x9F}) link.QueueFrame(MessageOfSize(3, id));
  Run(1000);
  ByteBuffer expected = BasicInfoFrames();
  for (std::uint8_t id : {0x9A, 0x9B, 0x9F}) expected.Append(EncodeFrame(MessageOfSize(3, id)));
  EXPECT_EQ(peer.Line(), Stuffed(expected).ToQByteArray());
  EXPECT_TRUE(link.TX().IsEmpty());
}

TEST_F(BTCLLinkTest, AFailedSendIsLoggedAndItsBytesAreOfferedAgain) {
  peer.SetConnectMode(SimClassicGauge::ConnectMode::AtOnce);
  peer.SetSendFails(true);
  ASSERT_TRUE(link.ConnectionOpen());
  Run(650);  // the link-up requests wait; a cycle every 100 ms fails to send them
  // A failed send keeps the whole stuffed batch in the buffer instead of dropping it.
  EXPECT_EQ(link.TX().ToHex(), Stuffed(BasicInfoFrames()).ToHex());
  const QStringList errors = Log().filter("Send Error: ");
  ASSERT_GE(errors.size(), 1);
  EXPECT_EQ(errors.first(), "Send Error: 10054 Connection reset by peer.");
  peer.SetSendFails(false);
  Run(200);
  EXPECT_EQ(peer.Line(), Stuffed(BasicInfoFrames()).ToQByteArray());
  EXPECT_TRUE(link.TX().IsEmpty());
}

TEST_F(BTCLLinkTest, ASecondOpenIsRefusedAndTheRunGoesOn) {
  peer.SetConnectMode(SimClassicGauge::ConnectMode::AtOnce);
  link.QueueFrame(MessageOfSize(2));
  ASSERT_TRUE(link.ConnectionOpen());
  EXPECT_TRUE(link.TX().IsEmpty());  // queued before the open: dropped
  Run(0);
  // While the link is running, a second open fails and is logged, but it does not disturb the
  // connection under way.
  EXPECT_FALSE(link.ConnectionOpen());
  Run(0);
  EXPECT_EQ(link.GetConnState(), eConnState::Connected);
  ASSERT_FALSE(Log().isEmpty());
  EXPECT_EQ(Log().last(), "Failed opening BT socket, device is not paired or socket is already open");
}

TEST_F(BTCLLinkTest, CloseEndsTheWorkerAndClosesTheSocketWithoutWaiting) {
  link.ConnectionClose();  // never opened: nothing to do
  Run(0);
  EXPECT_TRUE(Log().isEmpty());

  for (const auto mode : {SimClassicGauge::ConnectMode::AtOnce, SimClassicGauge::ConnectMode::WouldBlock}) {
    peer.SetConnectMode(mode);
    const int closes = peer.Closes();
    ASSERT_TRUE(link.ConnectionOpen());
    Run(100);  // connected and pausing, or waiting for the confirmation
    link.ConnectionClose();
    EXPECT_EQ(link.GetConnState(), eConnState::Idle);
    EXPECT_FALSE(link.IsRunning());
    // Close must shut the socket at once in either state, even when the connect is not yet
    // confirmed, and no later state change follows.
    EXPECT_EQ(peer.Closes(), closes + 1);
    EXPECT_FALSE(peer.IsConnected());
    Run(1000);
    EXPECT_EQ(link.GetConnState(), eConnState::Idle);
  }
  EXPECT_EQ(Log().filter("BT Socket closed0 ").size(), 2);
  // Every simulated socket created across both runs has been released.
  EXPECT_EQ(bt.Rfcomm.SocketsAlive, 0);
}

TEST_F(BTCLLinkTest, AMessageOfABadSizeRaisesAndQueuesNothing) {
  // Sizes 0 and 256 are both refused before anything is queued or counted.
  EXPECT_THROW(link.QueueFrame(ByteBuffer()), IOException);
  EXPECT_THROW(link.QueueFrame(MessageOfSize(256)), IOException);
  EXPECT_TRUE(link.TX().IsEmpty());
  EXPECT_EQ(link.FramesQueued(), 0);
}

}  // namespace
