#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

// An RFCOMM socket for the classic Bluetooth link. Nothing blocks: a connect
// that cannot finish at once answers kWouldBlock in LastError and goes on in
// the background; reads return what has arrived. The socket makes progress
// only while the event loop runs, so its user sleeps between polls.
class IRfcommSocket {
 public:
  static constexpr std::int64_t kNoError = 0;
  static constexpr std::int64_t kWouldBlock = 10035;

  virtual ~IRfcommSocket() = default;
  // address: six colon-separated pairs of hexadecimal digits; serviceClass in
  // braces. Only a non-blocking connect is offered: blocking must be false.
  virtual void Connect(const QString& address, int port, const QString& serviceClass, bool blocking) = 0;
  // 0 after success, kWouldBlock while an operation is under way, else a
  // failure code.
  virtual std::int64_t LastError() const = 0;
  virtual QString LastErrorMessage() const = 0;
  // The bytes that have arrived (empty when none); with peek false they are
  // taken out of the socket.
  virtual QByteArray ReadAll(bool peek) = 0;
  // The number of bytes taken; below 1 when none were.
  virtual std::int64_t Send(const QByteArray& data) = 0;
  virtual void Close() = 0;
  virtual QString RemoteAddress() const = 0;
};

using RfcommSocketFactory = std::function<std::unique_ptr<IRfcommSocket>()>;

// A new socket from the installed factory: QBluetoothSocket unless a test
// installed another.
std::unique_ptr<IRfcommSocket> NewRfcommSocket();
// Installs a factory; an empty one restores the Qt socket.
void SetRfcommSocketFactory(RfcommSocketFactory factory);
