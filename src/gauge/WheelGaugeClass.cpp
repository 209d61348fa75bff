/*
 * Decodes and sends the messages of one wheel gauge. A transport bound with ConnectTo passes each
 * payload to OnMessageReceived, which checks the identifier and the length, updates the matching
 * fields and stamps them with a receive time in microseconds. Getters such as GetProcessData and
 * GetBatteryState later decide validity by comparing those stamps with fixed windows. Each command
 * builds a message that starts with its identifier and queues it through Send, which throws when
 * no transport is bound. The fixed-size records convert to and from little-endian byte images, and
 * two process-wide guard words control the delete-link-keys and boot-activation commands.
 */
#include "gauge/WheelGaugeClass.h"

#include "gauge/IDataConnection.h"
#include "platform/ApplicationCore.h"
#include "platform/Clock.h"
#include "platform/Exceptions.h"
#include "platform/TextConstants.h"

#include <cmath>
#include <limits>
#include <utility>

namespace {

// A measured value counts as current for 2 s after its message arrives, and a sensor counts as
// present for 5 s after its status message.
constexpr double kDataWindowUs = 2'000'000.0;    // measured values
constexpr double kSensorWindowUs = 5'000'000.0;  // sensor presence
// Reported as the weight limit while the gauge has not sent a positive limit of its own with
// message 0x13.
constexpr double kUnreportedWeightLimit = 500.0;
// GetBatteryState thresholds: 2450 mV and above is Good, 2350 to 2449 mV is Low, anything below is
// Critical.
constexpr std::uint16_t kBatteryGoodMv = 2450;
constexpr std::uint16_t kBatteryLowMv = 2350;
// 9999-12-31 23:59:59 UTC: a count beyond it is no date (erased flash reads
// all ones) and would overflow the date arithmetic.
constexpr std::uint64_t kLastServiceSecond = 253'402'300'799ULL;

// This function-local static is shared by every gauge in the process. It stays empty until
// SetGuardWords fills it.
std::optional<std::uint32_t>& GuardDelLinkKeys() {
  static std::optional<std::uint32_t> word;
  return word;
}

std::optional<std::uint32_t>& GuardBootActivate() {
  static std::optional<std::uint32_t> word;
  return word;
}

// A receive time of 0 is "never": nothing is current before its first message.
bool IsCurrent(double receivedUs, double nowUs, double windowUs) {
  // Example: a message received at 1,000,000 µs with the 2 s window stays current while now is
  // below 3,000,000 µs.
  return receivedUs > 0.0 && nowUs < receivedUs + windowUs;
}

// Value times scale, rounded, if it fits the range [low, high]; a value that
// would wrap (or is not a number) is refused rather than sent garbled.
std::optional<std::int64_t> Scaled(double value, double scale, double low, double high) {
  // Example: 12.345 with scale 100 rounds to 1235. A NaN fails both comparisons, so it is refused.
  const double rounded = std::round(value * scale);
  if (!(rounded >= low && rounded <= high)) return std::nullopt;
  return static_cast<std::int64_t>(rounded);
}

std::optional<std::int32_t> ScaledInt32(double value, double scale) {
  // The int32 bounds are whole numbers that a double holds exactly, so the range check is exact.
  const auto v = Scaled(value, scale, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
  if (!v) return std::nullopt;
  return static_cast<std::int32_t>(*v);
}

std::optional<std::uint16_t> ScaledUInt16(double value, double scale) {
  // Negative results are refused here, because the range starts at 0.
  const auto v = Scaled(value, scale, 0.0, std::numeric_limits<std::uint16_t>::max());
  if (!v) return std::nullopt;
  return static_cast<std::uint16_t>(*v);
}

// Little-endian reads and writes on a record image, independent of any flag.
class ImageReader {
 public:
  // Reads move forward without any bounds check; every SetStringValue checks the image size
  // against kSize before it reads.
  explicit ImageReader(const std::uint8_t* bytes) : bytes_(bytes) {}
  std::uint8_t U8() { return bytes_[pos_++]; }
  std::uint16_t U16() { return static_cast<std::uint16_t>(U8() | (U8() << 8)); }
  std::uint64_t U64() {
    std::uint64_t value = 0;
    // Byte i fills bits 8i to 8i+7, reading in ascending byte order.
    for (int i = 0; i < 8; ++i) value |= static_cast<std::uint64_t>(U8()) << (8 * i);
    return value;
  }

 private:
  const std::uint8_t* bytes_;
  std::size_t pos_ = 0;
};

class ImageWriter {
 public:
  // Starts a zero-filled buffer of the record's size; each call writes at the current position and
  // moves it by the field's width.
  explicit ImageWriter(std::size_t size) : image_(size) {}
  ImageWriter& U8(std::uint8_t v) { image_.SetUInt8Value(pos_, v); pos_ += 1; return *this; }
  ImageWriter& U16(std::uint16_t v) { image_.SetUInt16Value(pos_, v); pos_ += 2; return *this; }
  ImageWriter& U64(std::uint64_t v) { image_.SetUInt64Value(pos_, v); pos_ += 8; return *this; }
  // Moves the buffer out, so call it once, after the last field has been written.
  ByteBuffer Image() { return std::move(image_); }

 private:
  ByteBuffer image_;  // new buffers are little-endian
  std::size_t pos_ = 0;
};

// Payload length (after the identifier) of each inbound message; 0x56 has
// its own rule and is not listed.
std::optional<std::size_t> PayloadLength(std::uint8_t id) {
  // The length excludes the identifier byte: 0x10 arrives as 9 bytes in all. Any identifier not
  // listed here is dropped.
  switch (id) {
    case 0x00: return 6;
    case 0x03: return 8;
    case 0x08: case 0x09: return 2;
    case 0x0A: case 0x0B: return 4;
    case 0x10: return 8;
    case 0x11: case 0x13: return 6;
    case 0x18: case 0x19: return 2;
    case 0x1A: case 0x1B: return 4;
    case 0x1F: case 0x20: return 2;
    case 0x30: return 7;
    case 0x31: return 8;
    case 0x51: return 4;
    case 0x70: return 1;
    case 0x71: return 6;
    case 0x72: return 9;
    case 0x73: return 1;
    case 0x74: return 2;
    default: return std::nullopt;
  }
}

// Takes bytes 1 to kSize of a message into a record.
template <class Record>
void TakeRecord(Record& record, const ByteBuffer& message) {
  record.SetStringValue(message.Mid(1, Record::kSize));
}

// Messages 0x0A and 0x1A: sensor type, firmware major and minor.
void TakeSensorInfo(const ByteBuffer& m, WheelGaugeClass::eSensType& type, std::int64_t& major, std::int64_t& minor) {
  // The sensor type is the 16-bit value at bytes 1 and 2, the major version is byte 3 and the
  // minor version is byte 4.
  type = static_cast<WheelGaugeClass::eSensType>(m.UInt16Value(1));
  major = m.UInt8Value(3);
  minor = m.UInt8Value(4);
}

// Messages 0x0B and 0x1B: the word goes to its index, with its receive time;
// the array never grows.
template <std::size_t N>
void TakeConfigWord(const ByteBuffer& m, std::array<std::uint16_t, N>& words, std::array<double, N>& received,
                    double now) {
  // The index is byte 1 and the word is at bytes 3 and 4; byte 2 is not read.
  const std::uint8_t index = m.UInt8Value(1);
  if (index >= N) return;
  words[index] = m.UInt16Value(3);
  received[index] = now;
}

}  // namespace

// --- Records -------------------------------------------------------------------

ByteBuffer WheelGaugeClass::tStatus::StringValue() const {
  // Writes 7 bytes in the same field order that SetStringValue reads; this matches the 7-byte
  // payload of message 0x30.
  return ImageWriter(kSize).U8(ChargeState).U16(BatteryVoltage).U16(ExternalSupplyVoltage).U16(ChargeCurrent).Image();
}

bool WheelGaugeClass::tStatus::SetStringValue(const ByteBuffer& image) {
  // An image of the wrong size leaves every field as it was.
  if (image.Size() != kSize) return false;
  ImageReader in(image.Data());
  ChargeState = in.U8();
  BatteryVoltage = in.U16();
  ExternalSupplyVoltage = in.U16();
  ChargeCurrent = in.U16();
  return true;
}

ByteBuffer WheelGaugeClass::tChargeInfo::StringValue() const {
  // 3 words and 2 bytes make 8 bytes, the payload length of message 0x31.
  return ImageWriter(kSize).U16(Word1).U16(Word2).U16(Word3).U8(Byte1).U8(Byte2).Image();
}

bool WheelGaugeClass::tChargeInfo::SetStringValue(const ByteBuffer& image) {
  if (image.Size() != kSize) return false;
  ImageReader in(image.Data());
  Word1 = in.U16();
  Word2 = in.U16();
  Word3 = in.U16();
  Byte1 = in.U8();
  Byte2 = in.U8();
  return true;
}

ByteBuffer WheelGaugeClass::tFWVersions::StringValue() const {
  // 6 single bytes, the payload length of message 0x71.
  return ImageWriter(kSize).U8(CMajor).U8(CMinor).U8(CPatch).U8(Major).U8(Minor).U8(Patch).Image();
}

bool WheelGaugeClass::tFWVersions::SetStringValue(const ByteBuffer& image) {
  if (image.Size() != kSize) return false;
  ImageReader in(image.Data());
  CMajor = in.U8();
  CMinor = in.U8();
  CPatch = in.U8();
  Major = in.U8();
  Minor = in.U8();
  Patch = in.U8();
  return true;
}

ByteBuffer WheelGaugeClass::tMcuIdInfo::StringValue() const {
  // One byte and four words make 9 bytes, the payload length of message 0x72.
  return ImageWriter(kSize).U8(Byte1).U16(Word1).U16(Word2).U16(DeviceID).U16(Word4).Image();
}

bool WheelGaugeClass::tMcuIdInfo::SetStringValue(const ByteBuffer& image) {
  if (image.Size() != kSize) return false;
  ImageReader in(image.Data());
  Byte1 = in.U8();
  Word1 = in.U16();
  Word2 = in.U16();
  DeviceID = in.U16();
  Word4 = in.U16();
  return true;
}

ByteBuffer WheelGaugeClass::tInclDeviceInfo::StringValue() const {
  return ImageWriter(kSize).U8(Byte1).U8(Byte2).U8(Byte3).U8(Byte4).U16(Word1).U16(Word2).Image();
}

bool WheelGaugeClass::tInclDeviceInfo::SetStringValue(const ByteBuffer& image) {
  if (image.Size() != kSize) return false;
  ImageReader in(image.Data());
  Byte1 = in.U8();
  Byte2 = in.U8();
  Byte3 = in.U8();
  Byte4 = in.U8();
  Word1 = in.U16();
  Word2 = in.U16();
  return true;
}

ByteBuffer WheelGaugeClass::tInfoRecord::StringValue() const {
  // A 2-byte index and an 8-byte value make 10 bytes. SystemSetInfo appends them after 0xD7, and
  // DecodeInfoRecord reads them back after 0x56.
  return ImageWriter(kSize).U16(InfoIndex).U64(InfoValue).Image();
}

bool WheelGaugeClass::tInfoRecord::SetStringValue(const ByteBuffer& image) {
  if (image.Size() != kSize) return false;
  ImageReader in(image.Data());
  InfoIndex = in.U16();
  InfoValue = in.U64();
  return true;
}

// --- Binding and link-up ----------------------------------------------------------

WheelGaugeClass::WheelGaugeClass(const QString& name, eSide side) : Name(name), Side(side) {}

void WheelGaugeClass::ConnectTo(IDataConnection* conn) {
  // Drops the service date read over the previous transport. OnConnect asks for it again through
  // SystemGetInfo once the new link comes up.
  System_Revision.reset();
  Conn = conn;
}

WheelGaugeClass::eConnState WheelGaugeClass::GetConnState() const {
  // A gauge without a transport reports Idle, not Disconnected.
  return Conn ? Conn->GetConnState() : eConnState::Idle;
}

void WheelGaugeClass::OnConnect() {
  // A transport may come up before the gauge system has bound it; throwing
  // into the transport's event handler would end the program.
  if (!Conn) return;
  // Every link-up asks again for the basic information; the requests go out in the order set in
  // SystemRequestBasicInfo.
  SystemRequestBasicInfo();
}

// --- Decoding ---------------------------------------------------------------------

void WheelGaugeClass::OnMessageReceived(const ByteBuffer& message) {
  // Byte 0 is read only after this check, so an empty message never reaches UInt8Value.
  if (message.IsEmpty()) return;
  const std::uint8_t id = message.UInt8Value(0);
  // Identifiers 0x80 and above are the ones the commands below send, so messages carrying them are
  // ignored.
  if (id >= 0x80) return;  // host commands
  if (id == 0x56) {
    DecodeInfoRecord(message);
    return;
  }
  const auto length = PayloadLength(id);
  // Example: 0x20 expects 2 payload bytes, so a 3-byte message is decoded and a 4-byte one is
  // dropped.
  if (!length || *length != message.Size() - 1) return;
  // One time stamp for every field this message updates.
  const double now = Microseconds();
  switch (id) {
    case 0x00: DecodeInclination(message, now); break;
    case 0x03: case 0x30: case 0x31: case 0x71: case 0x72: DecodeRecordMessage(id, message); break;
    default: DecodeScalar(id, message, now); break;
  }
  // Set after decoding, so GetBatteryState treats the battery as Unknown until the first valid
  // 0x30.
  if (id == 0x30) System_StatusReceived = now;
}

void WheelGaugeClass::DecodeInclination(const ByteBuffer& message, double now) {
  // Signed hundredths of a degree: a raw 1234 means 12.34.
  const double x = message.Int16Value(1);
  const double y = message.Int16Value(3);
  // Byte 5 marks the X value as valid and byte 6 the Y value; an axis whose flag is not 1 keeps
  // its old value and time stamp.
  if (message.UInt8Value(5) == 1) {
    Incl_Timeout = now;
    const double correction = InclDeflCorrCalc(Scale_Weight);
    // Half the old value plus half the new one. The new value is the correction for the current
    // weight plus the negated reading. Example: old 1.0, correction 0, raw 200 gives 0.5·1.0 +
    // 0.5·(−2.0) = −0.5.
    Incl_XAxis = 0.5 * Incl_XAxis + 0.5 * (correction + (-x / 100.0));
    Incl_XAxisRaw = x / 100.0;
  }
  if (message.UInt8Value(6) == 1) {
    // The Y axis is mirrored for a right-side gauge, so both sides report in the same sense.
    const double side = (Side == eSide::Left) ? y : -y;
    Incl_YAxis = 0.5 * Incl_YAxis + 0.5 * (side / 100.0);
    Incl_YAxisRaw = y / 100.0;
  }
}

void WheelGaugeClass::DecodeRecordMessage(std::uint8_t id, const ByteBuffer& message) {
  switch (id) {
    case 0x03: TakeRecord(Incl_DevInfo, message); break;
    case 0x30: TakeRecord(System_Status, message); break;
    case 0x31: TakeRecord(System_ChargeInfo, message); break;
    case 0x71: TakeRecord(System_FWVersions, message); break;
    case 0x72: TakeRecord(System_McuId, message); break;
    default: break;
  }
}

void WheelGaugeClass::DecodeInfoRecord(const ByteBuffer& message) {
  tInfoRecord record;
  // This length check stands in for the PayloadLength check, which 0x56 bypasses.
  if (message.Size() - 1 != tInfoRecord::kSize) return;
  TakeRecord(record, message);
  // Only index 0 carries a date. A count beyond the last representable second is refused, and the
  // previous date stays.
  if (record.InfoIndex != 0 || record.InfoValue > kLastServiceSecond) return;
  System_Revision = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(record.InfoValue), Qt::UTC);
}

void WheelGaugeClass::DecodeScalar(std::uint8_t id, const ByteBuffer& m, double now) {
  switch (id) {
    case 0x08:
      // Hundredths, negated on the left: a raw 250 gives −2.5 on the left side and 2.5 on the
      // right.
      Toe_Displacement = m.Int16Value(1) * 0.01 * (Side == eSide::Left ? -1.0 : 1.0);
      Toe_DataTimeout = now;
      break;
    case 0x09:
      Toe_Status = m.UInt16Value(1);
      Toe_SensTimeout = now;
      break;
    case 0x0A: TakeSensorInfo(m, Toe_SensType, Toe_FirmwareMajor, Toe_FirmwareMinor); break;
    case 0x0B: TakeConfigWord(m, Toe_Config, Toe_ConfigReceived, now); break;
    case 0x10:
      // Both values are hundredths: a raw 12345 gives 123.45.
      Scale_Weight = m.Int32Value(1) / 100.0;
      Scale_WeightRaw = m.Int32Value(5) / 100.0;
      Scale_Timeout = now;
      break;
    case 0x11:
      Scale_CalibOffset = m.Int32Value(1);
      // The gain is fixed point with 16384 meaning 1.0, the same scaling that ScaleSetAdjustment
      // sends.
      Scale_CalibGain = m.UInt16Value(5) / 16384.0;
      break;
    case 0x13:
      Scale_WeightLimit = m.Int32Value(1) / 100.0;
      Scale_LCInvSens = m.UInt16Value(5);
      break;
    case 0x18:
      RH_Height = m.Int16Value(1) * 0.01;
      RH_DataTimeout = now;
      break;
    case 0x19:
      RH_Status = m.UInt16Value(1);
      RH_SensTimeout = now;
      break;
    case 0x1A: TakeSensorInfo(m, RH_SensType, RH_FirmwareMajor, RH_FirmwareMinor); break;
    case 0x1B: TakeConfigWord(m, RH_Config, RH_ConfigReceived, now); break;
    case 0x1F:
      RH_RawValue = m.UInt16Value(1);
      RH_RawTimeout = now;
      break;
    // Eighths of a degree: a raw 200 gives 25.0.
    case 0x20: System_Temperature = m.Int16Value(1) / 8.0; break;
    case 0x70: System_RSSI = m.Int8Value(1); break;
    case 0x73: System_HWRev = m.UInt8Value(1); break;
    // Millivolts converted to volts: 2450 gives 2.45.
    case 0x74: System_InternalVoltage = m.UInt16Value(1) / 1000.0; break;
    default: break;  // 0x51: the CAN address is asked for by nobody
  }
}

double WheelGaugeClass::InclDeflCorrCalc(double x) const {
  double sum = 0.0;
  // Horner's scheme with the coefficients in ascending power order: {c0, c1, c2} gives c0 + x(c1 +
  // x·c2). With no coefficients the result is 0.
  for (auto c = Incl_DeflCorrCoeffs.rbegin(); c != Incl_DeflCorrCoeffs.rend(); ++c) sum = *c + x * sum;
  return sum;
}

void WheelGaugeClass::InclDeflCorrSetCoeffs(std::vector<double> coeffs) { Incl_DeflCorrCoeffs = std::move(coeffs); }

// --- Snapshot and states ------------------------------------------------------------

void WheelGaugeClass::GetProcessData(WheelGaugeDataClass* data) const {
  if (!data) return;
  if (!IsConnected()) {
    // While disconnected only the validity flags are cleared; the values already in data stay as
    // they were.
    data->Incl_XAxisIsValid = data->Incl_YAxisIsValid = false;
    data->Scale_WeightIsValid = data->RH_HeightValid = data->Toe_DisplacementValid = false;
    return;
  }
  const double now = Microseconds();
  data->RH_SensorConnected = RHIsSensorConnected();
  data->Toe_SensorConnected = ToeIsSensorConnected();
  data->Incl_XAxisIsValid = data->Incl_YAxisIsValid = IsCurrent(Incl_Timeout, now, kDataWindowUs);
  data->Scale_WeightIsValid = IsCurrent(Scale_Timeout, now, kDataWindowUs);
  // A height or toe value is valid only when its sensor is present within 5 s and its data arrived
  // within 2 s.
  data->RH_HeightValid = data->RH_SensorConnected && IsCurrent(RH_DataTimeout, now, kDataWindowUs);
  data->Toe_DisplacementValid = data->Toe_SensorConnected && IsCurrent(Toe_DataTimeout, now, kDataWindowUs);
  data->Incl_XAxis = Incl_XAxis;
  data->Incl_YAxis = Incl_YAxis;
  data->Scale_Weight = Scale_Weight;
  data->Scale_Tara = mScale_Tara;
  data->RH_Height = RH_Height;
  data->RH_RawValue = RH_RawValue;
  data->Toe_Displacement = Toe_Displacement;
  // A gauge that has reported no positive limit gets the fixed 500.
  data->Scale_Weightlimit = Scale_WeightLimit > 0.0 ? Scale_WeightLimit : kUnreportedWeightLimit;
}

void WheelGaugeClass::ScaleTaraSet() {
  // The tare is the last received weight, and it is taken only while connected.
  if (IsConnected()) mScale_Tara = Scale_Weight;
}

void WheelGaugeClass::ScaleTaraClear() { mScale_Tara = 0.0; }

WheelGaugeClass::eBatteryState WheelGaugeClass::GetBatteryState() const {
  // Unknown until a status record has arrived, because BatteryVoltage means nothing before then.
  if (!IsConnected() || System_StatusReceived <= 0.0) return eBatteryState::Unknown;
  const std::uint16_t mv = System_Status.BatteryVoltage;
  if (mv >= kBatteryGoodMv) return eBatteryState::Good;
  if (mv >= kBatteryLowMv) return eBatteryState::Low;
  return eBatteryState::Critical;
}

WheelGaugeClass::eChargeStatus WheelGaugeClass::GetChargingState() const {
  if (!IsConnected()) return eChargeStatus::NotCharging;
  // The raw ChargeState byte is cast to the enum without any range check.
  return static_cast<eChargeStatus>(System_Status.ChargeState);
}

bool WheelGaugeClass::ToeIsSensorConnected() const { return IsCurrent(Toe_SensTimeout, Microseconds(), kSensorWindowUs); }

bool WheelGaugeClass::RHIsSensorConnected() const { return IsCurrent(RH_SensTimeout, Microseconds(), kSensorWindowUs); }

bool WheelGaugeClass::RHIsRawValueCurrent() const {
  return IsConnected() && IsCurrent(RH_RawTimeout, Microseconds(), kDataWindowUs);
}

QString WheelGaugeClass::kSensTypeStrUnknown() { return TextConstant("WheelGaugeClass.kSensTypeStrUnknown", "unknown"); }
QString WheelGaugeClass::kSensTypeStrInclinometer() {
  return TextConstant("WheelGaugeClass.kSensTypeStrInclinometer", "inclinometer");
}
QString WheelGaugeClass::kSensTypeStrToeAngle() { return TextConstant("WheelGaugeClass.kSensTypeStrToeAngle", "toe angle"); }
QString WheelGaugeClass::kSensTypeStrRideHeightLaser() {
  return TextConstant("WheelGaugeClass.kSensTypeStrRideHeightLaser", "height linear");
}
QString WheelGaugeClass::kSensTypeStrRideHeightTriangulation() {
  return TextConstant("WheelGaugeClass.kSensTypeStrRideHeightTriangulation", "height triang.");
}
QString WheelGaugeClass::kSensTypeStrRideHeightAnalog() {
  return TextConstant("WheelGaugeClass.kSensTypeStrRideHeightAnalog", "height analog");
}

QString WheelGaugeClass::SensTypeStr(eSensType type) {
  switch (type) {
    case eSensType::Inclinometer: return kSensTypeStrInclinometer();
    case eSensType::ToeAngle: return kSensTypeStrToeAngle();
    case eSensType::RideHeightLaser: return kSensTypeStrRideHeightLaser();
    case eSensType::RideHeightTriangulation: return kSensTypeStrRideHeightTriangulation();
    case eSensType::RideHeightAnalog: return kSensTypeStrRideHeightAnalog();
    default: return kSensTypeStrUnknown();
  }
}

// --- Commands --------------------------------------------------------------------

void WheelGaugeClass::SetGuardWords(std::optional<std::uint32_t> delLinkKeys, std::optional<std::uint32_t> bootActivate) {
  // Both words apply to every gauge in the process. An empty optional blocks its command.
  GuardDelLinkKeys() = delLinkKeys;
  GuardBootActivate() = bootActivate;
}

bool WheelGaugeClass::IsBootActivateGuardSet() { return GuardBootActivate().has_value(); }

bool WheelGaugeClass::Send(const ByteBuffer& message) {
  // Throws when no transport is bound, unlike SendControl, which returns false.
  if (!Conn) throw NilObjectException("gauge command without a transport");
  Conn->QueueFrame(message);
  // True means the message was queued, not that the gauge answered.
  return true;
}

bool WheelGaugeClass::SendRequest(std::uint8_t id) { return Send(ByteBuffer{id}); }

template <std::size_t N>
bool WheelGaugeClass::SendConfigWord(std::uint8_t id, std::uint8_t index, const std::array<std::uint16_t, N>& words) {
  // An index beyond the array sends nothing and returns false.
  if (index >= words.size()) return false;
  // Identifier and index, then a zero byte, then the word written at bytes 3 and 4, the same
  // layout TakeConfigWord reads.
  ByteBuffer message{id, index, 0, 0, 0};
  message.SetUInt16Value(3, words[index]);
  return Send(message);
}

bool WheelGaugeClass::SendLeds(std::uint8_t id, eLedCode first, eLedCode second) {
  return Send(ByteBuffer{id, static_cast<std::uint8_t>(first), static_cast<std::uint8_t>(second)});
}

bool WheelGaugeClass::SendControl(std::uint8_t id, std::uint16_t value) {
  if (!Conn) return false;  // the laser buttons act on every gauge, bound or not
  ByteBuffer message(5);
  message.SetUInt8Value(0, id);
  message.SetUInt16Value(1, value);
  return Send(message);
}

// Clears the old answer before asking, so a gauge that does not reply shows Unknown rather than
// stale values.
void WheelGaugeClass::ForgetSensorInfo(eSensType& type, std::int64_t& major, std::int64_t& minor) {
  type = eSensType::Unknown;
  major = 0;
  minor = 0;
}

bool WheelGaugeClass::InclSetAutoNull() { return SendRequest(0x81); }

bool WheelGaugeClass::InclSetOffset(double x, double y) {
  constexpr double kLimit = 90.0;
  constexpr double kClear = 327.67;
  ByteBuffer message(5);
  message.SetUInt8Value(0, 0x82);
  if (std::abs(x) <= kLimit && std::abs(y) <= kLimit) {
    // Example: x = 1.5 is sent as −150, the negated value in hundredths.
    message.SetInt16Value(1, static_cast<std::int16_t>(std::round(-100.0 * x)));
    message.SetInt16Value(3, static_cast<std::int16_t>(std::round(-100.0 * y)));
  } else if (std::abs(x) == kClear && std::abs(y) == kClear) {
    message.SetInt16Value(1, std::numeric_limits<std::int16_t>::max());
    message.SetInt16Value(3, std::numeric_limits<std::int16_t>::max());
  } else {
    return false;
  }
  return Send(message);
}

bool WheelGaugeClass::ToeGetFirmwareVersion() {
  ForgetSensorInfo(Toe_SensType, Toe_FirmwareMajor, Toe_FirmwareMinor);
  return SendRequest(0x8A);
}

bool WheelGaugeClass::ToeGetConfig(std::uint8_t index) { return Send(ByteBuffer{0x8B, index}); }
bool WheelGaugeClass::ToeSetConfig(std::uint8_t index) { return SendConfigWord(0x8C, index, Toe_Config); }
bool WheelGaugeClass::ToeSetLeds(eLedCode first, eLedCode second) { return SendLeds(0x8D, first, second); }
bool WheelGaugeClass::ToeSetControl(std::uint16_t value) { return SendControl(0x8E, value); }

bool WheelGaugeClass::ScaleSetAdjustment(double offset, double gain) {
  // This range check also refuses NaN.
  if (!(gain > 0.0 && gain < 4.0)) return false;
  const auto scaledOffset = ScaledInt32(offset, 100.0);
  const auto scaledGain = ScaledUInt16(gain, 16384.0);
  // A gain word of 0 would make every later weight of the gauge read 0.
  if (!scaledOffset || !scaledGain || *scaledGain == 0) return false;
  ByteBuffer message(7);
  message.SetUInt8Value(0, 0x92);
  message.SetInt32Value(1, *scaledOffset);
  message.SetUInt16Value(5, *scaledGain);
  return Send(message);
}

bool WheelGaugeClass::ScaleGetWeightLimit() { return SendRequest(0x93); }

bool WheelGaugeClass::ScaleSetWeightLimit(double limit, double inverseSensitivity) {
  // Negative inverse sensitivities are refused by ScaledUInt16; a negative limit is accepted as
  // long as it fits int32.
  if (!(limit <= 1000.0 && inverseSensitivity <= 1000.0)) return false;
  const auto scaledLimit = ScaledInt32(limit, 100.0);
  const auto scaledSens = ScaledUInt16(inverseSensitivity, 1.0);
  if (!scaledLimit || !scaledSens) return false;
  ByteBuffer message(7);
  message.SetUInt8Value(0, 0x94);
  message.SetInt32Value(1, *scaledLimit);
  message.SetUInt16Value(5, *scaledSens);
  return Send(message);
}

bool WheelGaugeClass::RHGetFirmwareVersion() {
  ForgetSensorInfo(RH_SensType, RH_FirmwareMajor, RH_FirmwareMinor);
  return SendRequest(0x9A);
}

bool WheelGaugeClass::RHGetConfig(std::uint8_t index) { return Send(ByteBuffer{0x9B, index}); }
bool WheelGaugeClass::RHSetConfig(std::uint8_t index) { return SendConfigWord(0x9C, index, RH_Config); }
bool WheelGaugeClass::RHSetLeds(eLedCode first, eLedCode second) { return SendLeds(0x9D, first, second); }
bool WheelGaugeClass::RHSetControl(std::uint16_t value) { return SendControl(0x9E, value); }

bool WheelGaugeClass::RHGetRawValue() { return SendRequest(0x9F); }
bool WheelGaugeClass::SystemStartCharging() { return SendRequest(0xB2); }
bool WheelGaugeClass::SystemStopCharging() { return SendRequest(0xB3); }
bool WheelGaugeClass::SystemTestForceQuickCharging() { return SendRequest(0xB4); }
bool WheelGaugeClass::SystemGetCanAddress() { return SendRequest(0xD1); }

bool WheelGaugeClass::SystemSetCanAddress(std::uint8_t systemId, std::uint8_t position) {
  ByteBuffer message(5);
  message.SetUInt8Value(0, 0xD2);
  // Example: system 2 and position 3 give 0x00020300. The system goes into bits 16 to 23 and the
  // position into bits 8 to 15, leaving the low byte 0.
  message.SetUInt32Value(1, systemId * 65536u + position * 256u);
  return Send(message);
}

bool WheelGaugeClass::SystemSetDelLinkKeys() {
  // With no guard word set, nothing is sent; the refusal is logged and the call returns false.
  if (!GuardDelLinkKeys()) {
    App().LogMessage(this, QStringLiteral("Delete link keys not sent: guard word [gauge] GuardDelLinkKeys is not set"), 3);
    return false;
  }
  ByteBuffer message(5);
  message.SetUInt8Value(0, 0xD3);
  message.SetUInt32Value(1, *GuardDelLinkKeys());
  return Send(message);
}

bool WheelGaugeClass::SystemGetInfo() { return SendRequest(0xD6); }

bool WheelGaugeClass::SystemSetInfo() {
  const qint64 seconds = TheClock().Now().toSecsSinceEpoch();
  if (seconds < 0) return false;  // a clock before 1970 has no date to write
  tInfoRecord record;
  record.InfoIndex = 0;
  record.InfoValue = static_cast<std::uint64_t>(seconds);
  ByteBuffer message{0xD7};
  // 0xD7 followed by the 10-byte record, 11 bytes in all.
  message.Append(record.StringValue());
  return Send(message);
}

bool WheelGaugeClass::SystemBootHCErase() { return SendRequest(0xE0); }

bool WheelGaugeClass::SystemBootHCWriteBlock(std::uint16_t block, const ByteBuffer* data) {
  constexpr std::size_t kBlockSize = 32;
  // Only a block of exactly 32 bytes is sent, giving a 35-byte message: identifier, 16-bit block
  // number, then the data.
  if (!data || data->Size() != kBlockSize) return false;
  ByteBuffer message(3);
  message.SetUInt8Value(0, 0xE1);
  message.SetUInt16Value(1, block);
  message.Append(*data);
  return Send(message);
}

bool WheelGaugeClass::SystemBootHCGetCRC() { return SendRequest(0xE2); }

bool WheelGaugeClass::SystemBootHCActivate(std::uint32_t crc) {
  // Without the guard word the activation is logged and not sent, which blocks the firmware update
  // from finishing.
  if (!GuardBootActivate()) {
    App().LogMessage(this, QStringLiteral("Firmware activation not sent: guard word [gauge] GuardBootActivate is not set"), 3);
    return false;
  }
  ByteBuffer message(9);
  message.SetUInt8Value(0, 0xE3);
  message.SetUInt32Value(1, *GuardBootActivate());
  message.SetUInt32Value(5, crc);
  return Send(message);
}

bool WheelGaugeClass::SystemGetRSSI() { return SendRequest(0xF0); }
bool WheelGaugeClass::SystemGetMcuId() { return SendRequest(0xF2); }
bool WheelGaugeClass::SystemGetHWRev() { return SendRequest(0xF3); }

bool WheelGaugeClass::SystemRequestBasicInfo() {
  // One buffer reused on purpose: QueueFrame copies what it is handed.
  ByteBuffer request(1);
  request.SetUInt8Value(0, 0x91);
  // The results of the earlier requests are ignored. Only the last Send's result is returned, and
  // OnConnect has already made sure a transport is bound.
  Send(request);
  request.SetUInt8Value(0, 0xF1);
  Send(request);
  request.SetUInt8Value(0, 0x83);
  Send(request);
  // The service date is requested before the MCU ID, and the weight limit comes last.
  SystemGetInfo();
  SystemGetMcuId();
  request.SetUInt8Value(0, 0x93);
  return Send(request);
}
