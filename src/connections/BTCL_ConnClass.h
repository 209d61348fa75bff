#pragma once

#include "gauge/IDataConnection.h"
#include "platform/ByteBuffer.h"
#include "platform/CoThread.h"
#include "platform/bluetooth/RfcommSocket.h"

#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <memory>

class WheelGaugeClass;

// One classic Bluetooth link to one gauge over an RFCOMM socket, run by a
// cooperative worker from ConnectionOpen to ConnectionClose. The worker
// connects without blocking (a connect that cannot finish at once counts
// only once the gauge has sent something), exchanges stuffed frames, notices
// a silent gauge and tries again 5 s later, for as long as it runs. Its log
// lines reach the event loop through the thread's update queue.
class BTCL_LowLevelConnClass : public CoThread {
 public:
  static constexpr const char* kClassName = "BTCL_ConnClass";
  static constexpr int kPort = 1;
  static constexpr double kReconnectDelayS = 5.0;
  static constexpr int kConfirmReads = 100;   // 50 ms apart: about 5 s to confirm a connect
  static constexpr int kSilentReads = 10;     // 100 ms apart: about 1 s of silence is a loss
  static constexpr double kLinkUpDelayMs = 500.0;
  static const QString kServiceClass;

  // address: six colon-separated pairs of hexadecimal digits.
  explicit BTCL_LowLevelConnClass(const QString& address);
  ~BTCL_LowLevelConnClass() override;

  // Only when idle and the worker is not running: new empty buffers, worker
  // started, true. Otherwise a log line and false.
  virtual bool ConnectionOpen();
  // Stops the worker and closes the socket at once; returns without waiting.
  virtual void ConnectionClose();

  // "\" is doubled and "$" gets a "\" in front, so neither stands alone on
  // the line.
  static ByteBuffer ChannelEncode(const ByteBuffer& bytes);
  // The inverse; an escape split between two reads is kept for the next.
  ByteBuffer ChannelDecode(const ByteBuffer& bytes);

 protected:
  CoTask Run() override;
  void UserInterfaceUpdate(const QVariantMap& record) override;
  // Called on the worker after received bytes joined DataBufferRX.
  virtual void OnNewData() {}
  // Called on the worker 500 ms after the socket connected.
  virtual void OnConnect() {}

  eConnState ConnectionState = eConnState::Idle;
  ByteBuffer DataBufferRX;
  ByteBuffer DataBufferTX;
  bool RunFlag = false;
  std::unique_ptr<IRfcommSocket> Socket;
  QString Address;
  double ReconnectTimeS = 0.0;
  std::int64_t MissedMessages = 0;

 private:
  CoTask run_OpenSocket(bool& connected);
  CoTask Run_ExchangeData();
  void run_CloseSocket();
  void Post(const QString& message);
  QString SocketError() const;
  static double NowS();

  bool escapePending_ = false;
};

class BTCL_ConnClass : public BTCL_LowLevelConnClass, public IDataConnection {
 public:
  explicit BTCL_ConnClass(const QString& address) : BTCL_LowLevelConnClass(address) {}

  // Frames and stuffs the message and queues it for the worker, in any state;
  // IOException for a message of 0 or more than 255 bytes, which queues
  // nothing.
  void QueueFrame(const ByteBuffer& message) override;
  eConnState GetConnState() const override { return ConnectionState; }
  void Associate(WheelGaugeClass* gauge) override { AssocWheelGauge = gauge; }

  std::int64_t FramesQueued() const { return FrameCountTX; }
  std::int64_t FramesReceived() const { return FrameCountRX; }

 protected:
  void OnNewData() override;
  void OnConnect() override;

  std::int64_t FrameCountTX = 0;
  WheelGaugeClass* AssocWheelGauge = nullptr;  // the gauge system owns both
  std::int64_t FrameCountRX = 0;
};
