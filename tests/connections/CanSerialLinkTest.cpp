// The adapter's serial link over a real QSerialPort on a pseudo-terminal,
// against the simulated adapter on the far side.
#include "HexBytes.h"
#include "SimCanAdapter.h"
#include "TestSupport.h"
#include "connections/CanLowLevelConnClass.h"
#include "connections/SerCommClass.h"
#include "platform/ApplicationCore.h"
#include "platform/Exceptions.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Exposes the protected SendFrame, port and state of the link, and records each payload the link
// decodes so tests can compare them in arrival order.
class RecordingLink : public CanLowLevelConnClass {
 public:
  using CanLowLevelConnClass::CanLowLevelConnClass;
  using CanLowLevelConnClass::SendFrame;
  // Null whenever the link holds no port: before opening, after closing, and after the open or the
  // port itself has failed.
  SerCommClass* Port() const { return Comm.get(); }
  eConnState State() const { return ConnState; }
  std::vector<ByteBuffer> Payloads;
  // Runs inside the port's own data event, after each payload is recorded.
  std::function<void()> AfterPayload;

 protected:
  // The little-endian flag is checked on each payload inside the port's data event, before the
  // payload is stored and before AfterPayload may restart the link.
  void OnNewData(const ByteBuffer& payload) override {
    EXPECT_TRUE(payload.LittleEndian);
    Payloads.push_back(payload);
    if (AfterPayload) AfterPayload();
  }
};

ByteBuffer Bytes(std::initializer_list<std::uint8_t> bytes) { return ByteBuffer(bytes); }

// The simulated adapter is opened before the link is built from its port name; the link stays
// closed until a test opens it.
class SerialLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(adapter.Open());
    link = std::make_unique<RecordingLink>(adapter.PortName());
  }

  // Lets the link read what the adapter wrote; a payload that should not
  // come must not come within this time either.
  void Settle() { RunEventsFor(100); }

  SimCanAdapter adapter;
  std::unique_ptr<RecordingLink> link;
};

// The line settings are read back from the QSerialPort the link opened: 115200 baud, eight data
// bits, no parity and hardware flow control.
TEST_F(SerialLinkTest, OpensWithTheAdapterLineSettings) {
  ASSERT_TRUE(link->ConnectionOpen());
  EXPECT_EQ(link->State(), eConnState::Connected);
  ASSERT_NE(link->Port(), nullptr);
  EXPECT_TRUE(link->Port()->isOpen());
  EXPECT_EQ(link->Port()->baudRate(), 115200);
  EXPECT_EQ(link->Port()->dataBits(), QSerialPort::Data8);
  EXPECT_EQ(link->Port()->parity(), QSerialPort::NoParity);
  EXPECT_EQ(link->Port()->flowControl(), QSerialPort::HardwareControl);
  EXPECT_EQ(link->GetPort(), adapter.PortName());

  // Closing drops the port object, not only the state.
  link->ConnectionClose();
  EXPECT_EQ(link->State(), eConnState::Disconnected);
  EXPECT_EQ(link->Port(), nullptr);
}

TEST_F(SerialLinkTest, APortThatDoesNotOpenFails) {
  // A path that does not exist makes ConnectionOpen return false and leaves the link Failed with
  // no port. Sending then does not throw, and closing still moves the link to Disconnected.
  RecordingLink missing("/dev/alignora-no-such-port");
  EXPECT_FALSE(missing.ConnectionOpen());
  EXPECT_EQ(missing.State(), eConnState::Failed);
  EXPECT_EQ(missing.Port(), nullptr);
  EXPECT_NO_THROW(missing.SendFrame(Bytes({0x01})));
  missing.ConnectionClose();
  EXPECT_EQ(missing.State(), eConnState::Disconnected);
}

// Closing a link that never opened, closing twice, and sending after close all stay quiet. Settle
// gives the adapter time, so an empty receive record shows that no byte was written.
TEST_F(SerialLinkTest, CloseWithoutOpenAndSendAfterCloseDoNothing) {
  link->ConnectionClose();
  EXPECT_EQ(link->State(), eConnState::Disconnected);
  EXPECT_NO_THROW(link->SendFrame(Bytes({0x01})));

  ASSERT_TRUE(link->ConnectionOpen());
  link->ConnectionClose();
  link->ConnectionClose();
  link->SendFrame(Bytes({0x01}));
  Settle();
  EXPECT_TRUE(adapter.BytesReceived().IsEmpty());
}

TEST_F(SerialLinkTest, SendsEachPayloadAsOneWholeFrame) {
  ASSERT_TRUE(link->ConnectionOpen());
  // A three-byte payload goes out as seven bytes: start byte, the length 0x03, the payload, a
  // check byte and the end byte.
  link->SendFrame(Bytes({0x61, 0x62, 0x63}));
  // 255 bytes is the longest payload a length byte can carry. With four framing bytes it adds 259
  // to the stream, hence 7 + 259.
  ByteBuffer longest(255);
  for (std::size_t i = 0; i < longest.Size(); ++i) longest.SetUInt8Value(i, static_cast<std::uint8_t>(i));
  link->SendFrame(longest);
  ASSERT_TRUE(WaitUntil([&] { return adapter.Payloads().size() == 2; }));

  EXPECT_EQ(adapter.BytesReceived().Mid(0, 7), Bytes({0x02, 0x03, 0x61, 0x62, 0x63, 0xF0, 0x03}));
  EXPECT_EQ(adapter.BytesReceived().Size(), 7u + 259u);
  EXPECT_EQ(adapter.Payloads()[1], longest);
}

// Sizes 0 and 256 are refused with IOException whether the port is open or closed, so the size
// test comes before any state test. Neither case writes a byte.
TEST_F(SerialLinkTest, PayloadsOfNoFrameSizeRaiseOpenOrClosed) {
  for (bool open : {false, true}) {
    SCOPED_TRACE(open ? "open" : "closed");
    if (open) {
      ASSERT_TRUE(link->ConnectionOpen());
    }
    EXPECT_THROW(link->SendFrame(ByteBuffer()), IOException);
    EXPECT_THROW(link->SendFrame(ByteBuffer(256)), IOException);
  }
  Settle();
  EXPECT_TRUE(adapter.BytesReceived().IsEmpty());
}

// What arrives in one read or in two, and the payloads the link hands on.
struct ReceiveCase {
  const char* name;
  // Each entry is one write by the adapter followed by Settle, so the link receives it as a
  // separate read.
  std::vector<ByteBuffer> reads;
  // The payloads the link must hand on, in order, once the last read has arrived.
  std::vector<ByteBuffer> payloads;
};

TEST_F(SerialLinkTest, DecodesTheReceivedStream) {
  const ByteBuffer a{0x02, 0x01, 0x01, 0x91, 0x03};
  const ByteBuffer b{0x02, 0x01, 0x02, 0xE3, 0x03};
  const ByteBuffer abc{0x02, 0x03, 0x61, 0x62, 0x63, 0xF0, 0x03};
  auto join = [](std::initializer_list<ByteBuffer> parts) {
    ByteBuffer all;
    for (const ByteBuffer& part : parts) all.Append(part);
    return all;
  };
  // Same as a except for the check byte.
  const ByteBuffer badCrc{0x02, 0x01, 0x01, 0x92, 0x03};
  // Same as a except for the end byte.
  const ByteBuffer badEnd{0x02, 0x01, 0x01, 0x91, 0x04};
  const std::vector<ReceiveCase> cases = {
      {"three frames in one read, in order", {join({a, abc, b})}, {{0x01}, {0x61, 0x62, 0x63}, {0x02}}},
      {"a frame split over two reads", {abc.Mid(0, 3), abc.Mid(3, 4)}, {{0x61, 0x62, 0x63}}},
      {"noise before a frame", {join({{0x55, 0xAA, 0x03}, a})}, {{0x01}}},
      {"damaged frames before a good one", {join({badCrc, badEnd, b})}, {{0x02}}},
      {"an empty payload is not handed on", {join({{0x02, 0x00, 0x00, 0x03}, a})}, {{0x01}}},
  };
  for (const ReceiveCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Payloads are cleared and the link is reopened for each case, so one case's leftover bytes
    // cannot complete another case's frame.
    link->Payloads.clear();
    ASSERT_TRUE(link->ConnectionOpen());
    for (std::size_t i = 0; i < c.reads.size(); ++i) {
      adapter.SendRaw(c.reads[i]);
      Settle();
      // A frame split over reads must not be handed on before its last byte arrives.
      if (i + 1 < c.reads.size()) {
        EXPECT_TRUE(link->Payloads.empty()) << "before the last read";
      }
    }
    EXPECT_EQ(link->Payloads, c.payloads);
    link->ConnectionClose();
  }
}

// The first four bytes of abc sit in the receive buffer when the link closes. After reopening, the
// remaining three bytes (63 F0 03) must give nothing, which holds only if opening empties the
// buffer. The whole frame sent next gives exactly one payload.
TEST_F(SerialLinkTest, OpeningAgainStartsWithAnEmptyReceiveBuffer) {
  const ByteBuffer abc{0x02, 0x03, 0x61, 0x62, 0x63, 0xF0, 0x03};
  ASSERT_TRUE(link->ConnectionOpen());
  adapter.SendRaw(abc.Mid(0, 4));
  Settle();
  link->ConnectionClose();

  ASSERT_TRUE(link->ConnectionOpen());
  adapter.SendRaw(abc.Mid(4, 3));
  Settle();
  EXPECT_TRUE(link->Payloads.empty());
  adapter.SendRaw(abc);
  ASSERT_TRUE(WaitUntil([&] { return link->Payloads.size() == 1; }));
  EXPECT_EQ(link->Payloads[0], Bytes({0x61, 0x62, 0x63}));
}

// A receiver that restarts the link from inside the port's data event must
// not pull the port out from under that event.
TEST_F(SerialLinkTest, AReceiverMayCloseAndReopenTheLinkInsideItsDataEvent) {
  const ByteBuffer a{0x02, 0x01, 0x01, 0x91, 0x03};
  const ByteBuffer b{0x02, 0x01, 0x02, 0xE3, 0x03};
  ASSERT_TRUE(link->ConnectionOpen());
  int restarts = 0;
  // restarts counts calls, so the first two payloads each close and reopen the link twice and
  // later payloads leave it alone. Traced: a restarts the link and b, still in the old read, is
  // dropped. b sent alone is the second payload and restarts it again. a sent last is the third
  // and leaves the link Connected.
  link->AfterPayload = [&] {
    if (restarts++ >= 2) return;
    link->ConnectionClose();
    ASSERT_TRUE(link->ConnectionOpen());
    link->ConnectionClose();
    ASSERT_TRUE(link->ConnectionOpen());
  };
  ByteBuffer both = a;
  both.Append(b);
  adapter.SendRaw(both);
  // The rest of a read that came before the restart belongs to no one.
  ASSERT_TRUE(WaitUntil([&] { return link->Payloads.size() == 1; }));
  // Settle then shows that b from the first read never arrives late.
  Settle();
  EXPECT_EQ(link->Payloads.size(), 1u);
  adapter.SendRaw(b);
  ASSERT_TRUE(WaitUntil([&] { return link->Payloads.size() == 2; }));
  adapter.SendRaw(a);
  ASSERT_TRUE(WaitUntil([&] { return link->Payloads.size() == 3; }));
  EXPECT_EQ(link->Payloads, (std::vector<ByteBuffer>{{0x01}, {0x02}, {0x01}}));
  EXPECT_EQ(link->State(), eConnState::Connected);
}

// After the adapter vanishes, the link must reach Failed, drop its port, and log exactly one loss
// line naming the port. It must count the loss only once over 300 ms of further events. Sending
// and closing then behave as on a link that never opened.
TEST_F(SerialLinkTest, AVanishedPortFailsOnceAndIsClosed) {
  QStringList log;
  App().AttachLogSink([&](const QString& line) { log << line; });
  ASSERT_TRUE(link->ConnectionOpen());
  // A port left open would report its loss again at every turn of the loop.
  int losses = 0;
  // Only read, resource and write errors count as a loss. The connection is made on the port the
  // link opened, before that port goes.
  QObject::connect(link->Port(), &QSerialPort::errorOccurred, [&](QSerialPort::SerialPortError e) {
    if (e == QSerialPort::ReadError || e == QSerialPort::ResourceError || e == QSerialPort::WriteError) ++losses;
  });

  adapter.Vanish();
  ASSERT_TRUE(WaitUntil([&] { return link->State() == eConnState::Failed; }));
  RunEventsFor(300);
  App().DetachLogSink();

  EXPECT_EQ(link->Port(), nullptr);
  EXPECT_EQ(losses, 1);
  ASSERT_EQ(log.size(), 1);
  EXPECT_TRUE(log[0].contains("CanLowLevelConnClass: Serial port " + adapter.PortName() + " lost")) << log[0].toStdString();
  EXPECT_NO_THROW(link->SendFrame(Bytes({0x01})));
  link->ConnectionClose();
  EXPECT_EQ(link->State(), eConnState::Disconnected);

  // The program goes on: another adapter opens and delivers.
  SimCanAdapter other;
  ASSERT_TRUE(other.Open());
  RecordingLink next(other.PortName());
  ASSERT_TRUE(next.ConnectionOpen());
  other.SendPayload(Bytes({0x02, 1, 2, 3}));
  EXPECT_TRUE(WaitUntil([&] { return next.Payloads.size() == 1; }));
}

}  // namespace
