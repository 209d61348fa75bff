/*
 * Carries messages both ways between a gauge and its SimGauge through the real frame codec. It
 * records every message the gauge queues and drops traffic in either direction while the state is
 * not Connected.
 */
#include "LoopbackGaugeLink.h"

#include "gauge/FrameCodec.h"
#include "gauge/WheelGaugeClass.h"

LoopbackGaugeLink::LoopbackGaugeLink(eConnState state) : state_(state) {
  sim_.SetSender([this](const ByteBuffer& message) { FromGauge(message); });
}

void LoopbackGaugeLink::QueueFrame(const ByteBuffer& message) {
  // Encoding comes before recording, so a message that cannot be framed raises without being
  // listed in Queued.
  const ByteBuffer frame = EncodeFrame(message);  // a bad size raises as on the real links
  queued_.push_back(message);
  if (state_ != eConnState::Connected) return;
  toGauge_.Append(frame);
  DecodeFrames(toGauge_, [this](const ByteBuffer& payload) { sim_.OnCommand(payload); });
}

void LoopbackGaugeLink::FromGauge(const ByteBuffer& message) {
  if (state_ != eConnState::Connected) return;
  toHost_.Append(EncodeFrame(message));
  DecodeFrames(toHost_, [this](const ByteBuffer& payload) {
    // Nothing reaches a gauge while none is associated, and empty payloads are dropped.
    if (gauge_ && !payload.IsEmpty()) gauge_->OnMessageReceived(payload);
  });
}
