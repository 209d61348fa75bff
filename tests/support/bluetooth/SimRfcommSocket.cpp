/*
 * Simulates classic Bluetooth RFCOMM links for tests. SimRfcommNetwork publishes itself through a
 * file-level pointer and installs a factory that makes SimRfcommSocket objects, while each
 * SimClassicGauge registers under its upper-cased address. A socket's Connect finds the gauge and
 * gets a shared SimRfcommChannel from Accept, which the gauge keeps only as a weak reference. Host
 * sends go through Take, which unstuffs and decodes frames for the SimGauge; the gauge's replies
 * are framed, stuffed and queued on the channel until ReadAll drains them. The network must exist
 * before any gauge or socket is made, since their constructors go through that pointer.
 */
#include "SimRfcommSocket.h"

#include "gauge/FrameCodec.h"

#include <algorithm>

namespace {

constexpr std::uint8_t kEscape = 0x5C;
constexpr std::uint8_t kDollar = 0x24;
constexpr std::int64_t kNotConnected = 10057;

// Puts kEscape before every kEscape or kDollar byte, which Take strips again: bytes 41 5C become
// 41 5C 5C.
QByteArray Stuff(const ByteBuffer& bytes) {
  QByteArray out;
  for (std::size_t i = 0; i < bytes.Size(); ++i) {
    if (bytes[i] == kEscape || bytes[i] == kDollar) out.append(static_cast<char>(kEscape));
    out.append(static_cast<char>(bytes[i]));
  }
  return out;
}

// Set only while a SimRfcommNetwork lives, and null otherwise.
SimRfcommNetwork* network = nullptr;

}  // namespace

// What one connection carries towards the host.
struct SimRfcommChannel {
  // ReadAll returns these bytes and clears them unless it only peeks.
  QByteArray toHost;
  bool open = true;
  bool dropped = false;
  bool established = false;  // a background connect has finished
};

// ---- Gauge --------------------------------------------------------------------

SimClassicGauge::SimClassicGauge(QString address) : address_(std::move(address)) {
  // Every message the SimGauge sends goes through SendMessage, so it reaches the host framed and
  // stuffed.
  gauge_.SetSender([this](const ByteBuffer& message) { SendMessage(message); });
  if (network) network->Add(*this);
}

SimClassicGauge::~SimClassicGauge() {
  if (network) network->Remove(*this);
}

bool SimClassicGauge::IsConnected() const {
  // current_ is weak, so once the socket lets go of its channel the gauge counts as disconnected.
  auto channel = current_.lock();
  return channel && channel->open && !channel->dropped;
}

std::shared_ptr<SimRfcommChannel> SimClassicGauge::Accept() {
  auto channel = std::make_shared<SimRfcommChannel>();
  // Outside AtOnce the channel becomes established when ReadAll first finds bytes on it.
  channel->established = mode_ == ConnectMode::AtOnce;
  // A later Accept replaces this, and the earlier channel gets no more bytes from SendRaw.
  current_ = channel;
  ++connects_;
  return channel;
}

void SimClassicGauge::SendRaw(const QByteArray& bytes) {
  // Without an open, undropped channel the bytes are discarded, not kept for later.
  if (auto channel = current_.lock(); channel && channel->open && !channel->dropped) channel->toHost.append(bytes);
}

void SimClassicGauge::SendMessage(const ByteBuffer& message) { SendRaw(Stuff(EncodeFrame(message))); }

void SimClassicGauge::Drop() {
  if (auto channel = current_.lock()) channel->dropped = true;
}

std::int64_t SimClassicGauge::Take(SimRfcommChannel& channel, const QByteArray& data) {
  // With sendLimit_ 3 and 10 bytes, n is 3 and the caller must send the other 7 again; 0 means no
  // limit.
  const qsizetype n = sendLimit_ ? std::min<qsizetype>(data.size(), static_cast<qsizetype>(sendLimit_)) : data.size();
  // Reported as taken, but neither recorded in Line nor decoded.
  if (channel.dropped) return n;  // gone into the air
  line_.append(data.left(n));
  // escape_ lasts across calls, so an escape ending one send applies to the first byte of the
  // next; an escaped kEscape is kept as data.
  for (qsizetype i = 0; i < n; ++i) {
    const auto b = static_cast<std::uint8_t>(data[i]);
    if (!escape_ && b == kEscape) {
      escape_ = true;
      continue;
    }
    escape_ = false;
    received_.Append(b);
  }
  // Complete frames are consumed here, and a partial frame waits in received_ for the next Take.
  DecodeFrames(received_, [this](const ByteBuffer& payload) { gauge_.OnCommand(payload); });
  return n;
}

// ---- Socket -------------------------------------------------------------------

class SimRfcommSocket final : public IRfcommSocket {
 public:
  // Dereferences network without a check, so sockets can only be made while a network exists.
  SimRfcommSocket() { ++network->SocketsAlive; }
  ~SimRfcommSocket() override {
    if (network) --network->SocketsAlive;
  }

  void Connect(const QString& address, int port, const QString& serviceClass, bool blocking) override {
    network->ConnectCalls.push_back({address, port, serviceClass, blocking});
    gaugeAddress_ = address;
    SimClassicGauge* gauge = network->Find(address);
    // channel_ stays unset, so later sends fail with kNotConnected and reads return nothing.
    if (!gauge) {
      // Nobody answers: the connect goes on until the host gives up.
      Fail(IRfcommSocket::kWouldBlock, QStringLiteral("Operation would block."));
      return;
    }
    if (gauge->Mode() == SimClassicGauge::ConnectMode::Refuse) {
      Fail(SimClassicGauge::kRefused, QStringLiteral("Connection refused."));
      return;
    }
    channel_ = gauge->Accept();
    if (channel_->established) {
      Fail(kNoError, QString());
    } else {
      Fail(kWouldBlock, QStringLiteral("Operation would block."));
    }
  }
  std::int64_t LastError() const override { return error_; }
  QString LastErrorMessage() const override { return message_; }
  QByteArray ReadAll(bool peek) override {
    if (!channel_ || !channel_->open) return {};
    const QByteArray bytes = channel_->toHost;
    if (!bytes.isEmpty()) channel_->established = true;
    if (!peek) channel_->toHost.clear();
    return bytes;
  }
  std::int64_t Send(const QByteArray& data) override {
    // The gauge is looked up again, so one destroyed since Connect counts as not connected.
    SimClassicGauge* gauge = network ? network->Find(gaugeAddress_) : nullptr;
    if (!channel_ || !channel_->open || !gauge) {
      Fail(kNotConnected, QStringLiteral("Socket is not connected."));
      return 0;
    }
    // Checked before Take, so a failed send leaves nothing in Line.
    if (gauge->SendFails()) {
      Fail(SimClassicGauge::kReset, QStringLiteral("Connection reset by peer."));
      return 0;
    }
    Fail(kNoError, QString());
    return gauge->Take(*channel_, data);
  }
  void Close() override {
    // Only the first Close counts in the gauge's Closes(); later ones just clear the error.
    if (channel_ && channel_->open) {
      channel_->open = false;
      if (SimClassicGauge* gauge = network ? network->Find(gaugeAddress_) : nullptr) gauge->OnClose();
    }
    Fail(kNoError, QString());
  }
  QString RemoteAddress() const override { return channel_ ? gaugeAddress_ : QString(); }

 private:
  void Fail(std::int64_t error, const QString& message) {
    error_ = error;
    message_ = message;
  }

  QString gaugeAddress_;
  std::shared_ptr<SimRfcommChannel> channel_;
  std::int64_t error_ = kNoError;
  QString message_;
};

// ---- Network ------------------------------------------------------------------

SimRfcommNetwork::SimRfcommNetwork() {
  network = this;
  SetRfcommSocketFactory([] { return std::make_unique<SimRfcommSocket>(); });
}

SimRfcommNetwork::~SimRfcommNetwork() {
  // The factory is removed before the pointer, so no new socket is made against a missing network.
  SetRfcommSocketFactory(nullptr);
  network = nullptr;
}

SimClassicGauge* SimRfcommNetwork::Find(const QString& address) const {
  // Keys are upper-cased as in Add and Remove, so lookups ignore letter case.
  auto it = gauges_.find(address.toUpper());
  return it == gauges_.end() ? nullptr : it->second;
}
