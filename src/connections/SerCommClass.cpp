#include "connections/SerCommClass.h"

#include "gauge/FrameCodec.h"

namespace {
// Marks the port as busy for as long as one of its handlers runs.
class HandlerScope {
 public:
  explicit HandlerScope(int& depth) : depth_(depth) { ++depth_; }
  ~HandlerScope() { --depth_; }
  HandlerScope(const HandlerScope&) = delete;
  HandlerScope& operator=(const HandlerScope&) = delete;

 private:
  int& depth_;
};
}  // namespace

SerCommClass::SerCommClass() {
  connect(this, &QSerialPort::readyRead, this, &SerCommClass::DataAvailable);
  connect(this, &QSerialPort::errorOccurred, this, &SerCommClass::OnError);
}

void SerCommClass::SendFrame(const ByteBuffer& payload) {
  const ByteBuffer frame = EncodeFrame(payload);
  if (!isOpen()) return;
  write(reinterpret_cast<const char*>(frame.Data()), static_cast<qint64>(frame.Size()));
}

void SerCommClass::DataAvailable() {
  const QByteArray bytes = readAll();
  if (bytes.isEmpty()) return;
  const HandlerScope scope(handlerDepth_);
  RXBuffer.Append(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size()));
  // A receiver may close the link; what is left then belongs to no one.
  DecodeFrames(RXBuffer, [this](const ByteBuffer& payload) {
    if (!payload.IsEmpty() && isOpen() && FrameReceivedCallback) FrameReceivedCallback(payload);
  });
}

// A vanished device (an unplugged adapter; on a pseudo-terminal a closed
// master) reports its error again at every turn of the event loop until the
// port is closed, so the port is closed here, once, and the owner told.
void SerCommClass::OnError(QSerialPort::SerialPortError error) {
  const bool lost = error == QSerialPort::ResourceError || error == QSerialPort::ReadError ||
                    error == QSerialPort::WriteError;
  if (!lost || !isOpen()) return;
  const HandlerScope scope(handlerDepth_);
  const QString reason = errorString();
  close();
  if (PortLostCallback) PortLostCallback(reason);
}
