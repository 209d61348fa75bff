#pragma once

#include "gauge/FrameCodec.h"
#include "gauge/WheelGaugeClass.h"
#include "platform/ApplicationCore.h"
#include "RecordingDialogs.h"

#include "RecordingDataConnection.h"

#include <QString>
#include <QStringList>

// The log lines of one sender class, without their time stamps, for as long
// as the capture lives.
class LogCapture {
 public:
  LogCapture() {
    App().AttachLogSink([this](const QString& line) { lines_.append(line); });
  }
  ~LogCapture() { App().DetachLogSink(); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  QStringList Messages(const QString& senderClass) const {
    const QString marker = QStringLiteral(": ") + senderClass + QStringLiteral(": ");
    QStringList messages;
    for (const QString& line : lines_) {
      const qsizetype at = line.indexOf(marker);
      if (at >= 0) messages.append(line.mid(at + marker.size()));
    }
    return messages;
  }
  void Clear() { lines_.clear(); }

 private:
  QStringList lines_;
};

// The frames a gauge queues when its link comes up, in order.
inline ByteBuffer BasicInfoFrames() {
  WheelGaugeClass gauge(QStringLiteral("Reference"), WheelGaugeClass::eSide::Left);
  RecordingDataConnection conn;
  conn.Associate(&gauge);
  gauge.ConnectTo(&conn);
  gauge.OnConnect();
  ByteBuffer frames;
  for (const ByteBuffer& message : conn.Sent()) frames.Append(EncodeFrame(message));
  return frames;
}

// A message of the given size, for filling send buffers.
inline ByteBuffer MessageOfSize(std::size_t size, std::uint8_t id = 0x7F) {
  ByteBuffer message(size);
  if (size) message.SetUInt8Value(0, id);
  return message;
}
