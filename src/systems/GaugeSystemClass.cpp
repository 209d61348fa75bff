/*
 * Binds a system's four wheel gauges to their transports and serves their readings. Start records
 * the vehicle and the kind, then binds each gauge to whichever transport of that kind opened. Stop
 * closes every transport and sets the kind back to None. GetWheelGauge and GetWheelGaugeData go
 * through the current kind, or through the demonstration table for the system with that name. The
 * remaining members send tare, laser and CAN-address commands to each existing gauge, turn
 * positions into display words, and classify and check Bluetooth addresses.
 */
#include "systems/GaugeSystemClass.h"

#include "connections/BTCL_ConnClass.h"
#include "connections/BTLE_ConnClass.h"
#include "connections/CanConnClass.h"
#include "connections/CanMapperClass.h"
#include "gauge/WheelGaugeClass.h"
#include "platform/TextConstants.h"
#include "platform/bluetooth/BluetoothDeviceCatalogue.h"
#include "systems/VehicleClass.h"

namespace {

// Per position: inclination X and Y, weight and weight limit, toe displacement and ride height,
// copied field by field into a snapshot by FillDemonstration.
struct DemonstrationValues {
  double inclX, inclY, weight, weightLimit, toe, height;
};

// What the demonstration system shows at each wheel position.
constexpr DemonstrationValues kDemonstration[GaugeSystemClass::kPositionCount] = {
    {4.53, 4.53, 499.9, 500.0, -5.03, 20.34},
    {4.26, 4.26, 500.0, 500.0, -5.12, 19.98},
    {3.91, 3.91, 750.0, 750.0, -7.34, 20.76},
    {3.75, 3.75, 749.9, 750.0, -7.68, 19.62},
};

// Guards every index into the per-position arrays and kDemonstration, which hold exactly
// kPositionCount entries.
bool ValidPosition(int position) { return position >= 0 && position < GaugeSystemClass::kPositionCount; }

// Only the five validity flags change; the values and the sensor-connected flags keep whatever the
// caller's snapshot held, so readers must check the flags before using a value.
void ClearValidity(WheelGaugeDataClass& data) {
  data.Incl_XAxisIsValid = false;
  data.Incl_YAxisIsValid = false;
  data.Scale_WeightIsValid = false;
  data.Toe_DisplacementValid = false;
  data.RH_HeightValid = false;
}

// Marks every value valid, marks both sensors connected and zeroes the tare, so a demonstration
// snapshot reads like a live one; the position must already be checked, since kDemonstration is
// indexed directly.
void FillDemonstration(int position, WheelGaugeDataClass& data) {
  const DemonstrationValues& v = kDemonstration[position];
  data.Incl_XAxisIsValid = data.Incl_YAxisIsValid = data.Scale_WeightIsValid = true;
  data.Toe_DisplacementValid = data.Toe_SensorConnected = true;
  data.RH_HeightValid = data.RH_SensorConnected = true;
  data.Scale_Tara = 0.0;
  data.Incl_XAxis = v.inclX;
  data.Incl_YAxis = v.inclY;
  data.Scale_Weight = v.weight;
  data.Scale_Weightlimit = v.weightLimit;
  data.Toe_Displacement = v.toe;
  data.RH_Height = v.height;
}

}  // namespace

// The caster measurement gets this system as the source of its wheel snapshots; rowID is the key
// of the system's row in the table systems.
GaugeSystemClass::GaugeSystemClass(std::int64_t rowID) : Zedize(this), RowID(rowID) {}

GaugeSystemClass::~GaugeSystemClass() {
  // Each holder of a plain pointer goes before what it points to: the links
  // and the adapter before the mappers and gauges they deliver to.
  for (auto& link : BTLEConnections) link.reset();
  for (auto& link : BTCLConnections) link.reset();
  CanConnection.reset();
  for (auto& mapper : CanMappers) mapper.reset();
  for (auto& gauge : WheelGauges) gauge.reset();
}

// A kind other than Bluetooth or CAN opens nothing and returns false, but it is still stored.
// StartBluetooth and StartCAN do not read ConnType, so it is set only after them.
bool GaugeSystemClass::Start(eConnType kind, std::shared_ptr<VehicleClass> vehicle) {
  Vehicle = std::move(vehicle);
  bool result = false;
  if (kind == eConnType::Bluetooth) result = StartBluetooth();
  if (kind == eConnType::CAN) result = StartCAN();
  ConnType = kind;
  return result;
}

// A position may hold both an LE and a classic link. When both open, the gauge ends bound to the
// classic one, because it is connected second.
bool GaugeSystemClass::StartBluetooth() {
  bool opened = false;
  for (int p = 0; p < kPositionCount; ++p) {
    // A transport that does not open is passed over; its gauge keeps the
    // transport it had.
    if (BTLEConnections[p] && BTLEConnections[p]->ConnectionOpen()) {
      if (WheelGauges[p]) WheelGauges[p]->ConnectTo(BTLEConnections[p].get());
      opened = true;
    }
    if (BTCLConnections[p] && BTCLConnections[p]->ConnectionOpen()) {
      if (WheelGauges[p]) WheelGauges[p]->ConnectTo(BTCLConnections[p].get());
      opened = true;
    }
  }
  return opened;
}

// Success depends only on the shared adapter opening; a position missing its gauge or mapper is
// skipped without failing the start.
bool GaugeSystemClass::StartCAN() {
  if (!CanConnection || !CanConnection->ConnectionOpen()) return false;
  for (int p = 0; p < kPositionCount; ++p) {
    if (WheelGauges[p] && CanMappers[p]) WheelGauges[p]->ConnectTo(CanMappers[p].get());
  }
  return true;
}

void GaugeSystemClass::Stop() {
  // Every link the system holds, whatever the kind of the measurement: a link
  // of the other kind left running would keep its gauge busy and refuse the
  // next start. Closing a link that never opened is harmless.
  for (auto& link : BTLEConnections)
    if (link) link->ConnectionClose();
  for (auto& link : BTCLConnections)
    if (link) link->ConnectionClose();
  if (CanConnection) CanConnection->ConnectionClose();
  ConnType = eConnType::None;
}

// In CAN kind each built gauge is returned (nullptr before loading). In any other kind, None
// included, a gauge counts as reachable when a Bluetooth link was built for its position, whether
// or not it opened.
WheelGaugeClass* GaugeSystemClass::GetWheelGauge(int position) const {
  if (!ValidPosition(position)) return nullptr;
  if (ConnType == eConnType::CAN) return WheelGauges[position].get();
  if (BTLEConnections[position] || BTCLConnections[position]) return WheelGauges[position].get();
  return nullptr;
}

void GaugeSystemClass::GetWheelGaugeData(int position, WheelGaugeDataClass* data) const {
  if (!data) return;
  const WheelGaugeClass* gauge = ValidPosition(position) ? WheelGauges[position].get() : nullptr;
  if (!gauge) {
    ClearValidity(*data);
    return;
  }
  // The name comparison ignores case, and a built gauge is still required at that position; every
  // other system reads live data from its gauge.
  if (Name.compare(QLatin1String(kDemonstrationSystemName), Qt::CaseInsensitive) == 0) {
    FillDemonstration(position, *data);
    return;
  }
  gauge->GetProcessData(data);
}

// Ready means a transport was built from the stored row, not that it is open; IsBTReady is the
// same for any position.
bool GaugeSystemClass::IsCANReady() const { return CanConnection != nullptr; }

bool GaugeSystemClass::IsBTReady() const {
  for (int p = 0; p < kPositionCount; ++p)
    if (BTLEConnections[p] || BTCLConnections[p]) return true;
  return false;
}

// Builds a new device catalogue on every call.
bool GaugeSystemClass::IsRadioTurnedOn() { return !BluetoothDeviceCatalogue().Radios().isEmpty(); }

// Each gauge in the Connected state receives the system identifier together with its own position
// 0..3. The result is true even when no gauge was connected.
bool GaugeSystemClass::SetupCAN(std::uint8_t systemID) {
  if (ConnType != eConnType::Bluetooth) return false;
  for (int p = 0; p < kPositionCount; ++p) {
    WheelGaugeClass* gauge = WheelGauges[p].get();
    if (gauge && gauge->GetConnState() == eConnState::Connected)
      gauge->SystemSetCanAddress(systemID, static_cast<std::uint8_t>(p));
  }
  return true;
}

// The flag records that the request went out to each existing gauge, not that any gauge took it.
void GaugeSystemClass::TaraSet() {
  for (auto& gauge : WheelGauges)
    if (gauge) gauge->ScaleTaraSet();
  WeightTareIsSet = true;
}

void GaugeSystemClass::TaraClear() {
  for (auto& gauge : WheelGauges)
    if (gauge) gauge->ScaleTaraClear();
  WeightTareIsSet = false;
}

// On maps to control value 1 and off to 0; TriLaserEnabled does the same through the ride-height
// control.
void GaugeSystemClass::ToeLaserEnabled(bool on) {
  for (auto& gauge : WheelGauges)
    if (gauge) gauge->ToeSetControl(on ? 1 : 0);
}

void GaugeSystemClass::TriLaserEnabled(bool on) {
  for (auto& gauge : WheelGauges)
    if (gauge) gauge->RHSetControl(on ? 1 : 0);
}

QString GaugeSystemClass::kPositionFront() { return TextConstant("GaugeSystemClass.kPositionFront", "front"); }
QString GaugeSystemClass::kPositionRear() { return TextConstant("GaugeSystemClass.kPositionRear", "rear"); }
QString GaugeSystemClass::kPositionLeft() { return TextConstant("GaugeSystemClass.kPositionLeft", "left"); }
QString GaugeSystemClass::kPositionRight() { return TextConstant("GaugeSystemClass.kPositionRight", "right"); }
QString GaugeSystemClass::kPositionInvalid() { return TextConstant("GaugeSystemClass.kPositionInvalid", "invalid"); }

// Example: 3 is not below 2, so it is rear, and it is odd, so it is right. Together that gives the
// rear word and the right word joined by a space.
QString GaugeSystemClass::Position2Str(int position) {
  if (!ValidPosition(position)) return kPositionInvalid();
  const QString axle = position < 2 ? kPositionFront() : kPositionRear();
  const QString side = position % 2 == 0 ? kPositionLeft() : kPositionRight();
  return axle + QLatin1Char(' ') + side;
}

// Only the first eight characters count, compared without regard to case, so "00:06:66:AA:BB:CC"
// is Classic and any string of seven characters or fewer is Unknown. The rest of the address is
// left to IsMacValid.
GaugeSystemClass::eBluetoothType GaugeSystemClass::DifferentiateBluetoothType(const QString& address) {
  if (address.size() <= 7) return eBluetoothType::Unknown;
  const QStringView prefix = QStringView(address).left(8);
  if (prefix.compare(QLatin1String("00:06:66"), Qt::CaseInsensitive) == 0) return eBluetoothType::Classic;
  if (prefix.compare(QLatin1String("00:18:DA"), Qt::CaseInsensitive) == 0) return eBluetoothType::LowEnergy;
  return eBluetoothType::Unknown;
}

// Examples: "0FF" passes as 255, "100" fails as 256, and an empty address splits into one group,
// so it fails the count of six.
bool GaugeSystemClass::IsMacValid(const QString& address) {
  const QStringList parts = address.split(QLatin1Char(':'));
  if (parts.size() != 6) return false;
  for (const QString& part : parts) {
    if (part.isEmpty()) return false;
    for (const QChar c : part) {
      const char16_t u = c.unicode();
      const bool hex = (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
      if (!hex) return false;
    }
    bool ok = false;
    const uint value = part.toUInt(&ok, 16);
    if (!ok || value > 255) return false;
  }
  return true;
}

// The fallback vehicle is built once, with 0, on first use and shared by every caller; the
// returned reference follows whatever system.Vehicle holds at the time of the call.
const VehicleClass& VehicleOf(const GaugeSystemClass& system) {
  static const VehicleClass defaults(0);
  return system.Vehicle ? *system.Vehicle : defaults;
}
