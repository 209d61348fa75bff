#include "SimCanAdapter.h"

#include "gauge/FrameCodec.h"

#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {
constexpr std::uint8_t kHeartbeat = 0x01;
constexpr std::uint8_t kVersion = 0x02;
constexpr std::uint8_t kCanMessage = 0x40;
constexpr std::size_t kCanHeader = 3;
// What a program that stopped reading may leave queued before bytes are lost,
// as they would be on a real line.
constexpr std::size_t kPendingLimit = 64 * 1024;
constexpr double kHostAliveMs = 1500.0;
}  // namespace

SimCanAdapter::SimCanAdapter(std::uint8_t systemId, QObject* parent) : QObject(parent), systemId_(systemId) {
  for (std::size_t pos = 0; pos < gauges_.size(); ++pos) {
    gauges_[pos] = std::make_unique<SimGauge>();
    gauges_[pos]->SetSender([this, pos](const ByteBuffer& message) {
      SendGaugeMessage(static_cast<int>(pos), message);
    });
  }
  connect(&aliveTimer_, &QTimer::timeout, this, &SimCanAdapter::CheckHostAlive);
}

SimCanAdapter::~SimCanAdapter() {
  Vanish();
  CloseSlave();
}

bool SimCanAdapter::Open() {
  if (IsOpen()) return true;
  CloseSlave();
  char name[128] = {};
  if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0) {
    master_ = slave_ = -1;
    return false;
  }
  // The slave stays open here so that the master keeps working while the
  // program has the port closed; raw, so nothing is echoed or translated
  // before the program sets its own line settings.
  termios raw{};
  if (::tcgetattr(slave_, &raw) == 0) {
    ::cfmakeraw(&raw);
    ::tcsetattr(slave_, TCSANOW, &raw);
  }
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  portName_ = QString::fromLocal8Bit(name);
  readNotifier_ = std::make_unique<QSocketNotifier>(master_, QSocketNotifier::Read);
  connect(readNotifier_.get(), &QSocketNotifier::activated, this, &SimCanAdapter::OnReadable);
  writeNotifier_ = std::make_unique<QSocketNotifier>(master_, QSocketNotifier::Write);
  writeNotifier_->setEnabled(false);
  connect(writeNotifier_.get(), &QSocketNotifier::activated, this, &SimCanAdapter::OnWritable);
  return true;
}

// Closing the master hangs up every holder of the slave. The slave held here
// closes only with the adapter: until then the terminal's number is not given
// to a new one, whose opener would find the serial port lock of a program
// that has not yet noticed the loss of this one.
void SimCanAdapter::Vanish() {
  StopStreaming();
  aliveTimer_.stop();
  readNotifier_.reset();
  writeNotifier_.reset();
  if (master_ >= 0) ::close(master_);
  master_ = -1;
  pending_.Clear();
  rx_.Clear();
}

void SimCanAdapter::CloseSlave() {
  if (slave_ >= 0) ::close(slave_);
  slave_ = -1;
}

void SimCanAdapter::StartStreaming(int intervalMs) {
  for (auto& gauge : gauges_) gauge->StartStreaming(intervalMs);
}

void SimCanAdapter::StopStreaming() {
  for (auto& gauge : gauges_) gauge->StopStreaming();
}

void SimCanAdapter::StreamWhileHostAlive(int intervalMs) {
  aliveIntervalMs_ = intervalMs;
  aliveTimer_.start(250);
}

void SimCanAdapter::CheckHostAlive() {
  const bool alive = !heartbeats_.empty() && NowMs() - heartbeats_.back() <= kHostAliveMs;
  const bool streaming = gauges_[0]->IsStreaming();
  if (alive && !streaming) {
    StartStreaming(aliveIntervalMs_);
  } else if (!alive && streaming) {
    StopStreaming();
    pending_.Clear();
    if (slave_ >= 0) ::tcflush(slave_, TCIFLUSH);
  }
}

double SimCanAdapter::NowMs() const {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - created_).count();
}

void SimCanAdapter::OnReadable() {
  std::uint8_t chunk[4096];
  for (;;) {
    const ssize_t n = ::read(master_, chunk, sizeof chunk);
    if (n > 0) {
      received_.Append(chunk, static_cast<std::size_t>(n));
      rx_.Append(chunk, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    break;  // EAGAIN: all read. Nothing else happens while this side holds the slave.
  }
  DecodeFrames(rx_, [this](const ByteBuffer& payload) { OnPayload(payload); });
}

void SimCanAdapter::OnPayload(const ByteBuffer& payload) {
  payloads_.push_back(payload);
  emit PayloadReceived(payload);
  switch (payload[0]) {
    case kHeartbeat:
      heartbeats_.push_back(NowMs());
      if (answerHeartbeat_) SendPayload({kHeartbeat});
      return;
    case kVersion:
      versionRequests_.push_back(NowMs());
      SendPayload({kVersion, version_[0], version_[1], version_[2]});
      return;
    case kCanMessage:
      break;
    default:
      return;
  }
  const std::uint8_t position = payload[2];
  if (payload.Size() <= kCanHeader || payload[1] != systemId_ || position > 3) {
    unrouted_.push_back(payload);
    return;
  }
  const ByteBuffer message = payload.Mid(kCanHeader, payload.Size() - kCanHeader);
  gaugeMessages_[position].push_back(message);
  gauges_[position]->OnCommand(message);
}

void SimCanAdapter::SendGaugeMessage(int position, const ByteBuffer& message) {
  SendGaugeMessage(systemId_, position, message);
}

void SimCanAdapter::SendGaugeMessage(std::uint8_t systemId, int position, const ByteBuffer& message) {
  ByteBuffer payload{kCanMessage, systemId, static_cast<std::uint8_t>(position)};
  payload.Append(message);
  SendPayload(payload);
}

void SimCanAdapter::SendPayload(const ByteBuffer& payload) {
  if (output_ == Output::Silent || payload.IsEmpty() || payload.Size() > 255) return;
  ByteBuffer frame = EncodeFrame(payload);
  if (output_ == Output::Damaged) {
    const std::size_t spoilt = (damagedCount_++ % 2 == 0) ? frame.Size() - 2 : frame.Size() - 1;
    frame.Data()[spoilt] ^= 0x5A;
  }
  Write(frame);
}

void SimCanAdapter::SendRaw(const ByteBuffer& bytes) { Write(bytes); }

void SimCanAdapter::Write(const ByteBuffer& bytes) {
  if (!IsOpen()) return;
  if (!pending_.IsEmpty()) {
    if (pending_.Size() + bytes.Size() <= kPendingLimit) pending_.Append(bytes);
    return;
  }
  const ssize_t n = ::write(master_, bytes.Data(), bytes.Size());
  const std::size_t written = n > 0 ? static_cast<std::size_t>(n) : 0;
  if (written < bytes.Size()) {
    pending_ = bytes.Mid(written, bytes.Size() - written);
    writeNotifier_->setEnabled(true);
  }
}

void SimCanAdapter::OnWritable() {
  const ssize_t n = ::write(master_, pending_.Data(), pending_.Size());
  if (n > 0) pending_.RemoveFront(static_cast<std::size_t>(n));
  if (pending_.IsEmpty()) writeNotifier_->setEnabled(false);
}

void SimCanAdapter::ClearRecord() {
  heartbeats_.clear();
  versionRequests_.clear();
  for (auto& messages : gaugeMessages_) messages.clear();
  unrouted_.clear();
  payloads_.clear();
  received_.Clear();
}
