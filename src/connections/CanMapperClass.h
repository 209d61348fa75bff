#pragma once

#include "gauge/IDataConnection.h"

#include <QtGlobal>

class CanConnClass;

// The transport of one wheel gauge behind the system's CAN adapter: passes
// the gauge's messages to the adapter with its wheel position, hands the
// messages of its position to the gauge, and tells the gauge's link state
// from the time of the last one.
class CanMapperClass : public IDataConnection {
 public:
  // Non-owning: the gauge system owns the adapter, the mappers and the gauges.
  CanMapperClass(CanConnClass* conn, qint64 position);

  // Connecting once more than 5 s have passed since the last message (which
  // also makes the next message a link-up), else the adapter's state.
  eConnState GetConnState() const override;
  // To the adapter with this position; IOException beyond 252 bytes.
  void QueueFrame(const ByteBuffer& message) override;
  void Associate(WheelGaugeClass* gauge) override { AssocWheelGauge = gauge; }

  // One gauge message of this position, from the adapter. The first after an
  // opening or after a noticed silence calls the gauge's OnConnect first.
  void OnMessageReceived(const ByteBuffer& message);
  // The adapter opened: the next message counts as the first.
  void OnConnectionOpened();

 protected:
  static constexpr double kSilenceSeconds = 5.0;

  qint64 Position;
  WheelGaugeClass* AssocWheelGauge = nullptr;
  CanConnClass* Conn;
  double LastMessage = 0.0;  // clock microseconds; 0 = none since the opening
  // Cleared by GetConnState when it notices a silence: asking for the state
  // is what turns a silence into a new link-up.
  mutable bool ConnectionOK = false;
};
