/*
 * Simulates the gauge end of a link. OnCommand records each command, stores any set values, passes
 * it to an attached boot loader, and answers read requests through the event loop. A timer streams
 * rounds of readings once StartStreaming is called. Message builds every outgoing message from
 * values_, so set commands and reads stay consistent. Silent mode drops answers and rounds;
 * Garbage mode replaces them with malformed messages. Everything leaves through the sender
 * callback, and nothing is sent while none is set.
 */
#include "SimGauge.h"

#include "SimBootLoader.h"

#include <QMetaObject>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// value x scale rounded, clamped to the field's range; NaN gives 0.
template <class Int>
Int Scaled(double value, double scale) {
  // For example, 400.0 at scale 100 gives 40000, which an int16 field clamps to 32767.
  const double scaled = std::round(value * scale);
  if (std::isnan(scaled)) return 0;
  const double lo = static_cast<double>(std::numeric_limits<Int>::min());
  const double hi = static_cast<double>(std::numeric_limits<Int>::max());
  return static_cast<Int>(std::clamp(scaled, lo, hi));
}

template <std::size_t N>
ByteBuffer Image(std::uint8_t id, const std::array<std::uint8_t, N>& bytes) {
  // The payload is the array's bytes after the id.
  ByteBuffer message(1 + N);
  message.SetUInt8Value(0, id);
  std::copy(bytes.begin(), bytes.end(), message.Data() + 1);
  return message;
}

ByteBuffer Sized(std::uint8_t id, std::size_t payload) {
  ByteBuffer message(1 + payload);
  message.SetUInt8Value(0, id);
  return message;
}

ByteBuffer SensorInfo(std::uint8_t id, std::uint16_t type, std::uint8_t major, std::uint8_t minor) {
  ByteBuffer m = Sized(id, 4);
  m.SetUInt16Value(1, type);
  m.SetUInt8Value(3, major);
  m.SetUInt8Value(4, minor);
  return m;
}

template <std::size_t N>
ByteBuffer ConfigWord(std::uint8_t id, const std::array<std::uint16_t, N>& words, std::uint8_t index) {
  ByteBuffer m = Sized(id, 4);
  m.SetUInt8Value(1, index);
  // Indices past the array give a zero word instead of reading out of range.
  m.SetUInt16Value(3, index < N ? words[index] : 0);
  return m;
}

}  // namespace

// The timer is connected here, but nothing streams until StartStreaming starts it.
SimGauge::SimGauge(QObject* parent) : QObject(parent) {
  connect(&timer_, &QTimer::timeout, this, &SimGauge::StreamRound);
}

void SimGauge::StartStreaming(int intervalMs) {
  // A zero or negative interval becomes 1 ms.
  timer_.start(std::max(1, intervalMs));
}

int SimGauge::CommandCount(std::uint8_t id) const {
  // Commands are recorded even when empty or silent, so these counts include them.
  return static_cast<int>(std::count_if(commands_.begin(), commands_.end(), [id](const ByteBuffer& c) {
    return !c.IsEmpty() && c[0] == id;
  }));
}

void SimGauge::Send(const ByteBuffer& message) {
  // Message returns an empty buffer for ids it does not know; those are dropped here.
  if (sender_ && !message.IsEmpty()) sender_(message);
}

void SimGauge::StreamRound() {
  if (mode_ == Mode::Silent) return;
  if (mode_ == Mode::Garbage) {
    for (const ByteBuffer& m : GarbageMessages()) Send(m);
    return;
  }
  // A round callback, when set, replaces the default round entirely.
  for (const ByteBuffer& m : round_ ? round_(*this) : DefaultRound()) Send(m);
}

std::vector<ByteBuffer> SimGauge::DefaultRound() const {
  std::vector<ByteBuffer> round;
  // The default round always sends 0x10, 0x00, 0x30, 0x20 and 0x74. The 0x09/0x08 pair is added
  // only when toe streaming is enabled, and the 0x19/0x18 pair only when ride-height streaming is
  // enabled.
  for (std::uint8_t id : {0x10, 0x00, 0x30, 0x20, 0x74}) round.push_back(Message(id));
  if (streamToe_) {
    round.push_back(Message(0x09));
    round.push_back(Message(0x08));
  }
  if (streamRideHeight_) {
    round.push_back(Message(0x19));
    round.push_back(Message(0x18));
  }
  return round;
}

void SimGauge::OnCommand(const ByteBuffer& command) {
  // Each command is recorded before any check, so tests can count commands even in Silent mode.
  commands_.push_back(command);
  if (command.IsEmpty() || mode_ == Mode::Silent) return;
  Store(command);
  // The boot loader sees each command after Store has run, but not in Silent mode.
  if (bootLoader_) bootLoader_->OnCommand(command);
  const std::uint8_t id = command[0];
  const std::uint8_t index = command.Size() >= 2 ? command[1] : 0;
  switch (id) {
    case 0x83: case 0x8A: case 0x8B: case 0x91: case 0x93: case 0x9A: case 0x9B: case 0x9F:
    case 0xD1: case 0xD6: case 0xF0: case 0xF1: case 0xF2: case 0xF3:
      // The answer id is the request with its top bit cleared: 0x8B becomes 0x0B, with the index
      // from byte 1, and 0xF1 becomes 0x71.
      Answer(Message(static_cast<std::uint8_t>(id & 0x7F), index));
      break;
    default:
      break;
  }
}

void SimGauge::Answer(const ByteBuffer& message) {
  const std::vector<ByteBuffer> answers =
      mode_ == Mode::Garbage ? GarbageMessages() : std::vector<ByteBuffer>{message};
  // The answer is queued, so it arrives only once the test lets posted events run. Silent is
  // checked again because the mode may change before then.
  QMetaObject::invokeMethod(this, [this, answers] {
    if (mode_ == Mode::Silent) return;
    for (const ByteBuffer& m : answers) Send(m);
  }, Qt::QueuedConnection);
}

// The set commands carry the layout of their request's answer.
void SimGauge::Store(const ByteBuffer& c) {
  SimGaugeValues& v = values_;
  const std::size_t size = c.Size();
  switch (c[0]) {
    case 0x8C:
      // 0x8C mirrors the 0x0B layout: index at byte 1 and word at byte 3. An index past ToeConfig
      // is ignored.
      if (size == 5 && c[1] < v.ToeConfig.size()) v.ToeConfig[c[1]] = c.UInt16Value(3);
      break;
    case 0x9C:
      if (size == 5 && c[1] < v.RHConfig.size()) v.RHConfig[c[1]] = c.UInt16Value(3);
      break;
    case 0x8E:
      if (size == 5) v.ToeControl = c.UInt16Value(1);
      break;
    case 0x9E:
      if (size == 5) v.RHControl = c.UInt16Value(1);
      break;
    case 0x92:
      if (size == 7) {
        // The gain is sent in units of 1/16384, so 16384 becomes 1.0; Message scales it back for
        // 0x11.
        v.CalibOffset = c.Int32Value(1);
        v.CalibGain = c.UInt16Value(5) / 16384.0;
      }
      break;
    case 0x94:
      if (size == 7) {
        // The limit is in hundredths: 12345 becomes 123.45 kg.
        v.WeightLimit = c.Int32Value(1) / 100.0;
        v.LCInvSens = c.UInt16Value(5);
      }
      break;
    case 0xD2:
      if (size == 5) v.CanAddress = c.UInt32Value(1);
      break;
    case 0xD7:
      // The value is stored only for record 0 at byte 1, matching the 0 that the 0x56 answer
      // carries there.
      if (size == 11 && c.UInt16Value(1) == 0) v.RevisionSeconds = c.UInt64Value(3);
      break;
    default:
      break;
  }
}

ByteBuffer SimGauge::Message(std::uint8_t id, std::uint8_t index) const {
  const SimGaugeValues& v = values_;
  ByteBuffer m;
  switch (id) {
    case 0x00:
      m = Sized(id, 6);
      m.SetInt16Value(1, Scaled<std::int16_t>(v.InclX, 100));
      m.SetInt16Value(3, Scaled<std::int16_t>(v.InclY, 100));
      m.SetUInt8Value(5, v.InclXValid ? 1 : 0);
      m.SetUInt8Value(6, v.InclYValid ? 1 : 0);
      return m;
    case 0x03: return Image(id, v.InclDevInfo);
    case 0x08:
      m = Sized(id, 2);
      m.SetInt16Value(1, Scaled<std::int16_t>(v.Toe, 100));
      return m;
    case 0x09:
      m = Sized(id, 2);
      m.SetUInt16Value(1, v.ToeStatus);
      return m;
    case 0x0A: return SensorInfo(id, v.ToeSensType, v.ToeFirmwareMajor, v.ToeFirmwareMinor);
    case 0x0B: return ConfigWord(id, v.ToeConfig, index);
    case 0x10:
      m = Sized(id, 8);
      m.SetInt32Value(1, Scaled<std::int32_t>(v.Weight, 100));
      m.SetInt32Value(5, Scaled<std::int32_t>(v.WeightRaw, 100));
      return m;
    case 0x11:
      m = Sized(id, 6);
      m.SetInt32Value(1, v.CalibOffset);
      m.SetUInt16Value(5, Scaled<std::uint16_t>(v.CalibGain, 16384));
      return m;
    case 0x13:
      m = Sized(id, 6);
      m.SetInt32Value(1, Scaled<std::int32_t>(v.WeightLimit, 100));
      m.SetUInt16Value(5, v.LCInvSens);
      return m;
    case 0x18:
      m = Sized(id, 2);
      m.SetInt16Value(1, Scaled<std::int16_t>(v.RideHeight, 100));
      return m;
    case 0x19:
      m = Sized(id, 2);
      m.SetUInt16Value(1, v.RHStatus);
      return m;
    case 0x1A: return SensorInfo(id, v.RHSensType, v.RHFirmwareMajor, v.RHFirmwareMinor);
    case 0x1B: return ConfigWord(id, v.RHConfig, index);
    case 0x1F:
      m = Sized(id, 2);
      m.SetUInt16Value(1, v.RHRawValue);
      return m;
    case 0x20:
      m = Sized(id, 2);
      // The temperature is sent in eighths: 21.5 becomes 172.
      m.SetInt16Value(1, Scaled<std::int16_t>(v.Temperature, 8));
      return m;
    case 0x30:
      m = Sized(id, 7);
      m.SetUInt8Value(1, v.ChargeState);
      m.SetUInt16Value(2, v.BatteryVoltage);
      m.SetUInt16Value(4, v.ExternalSupplyVoltage);
      m.SetUInt16Value(6, v.ChargeCurrent);
      return m;
    case 0x51:
      m = Sized(id, 4);
      m.SetUInt32Value(1, v.CanAddress);
      return m;
    case 0x56:
      m = Sized(id, 10);
      m.SetUInt16Value(1, 0);
      m.SetUInt64Value(3, v.RevisionSeconds);
      return m;
    case 0x70:
      m = Sized(id, 1);
      m.SetInt8Value(1, v.RSSI);
      return m;
    case 0x71: return Image(id, v.FWVersions);
    case 0x72: return Image(id, v.McuId);
    case 0x73:
      m = Sized(id, 1);
      m.SetUInt8Value(1, v.HWRev);
      return m;
    case 0x74:
      m = Sized(id, 2);
      // The voltage is sent in thousandths: 3.3 becomes 3300.
      m.SetUInt16Value(1, Scaled<std::uint16_t>(v.InternalVoltage, 1000));
      return m;
    default:
      return {};
  }
}

// Each message breaks the layout Message builds. A weight message here is 8 bytes against 9, an
// inclinometer message is 8 against 7, and a 0x56 is 3 against 11.
std::vector<ByteBuffer> SimGauge::GarbageMessages() {
  return {
      {0x10, 0x10, 0x27, 0x00, 0x00, 0x10, 0x27, 0x00},        // weight one byte short
      {0x00, 0x10, 0x27, 0x10, 0x27, 0x01, 0x01, 0x01},        // inclinometer one byte long
      {0x30, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00},              // status one byte short
      {0x12, 0x01, 0x02, 0x03},                                // not in the catalogue
      {0x90, 0x10, 0x27, 0x00, 0x00, 0x10, 0x27, 0x00, 0x00},  // the host's own range
      {0x56, 0x00, 0x00},                                      // info record without its value
  };
}
