#pragma once

#include "connections/CanLowLevelConnClass.h"

#include <QTimer>

#include <array>
#include <cstdint>
#include <memory>

class CanMapperClass;

// The protocol of the USB-CAN adapter on its serial link. While the port is
// open it sends the adapter a heartbeat (0x01) every 500 ms; after each
// opening it asks for the adapter's version (0x02). Every gauge message goes
// out as a CAN message 0x40 with this system's identifier and the wheel
// position, and every CAN message with this system's identifier is handed to
// the mapper of its position.
class CanConnClass : public CanLowLevelConnClass {
 public:
  static constexpr const char* kClassName = "CanConnClass";
  static constexpr int kHeartbeatIntervalMs = 500;

  // systemID: the low 8 bits of the gauge system's CAN identifier.
  CanConnClass(const QString& port, std::uint8_t systemID);
  ~CanConnClass() override;

  // Opens the port; then every mapper starts afresh (its next message counts
  // as a link-up), the heartbeat runs and the version is asked for.
  bool ConnectionOpen() override;
  // Stops the heartbeat and closes the port; the mappers keep their state.
  void ConnectionClose() override;

  // The mapper of a position 0 to 3 (non-owning); other positions are ignored.
  void AddMessageListener(CanMapperClass* mapper, qint64 position);
  // The serial link's state: Disconnected, Connected, or Failed after a
  // failed opening or a lost port.
  eConnState GetConnState() const { return ConnState; }
  // Sends one gauge message (1 to 252 bytes, else IOException) for a
  // position; with the port closed nothing is sent.
  void QueueFrame(const ByteBuffer& frame, qint64 position);
  std::uint8_t GetSystemID() const { return SystemID; }
  // Whether the heartbeat timer runs (it exists from an opening to the close).
  bool HeartbeatRunning() const { return HeartbeatTimer != nullptr; }

  // The adapter's version from its last reply; 0 until one arrives.
  std::uint8_t VersionBug = 0;
  std::uint8_t VersionMajor = 0;
  std::uint8_t VersionMinor = 0;

 protected:
  void OnNewData(const ByteBuffer& payload) override;
  void OnPortLost(const QString& reason) override;
  const char* ClassName() const override { return kClassName; }
  void PerformAction() { SendHeartbeat(); }
  void SendHeartbeat();
  void ReadVersion();

  std::array<CanMapperClass*, 4> Mappers{};
  qint64 FrameCountRX = 0;  // non-empty payloads received
  qint64 FrameCountTX = 0;  // CAN messages queued
  std::uint8_t SystemID;
  std::unique_ptr<QTimer> HeartbeatTimer;
  bool VersionRead = false;

 private:
  void StopHeartbeat();
  void OnVersionReply(const ByteBuffer& payload);
  void OnCanMessage(const ByteBuffer& payload);
};
