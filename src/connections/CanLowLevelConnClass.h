#pragma once

#include "gauge/ConnState.h"
#include "platform/ByteBuffer.h"

#include <QString>

#include <memory>
#include <vector>

class SerCommClass;

// The serial link to a CAN adapter: opens the adapter's port with its fixed
// line settings (115200 baud, 8 data bits, no parity, CTS/RTS handshake),
// keeps the link's state and hands every received frame payload to OnNewData,
// which CanConnClass overrides.
class CanLowLevelConnClass {
 public:
  static constexpr const char* kClassName = "CanLowLevelConnClass";

  // Disconnected; nothing is opened yet.
  explicit CanLowLevelConnClass(const QString& port);
  virtual ~CanLowLevelConnClass();
  CanLowLevelConnClass(const CanLowLevelConnClass&) = delete;
  CanLowLevelConnClass& operator=(const CanLowLevelConnClass&) = delete;

  // Connecting, then Connected when the port opened (true) or Failed (false).
  virtual bool ConnectionOpen();
  // Closes the port if one is open; Disconnected in any case.
  virtual void ConnectionClose();
  virtual QString GetPort() const { return Port; }

 protected:
  // Opens a fresh serial port for the device path; false, and no Comm, when
  // it does not open.
  virtual bool OpenSerialPort(const QString& port);
  // One received frame payload, at least one byte, flagged little-endian.
  virtual void OnNewData(const ByteBuffer& payload) {}
  // The open port failed for good: it is closed, the link Failed, and the
  // loss is logged once.
  virtual void OnPortLost(const QString& reason);
  virtual const char* ClassName() const { return kClassName; }

  // Sends one payload while the port is open. A payload of a size no frame
  // can carry raises IOException whether the port is open or not.
  void SendFrame(const ByteBuffer& payload);

  std::unique_ptr<SerCommClass> Comm;
  QString Port;
  eConnState ConnState = eConnState::Disconnected;

 private:
  void ReleasePort();

  // A port closed from inside one of its own signals cannot be destroyed
  // there; it waits here until an open finds that signal ended, or until the
  // end of this object.
  std::vector<std::unique_ptr<SerCommClass>> closedComms_;
};
