#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class SQLiteConnection;

// One vehicle as a measurement sees it: its name and picture, and the settings
// the display and the gauges apply to each wheel. The settings live in
// vehicle_config, one row per setting, and reach the database only through
// StoreConfigToDatabase. Vehicles are shared (std::shared_ptr): the main window
// owns its list, a running gauge system keeps the vehicle it was started with.
class VehicleClass {
 public:
  // The display decimals a vehicle can have, as the vehicle manager offers them.
  static constexpr std::int64_t kMinDecimals = 0;
  static constexpr std::int64_t kMaxDecimals = 2;

  explicit VehicleClass(std::int64_t rowID);

  // The vehicle's settings from vehicle_config; settings without a row keep
  // their values, unknown rows are skipped, decimals are kept within
  // kMinDecimals to kMaxDecimals.
  void LoadConfigFromDatabase(SQLiteConnection& db);
  // Replaces the vehicle's settings rows by its 19 current settings in one
  // transaction; false (and the old rows kept) when a statement fails.
  bool StoreConfigToDatabase(SQLiteConnection& db) const;
  // Removes the vehicle and its settings rows in one transaction; false (and
  // nothing removed) when a statement fails.
  bool DeleteFromDatabase(SQLiteConnection& db) const;

  // Every vehicle of the table, each with its settings loaded; empty when the
  // table cannot be read.
  static std::vector<std::shared_ptr<VehicleClass>> GetVehiclesFromDatabase(SQLiteConnection& db);
  // Inserts a vehicle with its name and picture file name; returns the
  // connection's error code (0 done, 19 when the name exists).
  static int CreateNewVehicleInDatabase(SQLiteConnection& db, const QString& name, const QString& icon);

  std::int64_t GetRowID() const { return RowID; }

  std::array<double, 4> WeightOffsets{0.0, 0.0, 0.0, 0.0};     // kg, by wheel position
  double WheelBase = 2500.0;                                   // mm
  std::array<double, 2> RimDiameter{450.0, 450.0};             // mm: 0 front axle, 1 rear axle
  QString Name;
  std::array<double, 4> RideHeightOffset{0.0, 0.0, 0.0, 0.0};  // mm, by wheel position
  QString BGImage;                                             // picture file name
  std::int64_t DecimalsHeight = 1;
  std::int64_t DecimalsWeight = 1;
  std::int64_t DecimalsToe = 1;
  std::array<double, 4> CamberOffset{0.0, 0.0, 0.0, 0.0};      // degrees, by wheel position
  std::int64_t DecimalsCamber = 2;

 private:
  std::int64_t RowID;
};
