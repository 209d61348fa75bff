#pragma once

#include "platform/bluetooth/RfcommSocket.h"

#include <QBluetoothSocket>

#include <memory>

// The RFCOMM socket over QBluetoothSocket. Qt reports some failures (no
// adapter, for one) from inside the connect call, so the error signal is
// connected before anything is asked of the socket.
class QtRfcommSocket final : public IRfcommSocket {
 public:
  QtRfcommSocket();
  ~QtRfcommSocket() override;

  void Connect(const QString& address, int port, const QString& serviceClass, bool blocking) override;
  std::int64_t LastError() const override { return lastError_; }
  QString LastErrorMessage() const override { return lastErrorMessage_; }
  QByteArray ReadAll(bool peek) override;
  std::int64_t Send(const QByteArray& data) override;
  void Close() override;
  QString RemoteAddress() const override;

  // The failure code the socket reports for a Qt socket error.
  static std::int64_t ErrorCode(QBluetoothSocket::SocketError error);

 private:
  void SetError(std::int64_t code, const QString& message);
  void OnError(QBluetoothSocket::SocketError error);

  std::unique_ptr<QBluetoothSocket> socket_;
  std::int64_t lastError_ = kNoError;
  QString lastErrorMessage_;
};
