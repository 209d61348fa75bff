/*
 * A cooperative worker drives a classic Bluetooth RFCOMM link through Idle, Connecting, Connected,
 * Disconnected and WaitReconnect until RunFlag drops. ConnectionOpen starts the worker and
 * ConnectionClose stops it. QueueFrame frames and stuffs outgoing messages into DataBufferTX, and
 * each Connected pass sends from that buffer. The same pass unstuffs received bytes into
 * DataBufferRX and hands them to DeliverFrames. Log lines travel as records through the update
 * queue and are written in UserInterfaceUpdate.
 */
#include "connections/BTCL_ConnClass.h"

#include "connections/FrameDelivery.h"
#include "gauge/FrameCodec.h"
#include "gauge/WheelGaugeClass.h"
#include "platform/ApplicationCore.h"
#include "platform/Clock.h"

namespace {
constexpr std::uint8_t kEscape = 0x5C;  // "\"
constexpr std::uint8_t kDollar = 0x24;  // "$"
constexpr double kConfirmPollMs = 50.0;
constexpr double kSilentReadMs = 100.0;
constexpr double kWaitPollMs = 50.0;
}  // namespace

const QString BTCL_LowLevelConnClass::kServiceClass = QStringLiteral("{e0cbf06c-cd8b-4647-bb8a-263b43f0f974}");

BTCL_LowLevelConnClass::BTCL_LowLevelConnClass(const QString& address) : Address(address) {}

BTCL_LowLevelConnClass::~BTCL_LowLevelConnClass() {
  Stop();
  if (Socket) Socket->Close();
}

// Seconds from the microsecond clock; ReconnectTimeS is set and compared on this scale.
double BTCL_LowLevelConnClass::NowS() { return Microseconds() / 1.0e6; }

QString BTCL_LowLevelConnClass::SocketError() const {
  // Without a socket the error reads as code 0 with no message, so log lines keep their shape.
  if (!Socket) return QStringLiteral("0 ");
  return QString::number(Socket->LastError()) + QLatin1Char(' ') + Socket->LastErrorMessage();
}

void BTCL_LowLevelConnClass::Post(const QString& message) {
  // The link's pointer goes into the record as an integer; UserInterfaceUpdate checks only that it
  // is present.
  AddUserInterfaceUpdate({{QStringLiteral("LogObject"), QVariant::fromValue(reinterpret_cast<quintptr>(this))},
                          {QStringLiteral("LogMessage"), message},
                          {QStringLiteral("LogLevel"), qint64{3}}});
}

void BTCL_LowLevelConnClass::UserInterfaceUpdate(const QVariantMap& record) {
  const QVariant sender = record.value(QStringLiteral("LogObject"));
  const QVariant message = record.value(QStringLiteral("LogMessage"));
  const QVariant level = record.value(QStringLiteral("LogLevel"));
  // A record lacking any of the three keys is not a log record and is ignored.
  if (!sender.isValid() || !message.isValid() || !level.isValid()) return;
  // Records come only from this link's own queue, so the sender is this link.
  App().LogMessage(this, message.toString(), level.toLongLong());
}

bool BTCL_LowLevelConnClass::ConnectionOpen() {
  // A second open while the worker runs, or before the state returns to Idle, is refused.
  if (ConnectionState != eConnState::Idle || IsRunning()) {
    Post(QStringLiteral("Failed opening BT socket, device is not paired or socket is already open"));
    return false;
  }
  DataBufferRX = ByteBuffer();
  DataBufferTX = ByteBuffer();
  // Run tests RunFlag at the top of each pass and returns at once when it is false, so it is set
  // before Start.
  RunFlag = true;
  Start();
  return true;
}

void BTCL_LowLevelConnClass::ConnectionClose() {
  RunFlag = false;
  // The worker lives on this thread: stopping it ends its body at once, so
  // nothing needs waiting for, and a socket left open would keep the gauge
  // from taking the next connection.
  Stop();
  if (Socket) {
    run_CloseSocket();
    Socket.reset();
  }
  // Back to Idle, so that ConnectionOpen accepts the link again.
  ConnectionState = eConnState::Idle;
}

CoTask BTCL_LowLevelConnClass::Run() {
  for (;;) {
    if (!RunFlag) {
      // Clearing RunFlag ends the loop on its next pass; the socket is closed but the object is
      // kept.
      if (Socket) run_CloseSocket();
      ConnectionState = eConnState::Idle;
      co_return;
    }
    switch (ConnectionState) {
      case eConnState::Idle: {
        // Connecting is set before the await, so GetConnState reports it during the confirm reads.
        ConnectionState = eConnState::Connecting;
        bool connected = false;
        co_await run_OpenSocket(connected);
        if (connected) {
          MissedMessages = 0;
          Post(QStringLiteral("BT socket connected ") + (Socket ? Socket->RemoteAddress() : QString()));
          // Connected before the pause, so that what the gauge is sent meanwhile
          // leaves with the first exchange.
          ConnectionState = eConnState::Connected;
          co_await Sleep(kLinkUpDelayMs);
          OnConnect();
        } else {
          // A failure at NowS 100.0 sets the retry for after 105.0.
          ReconnectTimeS = NowS() + kReconnectDelayS;
          ConnectionState = eConnState::WaitReconnect;
        }
        break;
      }
      case eConnState::Connected: co_await Run_ExchangeData(); break;
      case eConnState::Disconnected:
        // Only closed here; run_OpenSocket replaces the socket on the next Idle pass.
        if (Socket) Socket->Close();
        ReconnectTimeS = NowS() + kReconnectDelayS;
        ConnectionState = eConnState::WaitReconnect;
        break;
      case eConnState::WaitReconnect:
        // The deadline is polled every 50 ms, so the retry starts up to about 50 ms after it.
        if (NowS() > ReconnectTimeS) {
          ConnectionState = eConnState::Idle;
        } else {
          co_await Sleep(kWaitPollMs);
        }
        break;
      default: break;
    }
    // Yields after every pass, including a Connected pass that received data and did not sleep.
    co_await YieldNow();
  }
}

CoTask BTCL_LowLevelConnClass::run_OpenSocket(bool& connected) {
  connected = false;
  // Each attempt gets a new socket; assigning it releases the previous one.
  Socket = NewRfcommSocket();
  Socket->Connect(Address, kPort, kServiceClass, false);
  const std::int64_t error = Socket->LastError();
  if (error == IRfcommSocket::kNoError) {
    Post(QStringLiteral("Socket connection okay!"));
    connected = true;
    co_return;
  }
  if (error == IRfcommSocket::kWouldBlock) {
    // Up to 100 reads 50 ms apart wait about 5 s for the gauge's first bytes.
    for (int read = 0; read < kConfirmReads; ++read) {
      // The gauge's first bytes only confirm the connection; they are not
      // taken as data.
      if (!Socket->ReadAll(false).isEmpty()) {
        connected = true;
        co_return;
      }
      co_await Sleep(kConfirmPollMs);
    }
    Post(QStringLiteral("BT socket connect failed ") + SocketError());
    Socket->Close();
    co_return;
  }
  // Any other error fails at once, without the confirm wait, and Run schedules a retry.
  Post(QStringLiteral("BT socket connect failed ") + SocketError());
}

CoTask BTCL_LowLevelConnClass::Run_ExchangeData() {
  if (!Socket) {
    // A missing socket counts as a lost link, which leads to a retry after kReconnectDelayS.
    ConnectionState = eConnState::Disconnected;
    co_return;
  }
  if (!DataBufferTX.IsEmpty()) {
    const std::int64_t sent = Socket->Send(DataBufferTX.ToQByteArray());
    // An error is only logged; whatever count Send returned still leaves the buffer below.
    if (Socket->LastError() > 0) Post(QStringLiteral("Send Error: ") + SocketError());
    // Only what the socket took goes; the rest leaves first in the next cycle.
    if (sent >= 1) DataBufferTX.RemoveFront(static_cast<std::size_t>(sent));
  }
  const QByteArray received = Socket->ReadAll(false);
  if (!received.isEmpty()) {
    // Decoding each read as it arrives lets an escape at the end of one read apply to the first
    // byte of the next.
    DataBufferRX.Append(ChannelDecode(ByteBuffer::FromQByteArray(received)));
    OnNewData();
    MissedMessages = 0;
  } else {
    ++MissedMessages;
    co_await Sleep(kSilentReadMs);
  }
  // Ten empty reads in a row, each followed by 100 ms of sleep, make about 1 s of silence. The
  // equality fires once, because the state then leaves Connected. MissedMessages is reset when a
  // connection is made.
  if (MissedMessages == kSilentReads) {
    Post(QStringLiteral("BT socket was closed: ") + SocketError());
    ConnectionState = eConnState::Disconnected;
  }
}

void BTCL_LowLevelConnClass::run_CloseSocket() {
  Socket->Close();
  Post(QStringLiteral("BT Socket closed") + SocketError());
}

ByteBuffer BTCL_LowLevelConnClass::ChannelEncode(const ByteBuffer& bytes) {
  ByteBuffer out;
  for (std::size_t i = 0; i < bytes.Size(); ++i) {
    const std::uint8_t b = bytes[i];
    // Bytes 41 5C 24 become 41 5C 5C 5C 24.
    if (b == kEscape || b == kDollar) out.Append(kEscape);
    out.Append(b);
  }
  return out;
}

ByteBuffer BTCL_LowLevelConnClass::ChannelDecode(const ByteBuffer& bytes) {
  ByteBuffer out;
  for (std::size_t i = 0; i < bytes.Size(); ++i) {
    const std::uint8_t b = bytes[i];
    // The byte after an escape is taken as it is, even if it is another escape or "$".
    if (escapePending_) {
      escapePending_ = false;
      out.Append(b);
    } else if (b == kEscape) {
      // The escape itself is dropped; if it ends the read, the flag carries over to the next call.
      escapePending_ = true;
    } else {
      out.Append(b);
    }
  }
  return out;
}

// ---- BTCL_ConnClass ---------------------------------------------------------

void BTCL_ConnClass::QueueFrame(const ByteBuffer& message) {
  // Frames first, then stuffs. If EncodeFrame throws, nothing is appended and the count stays;
  // FrameCountTX counts queued frames, not sent ones.
  DataBufferTX.Append(ChannelEncode(EncodeFrame(message)));
  ++FrameCountTX;
}

void BTCL_ConnClass::OnConnect() {
  if (AssocWheelGauge) AssocWheelGauge->OnConnect();
}

// Hands the received buffer, the receive counter and the associated gauge to DeliverFrames after
// every read that brought bytes.
void BTCL_ConnClass::OnNewData() { DeliverFrames(DataBufferRX, FrameCountRX, AssocWheelGauge); }
