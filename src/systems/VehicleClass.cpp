/*
 * Keeps a vehicle's wheel, axle and vehicle-wide settings in vehicle_config as rows of (vehicleID,
 * position, type, value), and creates, lists and removes rows of vehicles. SettingRows is the one
 * list of what gets written. LoadConfigFromDatabase decodes rows back through a switch on type and
 * accepts each type only at its own positions. Store, delete and create each run inside an
 * SQLiteTransaction and reach Commit only after every statement before it succeeded.
 * GetVehiclesFromDatabase loads each vehicle's settings with a second query on the same connection
 * while the vehicles query is still stepping.
 */
#include "systems/VehicleClass.h"

#include "platform/SQLiteConnection.h"
#include "systems/TruncatedInteger.h"

#include <algorithm>
#include <variant>

namespace {

// vehicle_config position codes besides the four wheel positions.
constexpr std::int64_t kFrontAxle = 4;
constexpr std::int64_t kRearAxle = 5;
constexpr std::int64_t kVehicle = 6;

// These numbers are stored in the type column, so existing rows depend on them staying as they
// are.
enum SettingType : std::int64_t {
  kWeightOffset = 0,
  kWheelBase = 1,
  kRimDiameter = 2,
  kRideHeightOffset = 3,
  kDecimalsCamber = 4,
  kDecimalsWeight = 5,
  kDecimalsHeight = 6,
  kDecimalsToe = 7,
  kCamberOffset = 8,
};

// The variant decides how the value is bound: the decimal counts go in as integers, every other
// setting as a double.
struct SettingRow {
  std::int64_t position;
  std::int64_t type;
  std::variant<double, std::int64_t> value;
};

// This count must match the entries in SettingRows; with fewer, the std::array would fill the rest
// with zeroed rows. It also sets how many placeholder groups SettingsInsertText writes.
constexpr int kSettingRows = 19;

// The stored settings in the order they are written.
std::array<SettingRow, kSettingRows> SettingRows(const VehicleClass& v) {
  return {{
      {0, kWeightOffset, v.WeightOffsets[0]},
      {1, kWeightOffset, v.WeightOffsets[1]},
      {2, kWeightOffset, v.WeightOffsets[2]},
      {3, kWeightOffset, v.WeightOffsets[3]},
      {kVehicle, kWheelBase, v.WheelBase},
      {kFrontAxle, kRimDiameter, v.RimDiameter[0]},
      {kRearAxle, kRimDiameter, v.RimDiameter[1]},
      {0, kRideHeightOffset, v.RideHeightOffset[0]},
      {1, kRideHeightOffset, v.RideHeightOffset[1]},
      {2, kRideHeightOffset, v.RideHeightOffset[2]},
      {3, kRideHeightOffset, v.RideHeightOffset[3]},
      {kVehicle, kDecimalsCamber, v.DecimalsCamber},
      {kVehicle, kDecimalsWeight, v.DecimalsWeight},
      {kVehicle, kDecimalsHeight, v.DecimalsHeight},
      {kVehicle, kDecimalsToe, v.DecimalsToe},
      {0, kCamberOffset, v.CamberOffset[0]},
      {1, kCamberOffset, v.CamberOffset[1]},
      {2, kCamberOffset, v.CamberOffset[2]},
      {3, kCamberOffset, v.CamberOffset[3]},
  }};
}

// Builds one multi-row INSERT with 19 groups of four placeholders, 76 parameters in all, so the
// whole setting list is sent in a single Execute.
QString SettingsInsertText() {
  QString sql = QStringLiteral("INSERT into vehicle_config (vehicleID, position, type, value)VALUES");
  for (int i = 0; i < kSettingRows; ++i) sql += i == 0 ? QStringLiteral("(?,?,?,?)") : QStringLiteral(",(?,?,?,?)");
  return sql + QLatin1Char(';');
}

// Positions 0 to 3 index the four-element wheel arrays; any other position would run past them.
bool IsWheel(std::int64_t position) { return position >= 0 && position <= 3; }

// The vehicle manager offers 0 to 2 decimals; a damaged row must neither show
// a value with dozens of digits nor round every load to a whole hundred.
std::int64_t StoredDecimals(double value) {
  // For example, 3.7 truncates to 3 and clamps to 2, -1 clamps to 0, and NaN becomes 0 through
  // TruncatedInteger.
  return std::clamp<std::int64_t>(TruncatedInteger(value), VehicleClass::kMinDecimals, VehicleClass::kMaxDecimals);
}

}  // namespace

VehicleClass::VehicleClass(std::int64_t rowID) : RowID(rowID) {}

void VehicleClass::LoadConfigFromDatabase(SQLiteConnection& db) {
  auto query = db.Prepare(QStringLiteral("SELECT * FROM vehicle_config WHERE vehicleID = ?"));
  // If the query fails, every setting keeps the value it had.
  if (!query || !query->BindInteger(1, RowID)) return;
  while (query->Step()) {
    const std::int64_t position = query->IntegerColumn(QStringLiteral("position"));
    const std::int64_t type = query->IntegerColumn(QStringLiteral("type"));
    // Every value is read as a double, the decimal counts included; StoredDecimals turns those
    // back into whole numbers.
    const double value = query->DoubleColumn(QStringLiteral("value"));
    switch (type) {
      case kWeightOffset:
        if (IsWheel(position)) WeightOffsets[position] = value;
        break;
      case kWheelBase:
        if (position == kVehicle) WheelBase = value;
        break;
      case kRimDiameter:
        // Position 4 maps to index 0 (front axle) and position 5 to index 1 (rear axle).
        if (position == kFrontAxle || position == kRearAxle) RimDiameter[position - kFrontAxle] = value;
        break;
      case kRideHeightOffset:
        if (IsWheel(position)) RideHeightOffset[position] = value;
        break;
      case kDecimalsCamber:
        if (position == kVehicle) DecimalsCamber = StoredDecimals(value);
        break;
      case kDecimalsWeight:
        if (position == kVehicle) DecimalsWeight = StoredDecimals(value);
        break;
      case kDecimalsHeight:
        if (position == kVehicle) DecimalsHeight = StoredDecimals(value);
        break;
      case kDecimalsToe:
        if (position == kVehicle) DecimalsToe = StoredDecimals(value);
        break;
      case kCamberOffset:
        if (IsWheel(position)) CamberOffset[position] = value;
        break;
      // Rows of an unknown type are ignored, so a newer type never disturbs loading.
      default:
        break;
    }
  }
}

bool VehicleClass::StoreConfigToDatabase(SQLiteConnection& db) const {
  SQLiteTransaction transaction(db);
  if (!transaction.Active()) return false;
  auto remove = db.Prepare(QStringLiteral("DELETE from vehicle_config WHERE vehicleID = ?"));
  // The old rows are deleted inside the same transaction as the insert, so a failure at any later
  // step returns before Commit.
  if (!remove || !remove->BindInteger(1, RowID) || !remove->Execute()) return false;

  auto insert = db.Prepare(SettingsInsertText());
  if (!insert) return false;
  // Parameters are numbered from 1 across all rows, four per row, giving 1 to 76. The && chain
  // runs left to right, so the increments happen in column order.
  int index = 1;
  for (const SettingRow& row : SettingRows(*this)) {
    bool bound = insert->BindInteger(index++, RowID) && insert->BindInteger(index++, row.position) &&
                 insert->BindInteger(index++, row.type);
    if (const auto* number = std::get_if<double>(&row.value)) {
      bound = bound && insert->BindDouble(index++, *number);
    } else {
      bound = bound && insert->BindInteger(index++, std::get<std::int64_t>(row.value));
    }
    if (!bound) return false;
  }
  // One Execute inserts all 19 rows; Commit runs only if it succeeded.
  return insert->Execute() && transaction.Commit();
}

bool VehicleClass::DeleteFromDatabase(SQLiteConnection& db) const {
  SQLiteTransaction transaction(db);
  if (!transaction.Active()) return false;
  // Settings first, so a vehicle created later under the same id starts from
  // its defaults, and a reference from vehicle_config never blocks the delete.
  for (const char* sql : {"DELETE FROM vehicle_config WHERE vehicleID = ?", "DELETE FROM vehicles WHERE id = ?"}) {
    auto statement = db.Prepare(QString::fromLatin1(sql));
    if (!statement || !statement->BindInteger(1, RowID) || !statement->Execute()) return false;
  }
  return transaction.Commit();
}

std::vector<std::shared_ptr<VehicleClass>> VehicleClass::GetVehiclesFromDatabase(SQLiteConnection& db) {
  std::vector<std::shared_ptr<VehicleClass>> vehicles;
  auto query = db.Prepare(QStringLiteral("SELECT * FROM vehicles"));
  if (!query) return vehicles;
  while (query->Step()) {
    // Each vehicle takes its row id from the id column, and LoadConfigFromDatabase uses that id to
    // pick out its settings.
    auto vehicle = std::make_shared<VehicleClass>(query->IntegerColumn(QStringLiteral("id")));
    vehicle->Name = query->TextColumn(QStringLiteral("name"));
    vehicle->BGImage = query->TextColumn(QStringLiteral("icon"));
    // A vehicle whose settings fail to load still joins the list, keeping its default settings.
    vehicle->LoadConfigFromDatabase(db);
    vehicles.push_back(std::move(vehicle));
  }
  return vehicles;
}

int VehicleClass::CreateNewVehicleInDatabase(SQLiteConnection& db, const QString& name, const QString& icon) {
  SQLiteTransaction transaction(db);
  // Each failure returns the connection's error code at that point without calling Commit.
  if (!transaction.Active()) return db.ErrorCode();
  auto insert = db.Prepare(QStringLiteral("INSERT INTO vehicles (name, icon) VALUES (?, ?)"));
  if (!insert) return db.ErrorCode();
  if (!insert->BindText(1, name) || !insert->BindText(2, icon) || !insert->Execute()) return db.ErrorCode();
  // The result of Commit is not checked separately; the code returned below is whatever the
  // connection reports after it.
  transaction.Commit();
  return db.ErrorCode();
}
