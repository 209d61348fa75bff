#pragma once

#include "SimGauge.h"
#include "platform/ByteBuffer.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

class QSocketNotifier;

// A simulated USB-CAN adapter with four simulated gauges behind it, on the
// far side of a pseudo-terminal. The program opens PortName() with a real
// QSerialPort and speaks the adapter protocol to it: gauge frames whose
// payload is 0x01 heartbeat, 0x02 version request or 0x40 CAN message
// (system identifier, wheel position, one gauge message).
//
// The adapter answers a heartbeat with 0x01 and a version request with
// 0x02 major minor patch; it hands each 0x40 message with its own system
// identifier and a position 0 to 3 to that position's SimGauge and wraps what
// the gauges send as 0x40 messages. Everything it receives is recorded.
//
// Failure modes: SetOutput(Output::Silent) sends nothing at all,
// Output::Damaged spoils every frame it sends (alternately the CRC and the
// end byte), SendRaw writes any bytes, Vanish closes the pseudo-terminal as
// an unplugged adapter would.
class SimCanAdapter : public QObject {
  Q_OBJECT
 public:
  enum class Output { Normal, Silent, Damaged };

  explicit SimCanAdapter(std::uint8_t systemId = 0, QObject* parent = nullptr);
  ~SimCanAdapter() override;

  // Creates the pseudo-terminal; false when the system has none to give.
  bool Open();
  bool IsOpen() const { return master_ >= 0; }
  // The path the program opens, such as /dev/pts/3.
  QString PortName() const { return portName_; }
  // Closes the adapter's end: the program's port sees the device go away.
  void Vanish();

  SimGauge& Gauge(int position) { return *gauges_.at(static_cast<std::size_t>(position)); }
  void StartStreaming(int intervalMs);
  void StopStreaming();
  // Streams while heartbeats come (the last one at most 1.5 s ago), as a
  // gauge-sim run wants: what the program did not read while it was away is
  // discarded, so it does not find old values when it opens the port again.
  void StreamWhileHostAlive(int intervalMs);

  void SetSystemId(std::uint8_t id) { systemId_ = id; }
  std::uint8_t SystemId() const { return systemId_; }
  void SetVersion(std::uint8_t major, std::uint8_t minor, std::uint8_t patch) { version_ = {major, minor, patch}; }
  void SetAnswerHeartbeat(bool on) { answerHeartbeat_ = on; }
  void SetOutput(Output output) { output_ = output; }

  // One adapter payload, framed (and spoilt in Damaged mode).
  void SendPayload(const ByteBuffer& payload);
  // A gauge message wrapped as a CAN message from position, with the
  // adapter's system identifier unless another is given.
  void SendGaugeMessage(int position, const ByteBuffer& message);
  void SendGaugeMessage(std::uint8_t systemId, int position, const ByteBuffer& message);
  // Bytes as they stand, whatever the output mode.
  void SendRaw(const ByteBuffer& bytes);

  // --- What arrived from the program --------------------------------------
  // Milliseconds of a steady clock since the adapter was created.
  const std::vector<double>& HeartbeatTimesMs() const { return heartbeats_; }
  const std::vector<double>& VersionRequestTimesMs() const { return versionRequests_; }
  // The gauge messages handed to each position's gauge, in order.
  const std::vector<ByteBuffer>& GaugeMessages(int position) const {
    return gaugeMessages_.at(static_cast<std::size_t>(position));
  }
  // 0x40 messages that reached no gauge (another system identifier, a
  // position above 3, no gauge message behind the header).
  const std::vector<ByteBuffer>& UnroutedMessages() const { return unrouted_; }
  // Every payload, in order, as it came.
  const std::vector<ByteBuffer>& Payloads() const { return payloads_; }
  // Every byte, in order, as it came.
  const ByteBuffer& BytesReceived() const { return received_; }
  void ClearRecord();

 signals:
  void PayloadReceived(const ByteBuffer& payload);

 private:
  void OnReadable();
  void OnWritable();
  void OnPayload(const ByteBuffer& payload);
  void Write(const ByteBuffer& bytes);
  void CheckHostAlive();
  void CloseSlave();
  double NowMs() const;

  std::uint8_t systemId_;
  std::array<std::uint8_t, 3> version_{1, 4, 2};
  bool answerHeartbeat_ = true;
  Output output_ = Output::Normal;
  unsigned damagedCount_ = 0;

  int master_ = -1;
  int slave_ = -1;
  QString portName_;
  std::unique_ptr<QSocketNotifier> readNotifier_;
  std::unique_ptr<QSocketNotifier> writeNotifier_;
  ByteBuffer rx_;
  ByteBuffer pending_;

  std::array<std::unique_ptr<SimGauge>, 4> gauges_;
  QTimer aliveTimer_;
  int aliveIntervalMs_ = 0;
  std::chrono::steady_clock::time_point created_ = std::chrono::steady_clock::now();

  std::vector<double> heartbeats_;
  std::vector<double> versionRequests_;
  std::array<std::vector<ByteBuffer>, 4> gaugeMessages_;
  std::vector<ByteBuffer> unrouted_;
  std::vector<ByteBuffer> payloads_;
  ByteBuffer received_;
};
