/*
 * Wraps a QBluetoothSocket as the link's RFCOMM socket, turning Qt's asynchronous outcomes into a
 * last-error code and message that the caller polls. Connect only starts the connect and reports
 * kWouldBlock; the connected or errorOccurred signal later sets no error or the mapped code. A
 * process-wide factory lets another socket implementation be installed instead of this one.
 */
#include "platform/bluetooth/QtRfcommSocket.h"

#include <QBluetoothAddress>
#include <QBluetoothLocalDevice>

namespace {
// Codes in the numbering the link's log lines have always shown (Winsock's).
constexpr std::int64_t kNetworkDown = 10050;
constexpr std::int64_t kConnectionReset = 10054;
constexpr std::int64_t kNotConnected = 10057;
constexpr std::int64_t kHostDown = 10064;
constexpr std::int64_t kAccessDenied = 10013;
constexpr std::int64_t kInvalidArgument = 10022;
constexpr std::int64_t kProtocolNotSupported = 10043;
constexpr std::int64_t kOperationNotSupported = 10045;
constexpr std::int64_t kServiceNotFound = 10108;
constexpr std::int64_t kUnknown = 10000;
}  // namespace

// Function-local static built on first use; while it is empty, the Qt socket is used.
RfcommSocketFactory& InstalledRfcommFactory() {
  static RfcommSocketFactory factory;
  return factory;
}

std::unique_ptr<IRfcommSocket> NewRfcommSocket() {
  if (const RfcommSocketFactory& factory = InstalledRfcommFactory()) return factory();
  return std::make_unique<QtRfcommSocket>();
}

void SetRfcommSocketFactory(RfcommSocketFactory factory) { InstalledRfcommFactory() = std::move(factory); }

// Both connections use the socket as their context, so they end when the socket goes.
QtRfcommSocket::QtRfcommSocket() : socket_(std::make_unique<QBluetoothSocket>(QBluetoothServiceInfo::RfcommProtocol)) {
  QObject::connect(socket_.get(), &QBluetoothSocket::errorOccurred, socket_.get(),
                   [this](QBluetoothSocket::SocketError error) { OnError(error); });
  QObject::connect(socket_.get(), &QBluetoothSocket::connected, socket_.get(),
                   [this] { SetError(kNoError, QString()); });
}

QtRfcommSocket::~QtRfcommSocket() {
  // No signal may reach this object while the socket goes.
  QObject::disconnect(socket_.get(), nullptr, nullptr, nullptr);
  socket_->abort();
}

// Qt errors not listed map to kUnknown.
std::int64_t QtRfcommSocket::ErrorCode(QBluetoothSocket::SocketError error) {
  switch (error) {
    case QBluetoothSocket::SocketError::NoSocketError: return kNoError;
    case QBluetoothSocket::SocketError::RemoteHostClosedError: return kConnectionReset;
    case QBluetoothSocket::SocketError::HostNotFoundError: return kHostDown;
    case QBluetoothSocket::SocketError::ServiceNotFoundError: return kServiceNotFound;
    case QBluetoothSocket::SocketError::NetworkError: return kNetworkDown;
    case QBluetoothSocket::SocketError::UnsupportedProtocolError: return kProtocolNotSupported;
    case QBluetoothSocket::SocketError::OperationError: return kOperationNotSupported;
    case QBluetoothSocket::SocketError::MissingPermissionsError: return kAccessDenied;
    default: return kUnknown;
  }
}

void QtRfcommSocket::SetError(std::int64_t code, const QString& message) {
  lastError_ = code;
  lastErrorMessage_ = message;
}

void QtRfcommSocket::OnError(QBluetoothSocket::SocketError error) {
  SetError(ErrorCode(error), socket_->errorString());
}

// Only non-blocking connects to a parsable address on channel 1 to 30 are attempted; anything else
// sets kInvalidArgument without touching the socket. No local adapter gives kNetworkDown.
void QtRfcommSocket::Connect(const QString& address, int port, const QString& serviceClass, bool blocking) {
  const QBluetoothAddress remote(address);
  if (blocking || remote.isNull() || port < 1 || port > 30) {
    SetError(kInvalidArgument, QStringLiteral("Invalid argument."));
    return;
  }
  if (QBluetoothLocalDevice::allDevices().isEmpty()) {
    SetError(kNetworkDown, QStringLiteral("No Bluetooth adapter."));
    return;
  }
  // The channel is fixed; the service class only names what we expect there.
  Q_UNUSED(serviceClass);
  // Set before the call so that an errorOccurred emitted inside connectToService overwrites it,
  // which the next check detects.
  SetError(kWouldBlock, QStringLiteral("Connecting."));
  socket_->connectToService(remote, static_cast<quint16>(port));
  if (lastError_ != kWouldBlock) return;  // failed inside the call
  // A connect that completes inside the call clears the pending state at once.
  if (socket_->state() == QBluetoothSocket::SocketState::ConnectedState) SetError(kNoError, QString());
}

QByteArray QtRfcommSocket::ReadAll(bool peek) {
  // The link polls while a connect is under way and after a loss; a socket
  // that is not open has nothing, and Qt would warn at every poll.
  if (!socket_->isOpen()) return {};
  // Peek leaves the bytes for a later read.
  if (peek) return socket_->peek(socket_->bytesAvailable());
  return socket_->readAll();
}

// Returns the byte count handed to the socket, and clears the error on success. When not
// connected, or when the write fails, it returns 0 and sets the matching error.
std::int64_t QtRfcommSocket::Send(const QByteArray& data) {
  if (socket_->state() != QBluetoothSocket::SocketState::ConnectedState) {
    SetError(kNotConnected, QStringLiteral("Socket is not connected."));
    return 0;
  }
  const qint64 written = socket_->write(data);
  if (written < 0) {
    SetError(ErrorCode(socket_->error()), socket_->errorString());
    return 0;
  }
  SetError(kNoError, QString());
  return written;
}

void QtRfcommSocket::Close() {
  socket_->close();
}

QString QtRfcommSocket::RemoteAddress() const { return socket_->peerAddress().toString(); }
