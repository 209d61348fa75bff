#pragma once

#include "platform/ByteBuffer.h"

#include <QObject>
#include <QTimer>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class SimBootLoader;

// A simulated wheel gauge at the level of gauge messages, for the link tests,
// the end-to-end tests and the gauge-sim tool. It knows no transport: the
// transport's double hands it every command message the host sent (identifier
// with bit 7 set, then the fields) through OnCommand, and carries every
// message the gauge emits (identifier, then the little-endian fields) to the
// host through the sender given to SetSender.
//
//  - Requests are answered from Values(): the six of the host's link-up
//    (0x91, 0xF1, 0x83, 0xD6, 0xF2, 0x93) and 0x8A, 0x8B, 0x9A, 0x9B, 0x9F,
//    0xD1, 0xF0, 0xF3. Set commands (0x8C, 0x8E, 0x92, 0x94, 0x9C, 0x9E,
//    0xD2, 0xD7) are stored into Values(), so a later request reads them back.
//    Every command is recorded, answered or not.
//  - Answers leave through the event loop, not from inside OnCommand, so a
//    host that asks from inside its own receive path is not re-entered.
//  - Streaming: each round emits 0x10 weight, 0x00 inclinometer, 0x30 status,
//    0x20 temperature, 0x74 internal voltage and, when switched on, 0x09 + 0x08
//    toe and 0x19 + 0x18 ride height, in that order, unless SetRound gives
//    another round. StartStreaming runs rounds on a timer; StreamRound emits
//    one at once (for tests that step).
//  - Failure modes: Silent (nothing leaves, commands are still recorded),
//    Garbage (every round and every answer is replaced by GarbageMessages());
//    SetMode(Mode::Normal) brings the gauge back.
//
// Values are plain numbers in the host's units; the encoding rounds them to
// the wire's steps and clamps what does not fit its field.
struct SimGaugeValues {
  double Weight = 250.0;      // kg, 0x10
  double WeightRaw = 250.0;   // kg, 0x10
  double InclX = 0.0;         // degrees as the gauge reads them (the host negates X), 0x00
  double InclY = 0.0;         // degrees, 0x00
  bool InclXValid = true;
  bool InclYValid = true;
  double Toe = 0.0;           // mm as sent (the host negates it on a left gauge), 0x08
  std::uint16_t ToeStatus = 1;  // 0x09
  double RideHeight = 0.0;    // mm, 0x18
  std::uint16_t RHStatus = 1;   // 0x19
  double Temperature = 21.5;  // degrees Celsius, 0x20 in eighths
  std::uint8_t ChargeState = 0;            // 0x30
  std::uint16_t BatteryVoltage = 4000;     // mV
  std::uint16_t ExternalSupplyVoltage = 0; // mV
  std::uint16_t ChargeCurrent = 0;         // mA
  double InternalVoltage = 3.3;  // V, 0x74

  std::int32_t CalibOffset = 0;  // 0x11, unscaled
  double CalibGain = 1.0;        // 0x11, in steps of 1/16384
  double WeightLimit = 1000.0;   // kg, 0x13
  std::uint16_t LCInvSens = 500; // 0x13
  std::array<std::uint8_t, 6> FWVersions{0, 0, 0, 1, 2, 0};  // 0x71: further triple, then 1.2.0
  std::array<std::uint8_t, 8> InclDevInfo{};                 // 0x03
  std::array<std::uint8_t, 9> McuId{0, 0, 0, 0, 0, 0x15, 0x04, 0, 0};  // 0x72, DeviceID 0x415
  std::uint64_t RevisionSeconds = 1735689600;  // 0x56 record 0: 2025-01-01 00:00 UTC
  std::int8_t RSSI = -60;       // 0x70
  std::uint8_t HWRev = 1;       // 0x73
  std::uint32_t CanAddress = 0; // 0x51 / 0xD2: system identifier x 65536 + position x 256
  std::uint16_t ToeSensType = 2;  // 0x0A
  std::uint8_t ToeFirmwareMajor = 1;
  std::uint8_t ToeFirmwareMinor = 0;
  std::uint16_t RHSensType = 3;   // 0x1A
  std::uint8_t RHFirmwareMajor = 1;
  std::uint8_t RHFirmwareMinor = 0;
  std::array<std::uint16_t, 3> ToeConfig{};  // 0x0B / 0x8C
  std::array<std::uint16_t, 4> RHConfig{};   // 0x1B / 0x9C
  std::uint16_t RHRawValue = 0;   // 0x1F
  std::uint16_t ToeControl = 0;   // last 0x8E
  std::uint16_t RHControl = 0;    // last 0x9E
};

class SimGauge : public QObject {
  Q_OBJECT
 public:
  enum class Mode { Normal, Silent, Garbage };

  using Sender = std::function<void(const ByteBuffer& message)>;
  // The messages of the next streamed round.
  using Round = std::function<std::vector<ByteBuffer>(SimGauge& gauge)>;

  explicit SimGauge(QObject* parent = nullptr);

  void SetSender(Sender sender) { sender_ = std::move(sender); }
  // A boot loader that sees every command after the gauge (SimBootLoader
  // attaches itself); nullptr detaches it.
  void SetBootLoader(SimBootLoader* loader) { bootLoader_ = loader; }
  SimGaugeValues& Values() { return values_; }
  const SimGaugeValues& Values() const { return values_; }

  void SetMode(Mode mode) { mode_ = mode; }
  Mode GetMode() const { return mode_; }
  void SetStreamToe(bool on) { streamToe_ = on; }
  void SetStreamRideHeight(bool on) { streamRideHeight_ = on; }
  bool StreamsToe() const { return streamToe_; }
  bool StreamsRideHeight() const { return streamRideHeight_; }
  // Replaces the round above; an empty one brings it back.
  void SetRound(Round round) { round_ = std::move(round); }

  // One command from the host. Empty messages are recorded and ignored.
  void OnCommand(const ByteBuffer& command);

  void StartStreaming(int intervalMs);
  void StopStreaming() { timer_.stop(); }
  bool IsStreaming() const { return timer_.isActive(); }
  void StreamRound();

  // Every command received since construction or ClearCommands, in order.
  const std::vector<ByteBuffer>& Commands() const { return commands_; }
  int CommandCount(std::uint8_t id) const;
  void ClearCommands() { commands_.clear(); }

  // The message the gauge sends for an inbound identifier, from the current
  // values; an identifier the gauge does not send gives an empty buffer.
  // 0x0B and 0x1B carry the configuration word of the given index.
  ByteBuffer Message(std::uint8_t id, std::uint8_t index = 0) const;
  // Messages a healthy host must drop: wrong lengths for known identifiers,
  // an identifier outside the catalogue and one in the host's command range.
  static std::vector<ByteBuffer> GarbageMessages();

 private:
  void Send(const ByteBuffer& message);
  void Answer(const ByteBuffer& message);
  void Store(const ByteBuffer& command);
  std::vector<ByteBuffer> DefaultRound() const;

  SimGaugeValues values_;
  Mode mode_ = Mode::Normal;
  bool streamToe_ = false;
  bool streamRideHeight_ = false;
  Sender sender_;
  Round round_;
  SimBootLoader* bootLoader_ = nullptr;
  QTimer timer_;
  std::vector<ByteBuffer> commands_;
};
