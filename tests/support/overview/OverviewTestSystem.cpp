/*
 * Builds a four-gauge system in a temporary settings database and injects gauge messages to set
 * what each gauge reports. The constructor stores a system row, loads its config and starts it
 * over CAN, which fails on a missing port. It then binds each gauge to one of the Links in both
 * directions. Each Set method builds a little-endian message (id at byte 0, fields from byte 1)
 * and feeds it to that position's link. Values are scaled to hundredths where the gauge counts in
 * them.
 */
#include "OverviewTestSystem.h"

#include "platform/ByteBuffer.h"
#include "resources/ProjectResources.h"

#include <cmath>
#include <stdexcept>

namespace {

// The message is payload plus one bytes long, with the id at byte 0. For example, Message(0x10, 8)
// is 9 bytes with fields at 1 to 8.
ByteBuffer Message(std::uint8_t id, std::size_t payload) {
  ByteBuffer m(payload + 1);
  m.LittleEndian = true;
  m.SetUInt8Value(0, id);
  return m;
}

// The value is rounded to whole hundredths, so 2.5 becomes 250 and -1.25 becomes -125.
std::int16_t Hundredths(double value) { return static_cast<std::int16_t>(std::lround(value * 100)); }

}  // namespace

// A failure to create the folder, open the database or run the schema throws, because nothing
// below could work without them.
OverviewTestSystem::OverviewTestSystem(const QString& name) {
  if (!dir_.isValid() || !db_.Open(dir_.filePath(QStringLiteral("data_v2.sqlite")), true) ||
      !db_.ExecuteSQL(QString::fromUtf8(database_schema())))
    throw std::runtime_error("no settings database for the test system");
  auto insert = db_.Prepare(QStringLiteral("INSERT INTO systems (name, can_interface, can_id) VALUES (?1, ?2, 1)"));
  insert->BindText(1, name);
  // The CAN interface is a path that does not exist inside the temporary folder, so the later
  // Start cannot open it.
  insert->BindText(2, dir_.filePath(QStringLiteral("no-such-port")));
  if (!insert->Execute()) throw std::runtime_error("test system not stored");
  System = std::make_shared<GaugeSystemClass>(db_.LastRowID());
  System->LoadConfigFromDatabase(db_);
  System->Start(GaugeSystemClass::eConnType::CAN, Vehicle);  // fails, and leaves every gauge reachable
  // Binding runs both ways: the gauge sends through its link, and the link delivers back to that
  // gauge.
  for (int p = 0; p < 4; ++p) {
    gauges_[p] = System->GetWheelGauge(p);
    if (!gauges_[p]) throw std::runtime_error("test system without a gauge");
    gauges_[p]->ConnectTo(&Links[p]);
    Links[p].Associate(gauges_[p]);
  }
}

// Kilograms are sent as hundredths in both int32 fields (bytes 1 and 5); 80.5 kg becomes 8050
// twice.
void OverviewTestSystem::SetWeight(int position, double kg) {
  ByteBuffer m = Message(0x10, 8);
  m.SetInt32Value(1, static_cast<std::int32_t>(std::lround(kg * 100)));
  m.SetInt32Value(5, static_cast<std::int32_t>(std::lround(kg * 100)));
  Links[position].Feed(m);
}

// The message is fed 80 times, so the gauge's smoothing settles on the value. Byte 5 is set to 1;
// SimGauge writes InclXValid there.
void OverviewTestSystem::SetCamber(int position, double degrees) {
  ByteBuffer m = Message(0x00, 6);
  m.SetInt16Value(1, Hundredths(-degrees));  // the gauge counts the other way round
  m.SetUInt8Value(5, 1);
  for (int i = 0; i < 80; ++i) Links[position].Feed(m);
}

// Message 0x09 (the toe status word in SimGauge) goes first, then the reading. SetToe(0, 1.5)
// sends -150, while position 1 sends 150.
void OverviewTestSystem::SetToe(int position, double mm) {
  Links[position].Feed(Message(0x09, 2));
  ByteBuffer m = Message(0x08, 2);
  m.SetInt16Value(1, Hundredths(position % 2 == 0 ? -mm : mm));  // the left gauges count the other way round
  Links[position].Feed(m);
}

// Ride height uses the same order as toe, status 0x19 before reading 0x18, without a sign flip.
void OverviewTestSystem::SetRideHeight(int position, double mm) {
  Links[position].Feed(Message(0x19, 2));
  ByteBuffer m = Message(0x18, 2);
  m.SetInt16Value(1, Hundredths(mm));
  Links[position].Feed(m);
}

// The layout puts charge state at byte 1, battery mV at bytes 2 to 3, and supply mV at bytes 4 to
// 5.
void OverviewTestSystem::SetStatus(int position, std::uint16_t batteryMv, std::uint8_t chargeState,
                                   std::uint16_t supplyMv) {
  ByteBuffer m = Message(0x30, 7);
  m.SetUInt8Value(1, chargeState);
  m.SetUInt16Value(2, batteryMv);
  m.SetUInt16Value(4, supplyMv);
  Links[position].Feed(m);
}

void OverviewTestSystem::SetRSSI(int position, std::int8_t dbm) {
  ByteBuffer m = Message(0x70, 1);
  m.SetInt8Value(1, dbm);
  Links[position].Feed(m);
}

// The six version bytes go to bytes 1 to 6 in their given order.
void OverviewTestSystem::SetVersions(int position, const std::array<std::uint8_t, 6>& bytes) {
  ByteBuffer m = Message(0x71, 6);
  for (std::size_t i = 0; i < bytes.size(); ++i) m.SetUInt8Value(i + 1, bytes[i]);
  Links[position].Feed(m);
}

// The limit is sent in hundredths of a kilogram at byte 1.
void OverviewTestSystem::SetWeightLimit(int position, double kg) {
  ByteBuffer m = Message(0x13, 6);
  m.SetInt32Value(1, static_cast<std::int32_t>(std::lround(kg * 100)));
  Links[position].Feed(m);
}
