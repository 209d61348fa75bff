#pragma once

#include "gauge/IDataConnection.h"
#include "platform/ByteBuffer.h"

#include <vector>

// A transport for tests: records every message a gauge queues, feeds messages
// back to the gauge as a real transport would (flagged little-endian), and
// reports whatever link state the test sets.
class RecordingDataConnection : public IDataConnection {
 public:
  explicit RecordingDataConnection(eConnState state = eConnState::Connected) : state_(state) {}

  eConnState GetConnState() const override { return state_; }
  // Frames the message as the real links do, so a bad size raises as there.
  void QueueFrame(const ByteBuffer& message) override;
  void Associate(WheelGaugeClass* gauge) override { gauge_ = gauge; }

  void SetState(eConnState state) { state_ = state; }
  WheelGaugeClass* AssocWheelGauge() const { return gauge_; }

  // Hands one message to the associated gauge; nothing without one.
  void Feed(ByteBuffer message);
  // The link came up.
  void LinkUp();

  // Every message queued so far, in order, as copies.
  const std::vector<ByteBuffer>& Sent() const { return sent_; }
  void ClearSent() { sent_.clear(); }

 private:
  eConnState state_;
  WheelGaugeClass* gauge_ = nullptr;
  std::vector<ByteBuffer> sent_;
};
