/*
 * Queued messages are recorded unframed, and fed messages are flagged little-endian before they
 * reach the associated gauge.
 */
#include "RecordingDataConnection.h"

#include "gauge/FrameCodec.h"
#include "gauge/WheelGaugeClass.h"

void RecordingDataConnection::QueueFrame(const ByteBuffer& message) {
  EncodeFrame(message);
  sent_.push_back(message);
}

void RecordingDataConnection::Feed(ByteBuffer message) {
  if (!gauge_) return;
  message.LittleEndian = true;
  gauge_->OnMessageReceived(message);
}

void RecordingDataConnection::LinkUp() {
  if (gauge_) gauge_->OnConnect();
}
