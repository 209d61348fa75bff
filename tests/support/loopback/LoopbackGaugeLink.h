#pragma once

#include "SimGauge.h"
#include "gauge/IDataConnection.h"
#include "platform/ByteBuffer.h"

#include <vector>

// A transport with a simulated gauge at its far end. Every message a gauge
// queues is framed and unframed by the real frame codec on its way to the
// SimGauge, and every message the SimGauge sends comes back the same way to
// the associated gauge's OnMessageReceived. The SimGauge answers through the
// event loop, so a test lets posted events run to receive the answers.
//
// The link state is the test's: while it is not Connected, messages are still
// taken from the gauge (and listed in Queued) but lost in both directions.
class LoopbackGaugeLink : public IDataConnection {
 public:
  explicit LoopbackGaugeLink(eConnState state = eConnState::Connected);

  eConnState GetConnState() const override { return state_; }
  void QueueFrame(const ByteBuffer& message) override;
  void Associate(WheelGaugeClass* gauge) override { gauge_ = gauge; }

  void SetState(eConnState state) { state_ = state; }
  SimGauge& Sim() { return sim_; }
  const SimGauge& Sim() const { return sim_; }
  // Every message the gauge handed to the link, delivered or lost.
  const std::vector<ByteBuffer>& Queued() const { return queued_; }

 private:
  void FromGauge(const ByteBuffer& message);

  eConnState state_;
  WheelGaugeClass* gauge_ = nullptr;
  SimGauge sim_;
  ByteBuffer toGauge_;
  ByteBuffer toHost_;
  std::vector<ByteBuffer> queued_;
};
