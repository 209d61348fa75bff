/*
 * Decodes in place through DecodeFrames; empty payloads are skipped without being counted, and the
 * rest are counted and handed to the gauge when one is set.
 */
#include "connections/FrameDelivery.h"

#include "gauge/FrameCodec.h"
#include "gauge/WheelGaugeClass.h"

void DeliverFrames(ByteBuffer& received, std::int64_t& frameCount, WheelGaugeClass* gauge) {
  DecodeFrames(received, [&](const ByteBuffer& payload) {
    if (payload.IsEmpty()) return;
    ++frameCount;
    if (gauge) gauge->OnMessageReceived(payload);
  });
}
