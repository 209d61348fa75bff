#pragma once

#include "SystemsTestDatabase.h"

#include "RecordingDataConnection.h"
#include "gauge/WheelGaugeClass.h"
#include "platform/ByteBuffer.h"
#include "systems/GaugeSystemClass.h"

#include <array>
#include <cmath>
#include <memory>

// Gauge messages as a gauge sends them.
namespace gauge_messages {

inline ByteBuffer Weight(double kg, double rawKg) {
  ByteBuffer m(9);
  m.SetUInt8Value(0, 0x10);
  m.SetInt32Value(1, static_cast<std::int32_t>(std::lround(kg * 100)));
  m.SetInt32Value(5, static_cast<std::int32_t>(std::lround(rawKg * 100)));
  return m;
}

// Angles as the gauge reports them; the model turns the X angle's sign and,
// on the right side, the Y angle's.
inline ByteBuffer Inclination(double rawX, double rawY) {
  ByteBuffer m(7);
  m.SetUInt8Value(0, 0x00);
  m.SetInt16Value(1, static_cast<std::int16_t>(std::lround(rawX * 100)));
  m.SetInt16Value(3, static_cast<std::int16_t>(std::lround(rawY * 100)));
  m.SetUInt8Value(5, 1);
  m.SetUInt8Value(6, 1);
  return m;
}

inline ByteBuffer Status(std::uint16_t batteryMv) {
  ByteBuffer m(8);
  m.SetUInt8Value(0, 0x30);
  m.SetUInt16Value(2, batteryMv);
  return m;
}

}  // namespace gauge_messages

// A database with gauge systems in it, and recording transports to stand in
// for a system's links where a test drives the gauges' data itself.
class GaugeSystemTest : public SystemsTestDatabase {
 protected:
  std::int64_t InsertSystem(const QString& name, const std::array<QString, 4>& addresses = {},
                            const QString& canPort = {}, std::int64_t canID = 0) {
    auto q = db.Prepare(
        "INSERT INTO systems (name, gauge_0, gauge_1, gauge_2, gauge_3, can_interface, can_id) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    q->BindText(1, name);
    for (int p = 0; p < 4; ++p) q->BindText(p + 2, addresses[p]);
    q->BindText(6, canPort);
    q->BindInteger(7, canID);
    EXPECT_TRUE(q->Execute()) << db.ErrorMessage().toStdString();
    return db.LastRowID();
  }

  std::shared_ptr<GaugeSystemClass> Load(std::int64_t id) {
    auto system = std::make_shared<GaugeSystemClass>(id);
    system->LoadConfigFromDatabase(db);
    return system;
  }

  // A loaded system whose four gauges are bound to the recording transports
  // (all connected unless a test changes them), with no measurement running.
  // Its CAN port does not exist: a CAN start fails, and leaves every gauge
  // reachable.
  std::shared_ptr<GaugeSystemClass> RecordingSystem(const QString& name = "Bench") {
    auto system = Load(InsertSystem(name, {}, dir.filePath("no-such-port")));
    EXPECT_FALSE(system->Start(GaugeSystemClass::eConnType::CAN, nullptr));
    for (int p = 0; p < 4; ++p) {
      gauges[p] = system->GetWheelGauge(p);
      EXPECT_NE(gauges[p], nullptr);
      if (!gauges[p]) continue;
      gauges[p]->ConnectTo(&links[p]);
      links[p].Associate(gauges[p]);
    }
    system->Stop();
    return system;
  }

  // Feeds a steady inclination until the gauge's smoothing has settled on it.
  void SettleInclination(int p, double rawX, double rawY) {
    for (int i = 0; i < 80; ++i) links[p].Feed(gauge_messages::Inclination(rawX, rawY));
  }

  std::array<RecordingDataConnection, 4> links;
  std::array<WheelGaugeClass*, 4> gauges{};
};
