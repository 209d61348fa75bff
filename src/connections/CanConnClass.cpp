/*
 * Frames the adapter protocol on the serial link: each outgoing gauge message gets a three-byte
 * header (0x40, system identifier, position) and goes through SendFrame, and each received payload
 * is sorted by its first byte into a version reply or a CAN message for one of the four mappers.
 * An opening resets the mappers, starts the heartbeat timer and sends the version request; closing
 * or losing the port destroys the timer.
 */
#include "connections/CanConnClass.h"

#include "connections/CanMapperClass.h"
#include "platform/Exceptions.h"

#include <algorithm>

namespace {
constexpr std::uint8_t kHeartbeat = 0x01;
constexpr std::uint8_t kVersion = 0x02;
constexpr std::uint8_t kCanMessage = 0x40;
constexpr std::size_t kCanHeader = 3;
constexpr std::size_t kVersionReplySize = 4;
// 252 bytes, so a full gauge message plus the header is 255 bytes, the largest payload SendFrame
// accepts.
constexpr std::size_t kMaxGaugeMessage = 255 - kCanHeader;
}  // namespace

CanConnClass::CanConnClass(const QString& port, std::uint8_t systemID)
    : CanLowLevelConnClass(port), SystemID(systemID) {}

CanConnClass::~CanConnClass() = default;

bool CanConnClass::ConnectionOpen() {
  if (!CanLowLevelConnClass::ConnectionOpen()) return false;
  for (CanMapperClass* mapper : Mappers) {
    // Reset before any traffic, so the first message of this opening counts as a link-up for each
    // gauge.
    if (mapper) mapper->OnConnectionOpened();
  }
  HeartbeatTimer = std::make_unique<QTimer>();
  HeartbeatTimer->setInterval(kHeartbeatIntervalMs);
  // The timer itself is the connection's context, so resetting it in StopHeartbeat also removes
  // this lambda.
  QObject::connect(HeartbeatTimer.get(), &QTimer::timeout, HeartbeatTimer.get(), [this] { PerformAction(); });
  HeartbeatTimer->start();
  ReadVersion();
  return true;
}

void CanConnClass::ConnectionClose() {
  StopHeartbeat();
  CanLowLevelConnClass::ConnectionClose();
}

void CanConnClass::OnPortLost(const QString& reason) {
  StopHeartbeat();
  CanLowLevelConnClass::OnPortLost(reason);
}

void CanConnClass::StopHeartbeat() { HeartbeatTimer.reset(); }

void CanConnClass::AddMessageListener(CanMapperClass* mapper, qint64 position) {
  if (position < 0 || position > 3) return;
  Mappers[static_cast<std::size_t>(position)] = mapper;
}

void CanConnClass::QueueFrame(const ByteBuffer& frame, qint64 position) {
  ++FrameCountTX;
  if (frame.IsEmpty() || frame.Size() > kMaxGaugeMessage) throw IOException();
  ByteBuffer payload(kCanHeader + frame.Size());
  std::uint8_t* out = payload.Data();
  out[0] = kCanMessage;
  out[1] = SystemID;
  // Only the low 8 bits go out; positions 0 to 3 pass unchanged.
  out[2] = static_cast<std::uint8_t>(position & 0xFF);
  std::copy_n(frame.Data(), frame.Size(), out + kCanHeader);
  SendFrame(payload);
}

void CanConnClass::SendHeartbeat() { SendFrame(ByteBuffer{kHeartbeat}); }

void CanConnClass::ReadVersion() {
  VersionRead = false;
  SendFrame(ByteBuffer{kVersion});
}

void CanConnClass::OnNewData(const ByteBuffer& payload) {
  if (payload.IsEmpty()) return;
  ++FrameCountRX;
  switch (payload[0]) {
    case kVersion:
      OnVersionReply(payload);
      break;
    case kCanMessage:
      OnCanMessage(payload);
      break;
    default:
      break;
  }
}

// The first reply after a request draws one more request, so each opening
// asks twice and the fields hold the last reply. A reply too short to carry
// the three numbers is no reply.
void CanConnClass::OnVersionReply(const ByteBuffer& payload) {
  if (payload.Size() < kVersionReplySize) return;
  // ReadVersion clears VersionRead, so the flag must be set after the call; the second reply then
  // finds it true and asks no more.
  if (!VersionRead) ReadVersion();
  VersionRead = true;
  VersionMajor = payload[1];
  VersionMinor = payload[2];
  VersionBug = payload[3];
}

// A CAN message without a gauge message behind its header carries nothing
// for a gauge.
void CanConnClass::OnCanMessage(const ByteBuffer& payload) {
  if (payload.Size() <= kCanHeader || payload[1] != SystemID) return;
  const std::uint8_t position = payload[2];
  // The bound check keeps the index inside the four-entry array; a position with no mapper drops
  // the message.
  if (position > 3 || !Mappers[position]) return;
  ByteBuffer message = payload.Mid(kCanHeader, payload.Size() - kCanHeader);
  message.LittleEndian = true;
  Mappers[position]->OnMessageReceived(message);
}
