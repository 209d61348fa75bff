#pragma once

#include "gauge/ConnState.h"
#include "gauge/WheelGaugeDataClass.h"
#include "platform/ByteBuffer.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

class IDataConnection;

// The host's model of one wheel gauge: the latest value of everything the
// gauge reports, with the receive time of each measured quantity, and one
// builder per gauge command. Readers poll the properties at their own pace;
// nothing is pushed.
//
// Receive times are readings of TheClock() in microseconds; 0 means the
// quantity was never received, so it is never taken as current.
class WheelGaugeClass {
 public:
  // Declared first: the class's members name the link state by this alias.
  using eConnState = ::eConnState;

  static constexpr const char* kClassName = "WheelGaugeClass";

  enum class eSide : std::int64_t { Left = 0, Right = 1 };

  // What a toe or ride-height sensor reports of itself. The decoder keeps any
  // 16-bit value; SensTypeStr names the values above 5 as unknown.
  enum class eSensType : std::int64_t {
    Unknown = 0,
    Inclinometer = 1,
    ToeAngle = 2,
    RideHeightLaser = 3,
    RideHeightTriangulation = 4,
    RideHeightAnalog = 5,
  };

  enum class eBatteryState : std::int64_t { Good = 0, Low = 1, Critical = 2, Unknown = 3 };

  // ChargeState of tStatus; the displays show both stages alike as charging.
  enum class eChargeStatus : std::uint8_t { NotCharging = 0, ChargeStage1 = 1, ChargeStage2 = 2, FastCharging = 3 };

  // The signal strength is shown from System_RSSI directly; nothing is graded.
  enum class eConnectionStrength : std::int64_t { Unknown = 0 };

  // A one-byte LED code for ToeSetLeds and RHSetLeds; the gauge firmware
  // defines the codes and the program uses none of them.
  enum class eLedCode : std::uint8_t {};

  // The records, by value. Their wire image (fields one after the other, no
  // gaps, little-endian) is what StringValue gives; SetStringValue takes one
  // of exactly kSize bytes (as little-endian, whatever the buffer's flag) and
  // refuses any other size, leaving the record as it was. The fields are not
  // packed in memory: a reference to a misaligned field (as any const& use
  // makes) would be undefined behaviour.
  struct tStatus {
    static constexpr std::size_t kSize = 7;
    std::uint8_t ChargeState = 0;  // an eChargeStatus
    std::uint16_t BatteryVoltage = 0;         // mV
    std::uint16_t ExternalSupplyVoltage = 0;  // mV
    std::uint16_t ChargeCurrent = 0;          // mA
    ByteBuffer StringValue() const;
    bool SetStringValue(const ByteBuffer& image);
  };

  struct tChargeInfo {
    static constexpr std::size_t kSize = 8;
    std::uint16_t Word1 = 0;
    std::uint16_t Word2 = 0;
    std::uint16_t Word3 = 0;
    std::uint8_t Byte1 = 0;
    std::uint8_t Byte2 = 0;
    ByteBuffer StringValue() const;
    bool SetStringValue(const ByteBuffer& image);
  };

  // Two version triples; the gauge firmware is Major.Minor.Patch (Major 0 the
  // classic-Bluetooth family, 1 the Bluetooth LE family); 0.0.0 = not reported.
  struct tFWVersions {
    static constexpr std::size_t kSize = 6;
    std::uint8_t CMajor = 0;
    std::uint8_t CMinor = 0;
    std::uint8_t CPatch = 0;
    std::uint8_t Major = 0;
    std::uint8_t Minor = 0;
    std::uint8_t Patch = 0;
    ByteBuffer StringValue() const;
    bool SetStringValue(const ByteBuffer& image);
  };

  struct tMcuIdInfo {
    static constexpr std::size_t kSize = 9;
    std::uint8_t Byte1 = 0;
    std::uint16_t Word1 = 0;
    std::uint16_t Word2 = 0;
    std::uint16_t DeviceID = 0;  // picks the firmware image (0x415, 0x422)
    std::uint16_t Word4 = 0;
    ByteBuffer StringValue() const;
    bool SetStringValue(const ByteBuffer& image);
  };

  struct tInclDeviceInfo {
    static constexpr std::size_t kSize = 8;
    std::uint8_t Byte1 = 0;
    std::uint8_t Byte2 = 0;
    std::uint8_t Byte3 = 0;
    std::uint8_t Byte4 = 0;
    std::uint16_t Word1 = 0;
    std::uint16_t Word2 = 0;
    ByteBuffer StringValue() const;
    bool SetStringValue(const ByteBuffer& image);
  };

  // Answer 0x56 and command 0xD7; record 0 holds the date of the last service
  // as whole seconds since 1970-01-01 00:00 UTC.
  struct tInfoRecord {
    static constexpr std::size_t kSize = 10;
    std::uint16_t InfoIndex = 0;
    std::uint64_t InfoValue = 0;
    ByteBuffer StringValue() const;
    bool SetStringValue(const ByteBuffer& image);
  };

  WheelGaugeClass(const QString& name, eSide side);
  WheelGaugeClass(const WheelGaugeClass&) = delete;
  WheelGaugeClass& operator=(const WheelGaugeClass&) = delete;

  // --- Binding and link-up -------------------------------------------------

  // Binds the gauge to its transport (non-owning; nullptr unbinds) and forgets
  // the service date, which the gauge reports again at link-up. Values and
  // receive times stay.
  void ConnectTo(IDataConnection* conn);
  // The transport's state; Idle without a transport.
  eConnState GetConnState() const;
  // The link came up: asks for the basic information again. Without a
  // transport there is nobody to ask, and nothing is sent.
  void OnConnect();

  // --- Decoding -----------------------------------------------------------

  // One message from the gauge, identifier first, flagged little-endian.
  // Anything that does not fit the catalogue is dropped in silence.
  void OnMessageReceived(const ByteBuffer& message);

  // The camber correction at x: c0 + c1*x + c2*x^2 ...; 0 without coefficients.
  double InclDeflCorrCalc(double x) const;
  // Replaces the correction polynomial (lowest power first) with a copy.
  void InclDeflCorrSetCoeffs(std::vector<double> coeffs);

  // --- Snapshot and states -------------------------------------------------

  // Fills the snapshot in place; without a link only its five data flags turn
  // false. Allocates nothing. Null is ignored.
  void GetProcessData(WheelGaugeDataClass* data) const;
  // The tare lives in the host only. Set takes the current weight while the
  // link is up; Clear works in any state.
  void ScaleTaraSet();
  void ScaleTaraClear();
  double Scale_Tara() const { return mScale_Tara; }

  // Unknown without a link or before the first status message.
  eBatteryState GetBatteryState() const;
  // ChargeState of System_Status (any byte value) while connected, else 0.
  eChargeStatus GetChargingState() const;
  eConnectionStrength GetConnectionStrength() const { return eConnectionStrength::Unknown; }
  // A sensor status message arrived less than 5 s ago.
  bool ToeIsSensorConnected() const;
  bool RHIsSensorConnected() const;
  // A raw ride-height value (0x1F) arrived less than 2 s ago while the link is up.
  bool RHIsRawValueCurrent() const;

  static QString SensTypeStr(eSensType type);
  static QString kSensTypeStrUnknown();
  static QString kSensTypeStrInclinometer();
  static QString kSensTypeStrToeAngle();
  static QString kSensTypeStrRideHeightLaser();
  static QString kSensTypeStrRideHeightTriangulation();
  static QString kSensTypeStrRideHeightAnalog();

  // --- Commands -------------------------------------------------------------
  // Each returns true when its message went to the transport and false when
  // it was refused (argument outside the command's range, a value that does
  // not fit its field, a guard word not configured): then nothing was sent.
  // Without a transport every command but ToeSetControl and RHSetControl
  // throws NilObjectException; those two return false.

  bool InclSetAutoNull();
  // Degrees, |x| and |y| at most 90; (327.67, 327.67) in either sign clears.
  bool InclSetOffset(double x, double y);
  bool ToeGetFirmwareVersion();  // zeroes the toe sensor's type and firmware first
  bool ToeGetConfig(std::uint8_t index);
  bool ToeSetConfig(std::uint8_t index);  // sends Toe_Config[index]
  bool ToeSetLeds(eLedCode first, eLedCode second);
  bool ToeSetControl(std::uint16_t value);
  // offset in kg, gain strictly between 0 and 4 and not so small that its word is 0.
  bool ScaleSetAdjustment(double offset, double gain);
  bool ScaleGetWeightLimit();
  // limit in kg, both at most 1000.
  bool ScaleSetWeightLimit(double limit, double inverseSensitivity);
  bool RHGetFirmwareVersion();  // zeroes the ride-height sensor's type and firmware first
  bool RHGetConfig(std::uint8_t index);
  bool RHSetConfig(std::uint8_t index);  // sends RH_Config[index]
  bool RHSetLeds(eLedCode first, eLedCode second);
  bool RHSetControl(std::uint16_t value);
  bool RHGetRawValue();
  bool SystemStartCharging();
  bool SystemStopCharging();
  bool SystemTestForceQuickCharging();
  bool SystemGetCanAddress();
  bool SystemSetCanAddress(std::uint8_t systemId, std::uint8_t position);
  bool SystemSetDelLinkKeys();
  bool SystemGetInfo();
  // Writes the current date and time as the date of the last service.
  bool SystemSetInfo();
  bool SystemBootHCErase();
  // data: exactly 32 bytes.
  bool SystemBootHCWriteBlock(std::uint16_t block, const ByteBuffer* data);
  bool SystemBootHCGetCRC();
  bool SystemBootHCActivate(std::uint32_t crc);
  bool SystemGetRSSI();
  bool SystemGetMcuId();
  bool SystemGetHWRev();
  // The six requests that fill in a freshly connected gauge:
  // 0x91, 0xF1, 0x83, 0xD6, 0xF2, 0x93.
  bool SystemRequestBasicInfo();

  // The guard words of 0xD3 (delete link keys) and 0xE3 (activate firmware)
  // are keys of the gauge firmware and ship with the settings, not the code.
  // Unset words keep their commands from being sent.
  static void SetGuardWords(std::optional<std::uint32_t> delLinkKeys, std::optional<std::uint32_t> bootActivate);
  // Whether SystemBootHCActivate can be sent: a firmware update without it
  // would erase the gauge and never start the new firmware.
  static bool IsBootActivateGuardSet();

  // --- Public properties -----------------------------------------------------

  double Incl_XAxis = 0.0;  // camber, degrees: corrected and smoothed
  double Incl_YAxis = 0.0;  // degrees, sign by side, smoothed
  double Scale_Weight = 0.0;     // kg
  QString Name;
  double Scale_WeightRaw = 0.0;  // kg, what the load-cell calibration works from
  double System_Temperature = 0.0;
  tStatus System_Status;
  tChargeInfo System_ChargeInfo;
  tFWVersions System_FWVersions;
  double Incl_XAxisRaw = 0.0;  // degrees, as sent
  double Incl_YAxisRaw = 0.0;  // degrees, as sent
  std::int64_t Toe_FirmwareMajor = 0;
  std::int64_t Toe_FirmwareMinor = 0;
  std::int64_t RH_FirmwareMajor = 0;
  std::int64_t RH_FirmwareMinor = 0;
  std::array<std::uint16_t, 3> Toe_Config{};
  std::array<std::uint16_t, 4> RH_Config{};
  // Receive time of each configuration word's last answer; 0 = never answered.
  std::array<double, 3> Toe_ConfigReceived{};
  std::array<double, 4> RH_ConfigReceived{};
  eSensType Toe_SensType = eSensType::Unknown;
  eSensType RH_SensType = eSensType::Unknown;
  // Date of the last service; empty until the gauge reports it.
  std::optional<QDateTime> System_Revision;
  QString UniqueID;  // "BTMAC_" + Bluetooth address, set by the gauge system
  std::uint16_t RH_RawValue = 0;
  double Scale_WeightLimit = 0.0;  // kg, 0 = not yet reported
  double Scale_LCInvSens = 0.0;
  tMcuIdInfo System_McuId;
  double System_InternalVoltage = 0.0;  // V
  std::uint8_t System_HWRev = 0;
  std::int8_t System_RSSI = 0;

 protected:
  double mScale_Tara = 0.0;
  double Scale_CalibGain = 0.0;
  double Scale_CalibOffset = 0.0;
  IDataConnection* Conn = nullptr;
  tInclDeviceInfo Incl_DevInfo;
  double Incl_Timeout = 0.0;  // last valid X angle; judges both angles
  double Scale_Timeout = 0.0;
  eSide Side = eSide::Left;
  std::vector<double> Incl_DeflCorrCoeffs;
  double RH_Height = 0.0;         // mm
  double Toe_Displacement = 0.0;  // mm, sign by side
  double RH_DataTimeout = 0.0;
  double Toe_DataTimeout = 0.0;
  double Toe_SensTimeout = 0.0;
  double RH_SensTimeout = 0.0;
  double RH_RawTimeout = 0.0;
  std::uint16_t RH_Status = 0;
  std::uint16_t Toe_Status = 0;
  // The battery is judged only once a status message has come.
  double System_StatusReceived = 0.0;

 private:
  bool IsConnected() const { return GetConnState() == eConnState::Connected; }
  bool Send(const ByteBuffer& message);
  bool SendRequest(std::uint8_t id);
  // The toe and ride-height sensors take the same commands under their own identifiers.
  template <std::size_t N>
  bool SendConfigWord(std::uint8_t id, std::uint8_t index, const std::array<std::uint16_t, N>& words);
  bool SendLeds(std::uint8_t id, eLedCode first, eLedCode second);
  bool SendControl(std::uint8_t id, std::uint16_t value);
  static void ForgetSensorInfo(eSensType& type, std::int64_t& major, std::int64_t& minor);

  void DecodeInclination(const ByteBuffer& message, double now);
  void DecodeRecordMessage(std::uint8_t id, const ByteBuffer& message);
  void DecodeInfoRecord(const ByteBuffer& message);
  void DecodeScalar(std::uint8_t id, const ByteBuffer& message, double now);
};
