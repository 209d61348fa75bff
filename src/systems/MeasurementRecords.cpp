// Measurements in the tables measurements and measurement_data: the connected
// gauges' current values, stored as one record and read back as snapshots.
#include "systems/GaugeSystemClass.h"

#include "gauge/WheelGaugeClass.h"
#include "platform/SQLiteConnection.h"
#include "systems/VehicleClass.h"

#include <map>

namespace {

// These codes are what the type column of measurement_data stores. Writing and reading both use
// them, so changing a value would misread records already stored.
enum MeasurementType : std::int64_t {
  kBatteryVoltage = 0,  // mV
  kWeight = 20,
  kWeightRaw = 21,
  kTare = 22,
  kWeightOffset = 23,
  kInclX = 40,
  kInclY = 41,
};

using ValueMap = std::map<std::int64_t, double>;

}  // namespace

bool GaugeSystemClass::WriteMeasurementToDatabase(SQLiteConnection& db, std::int64_t vehicleID,
                                                  std::int64_t locationID) const {
  // Every value is taken before the first statement, so the record is one moment.
  std::array<ValueMap, kPositionCount> values;
  for (int p = 0; p < kPositionCount; ++p) {
    const WheelGaugeClass* gauge = WheelGauges[p].get();
    // A missing or unconnected gauge leaves its map empty, so no rows are written for that
    // position.
    if (!gauge || gauge->GetConnState() != eConnState::Connected) continue;
    // This returns before the transaction is opened, so nothing is written at all.
    if (!Vehicle) return false;  // a connected gauge needs the vehicle's weight offset
    values[p] = {
        {kBatteryVoltage, gauge->System_Status.BatteryVoltage},
        {kWeight, gauge->Scale_Weight},
        {kWeightRaw, gauge->Scale_WeightRaw},
        {kTare, gauge->Scale_Tara()},
        {kWeightOffset, Vehicle->WeightOffsets[p]},
        {kInclX, gauge->Incl_XAxis},
        {kInclY, gauge->Incl_YAxis},
    };
  }

  // Each early return below skips Commit; only a run in which every statement succeeded reaches
  // it.
  SQLiteTransaction transaction(db);
  if (!transaction.Active()) return false;
  auto measurement = db.Prepare(QStringLiteral(
      "INSERT INTO measurements (date, vehicleID, locationID) VALUES (datetime('now'), ?, ?)"));
  if (!measurement || !measurement->BindInteger(1, vehicleID) || !measurement->BindInteger(2, locationID) ||
      !measurement->Execute())
    return false;
  // The id of the measurements row just inserted becomes the measurementID of every data row that
  // follows.
  const std::int64_t measurementID = db.LastRowID();

  auto row = db.Prepare(QStringLiteral(
      "INSERT INTO measurement_data (measurementID, position, type, value) VALUES (?, ?, ?, ?)"));
  if (!row) return false;
  for (int p = 0; p < kPositionCount; ++p) {
    // std::map walks the types in ascending order, so the rows of one position go in as 0, 20, 21,
    // 22, 23, 40, 41.
    for (const auto& [type, value] : values[p]) {
      // Reset lets the one prepared statement be bound and run again for each value.
      row->Reset();
      if (!row->BindInteger(1, measurementID) || !row->BindInteger(2, p) || !row->BindInteger(3, type) ||
          !row->BindDouble(4, value) || !row->Execute())
        return false;
    }
  }
  return transaction.Commit();
}

std::array<WheelGaugeDataClass, GaugeSystemClass::kPositionCount> GaugeSystemClass::ReadMeasurementFromDatabase(
    SQLiteConnection& db, std::int64_t measurementID) {
  std::array<WheelGaugeDataClass, kPositionCount> snapshots{};
  std::array<ValueMap, kPositionCount> values;
  auto query = db.Prepare(QStringLiteral("SELECT position, type, value FROM measurement_data WHERE measurementID = ?"));
  if (!query || !query->BindInteger(1, measurementID)) return snapshots;
  while (query->Step()) {
    const std::int64_t position = query->IntegerColumn(QStringLiteral("position"));
    // A stored position outside 0 to kPositionCount-1 would index past the arrays, so it is
    // skipped.
    if (position < 0 || position >= kPositionCount) continue;
    // If two rows share a position and type, the one stepped last wins.
    values[position][query->IntegerColumn(QStringLiteral("type"))] = query->DoubleColumn(QStringLiteral("value"));
  }
  for (int p = 0; p < kPositionCount; ++p) {
    const ValueMap& map = values[p];
    WheelGaugeDataClass& data = snapshots[p];
    // The weight counts only with its tare and the vehicle's offset beside it.
    data.Scale_WeightIsValid = map.count(kWeight) && map.count(kTare) && map.count(kWeightOffset);
    if (data.Scale_WeightIsValid) {
      data.Scale_Weight = map.at(kWeight);
      data.Scale_Tara = map.at(kTare);
    }
    // The assignment inside the condition sets the valid flag, and the value is copied only when
    // its row exists.
    if ((data.Incl_XAxisIsValid = map.count(kInclX) > 0)) data.Incl_XAxis = map.at(kInclX);
    if ((data.Incl_YAxisIsValid = map.count(kInclY) > 0)) data.Incl_YAxis = map.at(kInclY);
  }
  return snapshots;
}
