/*
 * Checks the database scripts through SystemsTestDatabase: the schema creates five tables, names
 * in systems and vehicles must be unique, and the default data loads one stored vehicle and the
 * demonstration system.
 */
#include "systems/VehicleClass.h"

#include "SystemsTestDatabase.h"

namespace {

using DatabaseScriptsTest = SystemsTestDatabase;

TEST_F(DatabaseScriptsTest, SchemaCreatesTheFiveTablesWithUniqueNames) {
  for (const char* table : {"systems", "vehicles", "vehicle_config", "measurements", "measurement_data"}) {
    // sqlite_master lists one row per table, so each name must be found exactly once.
    auto q = db.Prepare("SELECT COUNT(*) AS n FROM sqlite_master WHERE type = 'table' AND name = ?1");
    q->BindText(1, table);
    ASSERT_TRUE(q->Step());
    EXPECT_EQ(q->IntegerColumn("n"), 1) << table;
  }
  for (const char* table : {"systems", "vehicles"}) {
    ASSERT_TRUE(db.ExecuteSQL(QString("INSERT INTO %1 (name) VALUES ('same')").arg(table)));
    EXPECT_FALSE(db.ExecuteSQL(QString("INSERT INTO %1 (name) VALUES ('same')").arg(table)));
    // 19 is SQLite's constraint-violation code, returned for the duplicate name.
    EXPECT_EQ(db.ErrorCode(), 19) << table;
  }
}

TEST_F(DatabaseScriptsTest, DefaultDataHoldsAStoredVehicleAndTheDemonstrationSystem) {
  LoadDefaultData();
  const auto vehicles = VehicleClass::GetVehiclesFromDatabase(db);
  ASSERT_EQ(vehicles.size(), 1u);
  EXPECT_EQ(vehicles[0]->BGImage, "BackgroundCar.png");
  EXPECT_EQ(Count("SELECT COUNT(*) AS n FROM vehicle_config"), 19);
  EXPECT_EQ(vehicles[0]->WheelBase, 2500.0);
  EXPECT_EQ(vehicles[0]->DecimalsCamber, 2);
  EXPECT_EQ(Count("SELECT COUNT(*) AS n FROM systems WHERE name = 'Formel QM'"), 1);
}

}  // namespace
