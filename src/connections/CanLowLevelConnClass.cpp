/*
 * Owns the adapter's serial port. Opening creates a fresh SerCommClass whose frame and loss
 * callbacks lead back into this object. Releasing a port parks it instead of destroying it while
 * one of its own handlers is still running.
 */
#include "connections/CanLowLevelConnClass.h"

#include "connections/SerCommClass.h"
#include "platform/ApplicationCore.h"
#include "platform/Exceptions.h"

CanLowLevelConnClass::CanLowLevelConnClass(const QString& port) : Port(port) {}

CanLowLevelConnClass::~CanLowLevelConnClass() = default;

bool CanLowLevelConnClass::ConnectionOpen() {
  ConnState = eConnState::Connecting;
  const bool opened = OpenSerialPort(Port);
  ConnState = opened ? eConnState::Connected : eConnState::Failed;
  return opened;
}

void CanLowLevelConnClass::ConnectionClose() {
  ReleasePort();
  ConnState = eConnState::Disconnected;
}

bool CanLowLevelConnClass::OpenSerialPort(const QString& port) {
  ReleasePort();
  // Ports parked earlier are destroyed here once their handler has returned.
  std::erase_if(closedComms_, [](const std::unique_ptr<SerCommClass>& closed) { return !closed->InHandler(); });
  Comm = std::make_unique<SerCommClass>();
  Comm->setPortName(port);
  Comm->setBaudRate(QSerialPort::Baud115200);
  Comm->setDataBits(QSerialPort::Data8);
  Comm->setParity(QSerialPort::NoParity);
  Comm->setFlowControl(QSerialPort::HardwareControl);
  // The callbacks go in before open, so no received payload or loss finds them unset.
  Comm->SetFrameReceivedCallback([this](const ByteBuffer& payload) { OnNewData(payload); });
  Comm->SetPortLostCallback([this](const QString& reason) { OnPortLost(reason); });
  if (Comm->open(QIODevice::ReadWrite)) return true;
  // A port that failed to open is dropped, so a non-null Comm means an open port.
  Comm.reset();
  return false;
}

void CanLowLevelConnClass::OnPortLost(const QString& reason) {
  ReleasePort();
  ConnState = eConnState::Failed;
  App().LogMessage(ClassName(), QStringLiteral("Serial port %1 lost: %2").arg(Port, reason), 3);
}

void CanLowLevelConnClass::SendFrame(const ByteBuffer& payload) {
  // The size check comes first, so a bad payload throws even with no port.
  if (payload.IsEmpty() || payload.Size() > 255) throw IOException();
  if (Comm) Comm->SendFrame(payload);
}

void CanLowLevelConnClass::ReleasePort() {
  if (!Comm) return;
  Comm->close();
  if (Comm->InHandler()) {
    closedComms_.push_back(std::move(Comm));
  } else {
    Comm.reset();
  }
}
