/*
 * Sits between one wheel gauge and the shared adapter: outgoing messages carry this mapper's
 * position, and incoming ones refresh a timestamp that GetConnState compares with the 5 s limit.
 */
#include "connections/CanMapperClass.h"

#include "connections/CanConnClass.h"
#include "gauge/WheelGaugeClass.h"
#include "platform/Clock.h"

CanMapperClass::CanMapperClass(CanConnClass* conn, qint64 position) : Position(position), Conn(conn) {}

eConnState CanMapperClass::GetConnState() const {
  // Example: a last message 7,000,000 µs ago gives 7 s, over 5; with LastMessage 0 the whole clock
  // reading counts.
  if ((Microseconds() - LastMessage) / 1.0e6 > kSilenceSeconds) {
    ConnectionOK = false;
    return eConnState::Connecting;
  }
  return Conn ? Conn->GetConnState() : eConnState::Disconnected;
}

void CanMapperClass::QueueFrame(const ByteBuffer& message) {
  if (Conn) Conn->QueueFrame(message, Position);
}

void CanMapperClass::OnMessageReceived(const ByteBuffer& message) {
  // Without a gauge the message is dropped and the timestamp stays old.
  if (!AssocWheelGauge) return;
  LastMessage = Microseconds();
  if (!ConnectionOK) {
    ConnectionOK = true;
    AssocWheelGauge->OnConnect();
  }
  AssocWheelGauge->OnMessageReceived(message);
}

void CanMapperClass::OnConnectionOpened() {
  LastMessage = 0.0;
  ConnectionOK = false;
}
