#pragma once

#include "platform/ByteBuffer.h"

#include <QSerialPort>

#include <functional>

// The serial link of the CAN adapter, whose traffic both ways is a stream of
// gauge frames: turns the received bytes into frame payloads and frames the
// payloads it sends. Created only by CanLowLevelConnClass.
class SerCommClass : public QSerialPort {
  Q_OBJECT
 public:
  using FrameReceivedDelegate = std::function<void(const ByteBuffer& payload)>;
  // Told once when the open port fails for good (the device went away).
  using PortLostDelegate = std::function<void(const QString& reason)>;

  SerCommClass();

  // Set before the port opens, so that every payload has a receiver.
  void SetFrameReceivedCallback(FrameReceivedDelegate callback) { FrameReceivedCallback = std::move(callback); }
  void SetPortLostCallback(PortLostDelegate callback) { PortLostCallback = std::move(callback); }

  // Frames one payload of 1 to 255 bytes and writes it in one write; any
  // other size raises IOException and writes nothing. A closed port takes
  // nothing.
  void SendFrame(const ByteBuffer& payload);

  // True while one of the port's own signal handlers runs: the port must
  // outlive that handler even when its owner has let it go.
  bool InHandler() const { return handlerDepth_ > 0; }

 private:
  // Bytes have arrived: decodes every complete frame and hands on each
  // non-empty payload, flagged little-endian, until the port is closed.
  void DataAvailable();
  void OnError(QSerialPort::SerialPortError error);

  ByteBuffer RXBuffer;
  FrameReceivedDelegate FrameReceivedCallback;
  PortLostDelegate PortLostCallback;
  int handlerDepth_ = 0;
};
