/*
 * Exercises VehicleClass against the SQLite database from SystemsTestDatabase: creating and
 * listing vehicles, storing a vehicle's settings as vehicle_config rows keyed by position and type
 * code, loading them back, and deleting. The fixture helpers create a vehicle and find it in the
 * listing, reload one by row id, and read or plant raw config rows. Planting rows lets tests check
 * the exact stored layout and feed damaged values to the loader. The failure tests use triggers, a
 * second reading connection or dropped tables, and check that no transaction stays open and
 * earlier data survives.
 */
#include "systems/VehicleClass.h"

#include "SystemsTestDatabase.h"

#include <QString>

#include <cmath>
#include <tuple>
#include <vector>

namespace {

class VehicleClassTest : public SystemsTestDatabase {
 protected:
  // Creation must answer 0. The vehicle is then found by name in a fresh listing, so the test
  // works on what a load yields.
  std::shared_ptr<VehicleClass> Create(const QString& name) {
    EXPECT_EQ(VehicleClass::CreateNewVehicleInDatabase(db, name, "BackgroundCar.png"), 0);
    for (auto& v : VehicleClass::GetVehiclesFromDatabase(db))
      if (v->Name == name) return v;
    ADD_FAILURE() << "not listed";
    // Recording the failure and returning VehicleClass(-1) keeps the calling test from
    // dereferencing null; its later checks then fail on their own.
    return std::make_shared<VehicleClass>(-1);
  }

  // Matches by row id in a fresh listing, so the result shows what is stored, not the in-memory
  // object. Gives nullptr once the vehicle is gone.
  std::shared_ptr<VehicleClass> Reload(const VehicleClass& vehicle) {
    for (auto& v : VehicleClass::GetVehiclesFromDatabase(db))
      if (v->GetRowID() == vehicle.GetRowID()) return v;
    return nullptr;
  }

  // (position, type, value) of a vehicle's rows in the order they were written.
  std::vector<std::tuple<std::int64_t, std::int64_t, double>> Rows(std::int64_t id) {
    std::vector<std::tuple<std::int64_t, std::int64_t, double>> rows;
    // ORDER BY rowid yields insertion order, so a test can compare the order of writing and not
    // just the set of rows.
    auto q = db.Prepare("SELECT position, type, value FROM vehicle_config WHERE vehicleID = ?1 ORDER BY rowid");
    q->BindInteger(1, id);
    while (q->Step()) rows.emplace_back(q->IntegerColumn("position"), q->IntegerColumn("type"), q->DoubleColumn("value"));
    return rows;
  }

  // Writes past VehicleClass to plant duplicates, unknown codes and out-of-range values. The
  // ASSERT ends the calling test if the insert fails.
  void InsertRow(std::int64_t id, std::int64_t position, std::int64_t type, double value) {
    auto q = db.Prepare("INSERT INTO vehicle_config (vehicleID, position, type, value) VALUES (?1, ?2, ?3, ?4)");
    q->BindInteger(1, id);
    q->BindInteger(2, position);
    q->BindInteger(3, type);
    q->BindDouble(4, value);
    ASSERT_TRUE(q->Execute());
  }

  // Every field differs from its default. Values such as 0.1 + 0.2, 1e-300, 1e300 and a long pi
  // need every bit to compare equal after a round trip.
  static void SetDistinctSettings(VehicleClass& v) {
    v.WeightOffsets = {1.5, -2.25, 0.1 + 0.2, 1e-300};
    v.WheelBase = 2750.125;
    v.RimDiameter = {330.2, 406.4};
    v.RideHeightOffset = {-12.5, 3.0, 1234.56, -0.01};
    v.DecimalsCamber = 0;
    v.DecimalsWeight = 2;
    v.DecimalsHeight = 0;
    v.DecimalsToe = 2;
    v.CamberOffset = {-1.75, 0.5, 1e300, -3.14159265358979};
  }

  // Leaves out Name, BGImage and the row id, so a loaded vehicle can also be matched against a
  // freshly constructed VehicleClass.
  static void ExpectSameSettings(const VehicleClass& a, const VehicleClass& b) {
    EXPECT_EQ(a.WeightOffsets, b.WeightOffsets);
    EXPECT_EQ(a.WheelBase, b.WheelBase);
    EXPECT_EQ(a.RimDiameter, b.RimDiameter);
    EXPECT_EQ(a.RideHeightOffset, b.RideHeightOffset);
    EXPECT_EQ(a.CamberOffset, b.CamberOffset);
    EXPECT_EQ(a.DecimalsCamber, b.DecimalsCamber);
    EXPECT_EQ(a.DecimalsWeight, b.DecimalsWeight);
    EXPECT_EQ(a.DecimalsHeight, b.DecimalsHeight);
    EXPECT_EQ(a.DecimalsToe, b.DecimalsToe);
  }
};

TEST_F(VehicleClassTest, ANewVehicleListsWithItsDefaultsAndQuotedNameUnchanged) {
  // The name carries quotes, a semicolon and a comment marker, and must come back character for
  // character.
  const QString name = "O'Brien \"GT\"; DROP TABLE vehicles; --";
  const auto v = Create(name);
  EXPECT_EQ(v->Name, name);
  EXPECT_EQ(v->BGImage, "BackgroundCar.png");
  // VehicleClass(0) holds the defaults, which a vehicle without config rows loads unchanged. The
  // checks below pin some of them to numbers.
  ExpectSameSettings(*v, VehicleClass(0));
  EXPECT_EQ(v->WheelBase, 2500.0);
  EXPECT_EQ(v->RimDiameter, (std::array<double, 2>{450.0, 450.0}));
  EXPECT_EQ(v->DecimalsCamber, 2);
  EXPECT_EQ(v->DecimalsWeight, 1);
  EXPECT_TRUE(Rows(v->GetRowID()).empty());
}

TEST_F(VehicleClassTest, CreatingAnExistingNameAnswers19AndChangesNothing) {
  const auto first = Create("Car");
  ASSERT_TRUE(first->StoreConfigToDatabase(db));
  // A duplicate name answers 19 instead of 0, and the earlier vehicle keeps its image and its 19
  // settings rows.
  EXPECT_EQ(VehicleClass::CreateNewVehicleInDatabase(db, "Car", "other.png"), 19);
  EXPECT_FALSE(db.InTransaction());
  EXPECT_EQ(Count("SELECT COUNT(*) AS n FROM vehicles"), 1);
  EXPECT_EQ(Count("SELECT COUNT(*) AS n FROM vehicle_config"), 19);
  EXPECT_EQ(Reload(*first)->BGImage, "BackgroundCar.png");
}

TEST_F(VehicleClassTest, StoreWritesExactlyThe19RowsInOrderAndRoundTrips) {
  const auto v = Create("Car");
  SetDistinctSettings(*v);
  InsertRow(v->GetRowID(), 9, 42, 1.0);  // a row of no known code goes with the next store
  ASSERT_TRUE(v->StoreConfigToDatabase(db));
  ASSERT_TRUE(v->StoreConfigToDatabase(db));  // twice: still the same 19 rows

  // Weight offset (type 0), ride height (3) and camber (8) sit at positions 0 to 3. Rim diameter
  // (2) sits at positions 4 and 5. Wheel base (1) and the camber, weight, height and toe decimals
  // (4 to 7) sit at position 6. That makes 4 + 4 + 4 + 2 + 1 + 4 = 19 rows. The planted row is
  // gone, because a store replaces every row of the vehicle.
  const std::vector<std::tuple<std::int64_t, std::int64_t, double>> expected = {
      {0, 0, 1.5},      {1, 0, -2.25},  {2, 0, 0.1 + 0.2}, {3, 0, 1e-300}, {6, 1, 2750.125},
      {4, 2, 330.2},    {5, 2, 406.4},  {0, 3, -12.5},     {1, 3, 3.0},    {2, 3, 1234.56},
      {3, 3, -0.01},    {6, 4, 0},      {6, 5, 2},         {6, 6, 0},     {6, 7, 2},
      {0, 8, -1.75},    {1, 8, 0.5},    {2, 8, 1e300},     {3, 8, -3.14159265358979},
  };
  EXPECT_EQ(Rows(v->GetRowID()), expected);
  ExpectSameSettings(*Reload(*v), *v);  // bound, so every digit comes back
}

// Load maps each (position, type) pair to one field. It skips unknown types and positions that do
// not belong to the type. A repeated pair ends with the value of the row written last.
TEST_F(VehicleClassTest, LoadAppliesRowsByCodeAndSkipsTheRest) {
  const auto v = Create("Car");
  const std::int64_t id = v->GetRowID();
  InsertRow(id, 6, 2, 999.0);  // rim diameter at the vehicle position
  InsertRow(id, 0, 1, 999.0);  // wheel base at a wheel
  InsertRow(id, 6, 9, 999.0);  // unknown type
  InsertRow(id, 4, 0, 999.0);  // weight offset at an axle
  InsertRow(id, 6, 1, 2600.0);
  InsertRow(id, 6, 1, 2700.0);  // the last of two rows wins
  InsertRow(id, 5, 2, 380.0);
  InsertRow(id, 6, 5, 1.9);   // decimals lose their fraction
  InsertRow(id, 6, 4, -0.5);
  InsertRow(id, 6, 7, 1e300);  // kept within what the vehicle manager offers
  InsertRow(id, 3, 8, -1.25);

  const auto loaded = Reload(*v);
  // Defaults plus only the rows that apply: 2700 from the second wheel base row, 380 for the rim
  // at position 5, 1.9 cut to 1, -0.5 raised to 0, 1e300 lowered to 2, and -1.25 as wheel 3's
  // camber. Every 999 row is skipped.
  VehicleClass expected(id);
  expected.WheelBase = 2700.0;
  expected.RimDiameter = {450.0, 380.0};
  expected.DecimalsWeight = 1;
  expected.DecimalsCamber = 0;
  expected.DecimalsToe = 2;
  expected.CamberOffset[3] = -1.25;
  ExpectSameSettings(*loaded, expected);
}

// A decimals value is cut toward zero, then held within 0 to 2. So 2.9 and 30 give 2, -1 gives 0,
// and ±1e300 land on the nearer bound.
TEST_F(VehicleClassTest, DamagedDecimalsLoadWithinNoneToTwo) {
  // stored value -> decimals loaded
  const std::vector<std::pair<double, std::int64_t>> cases = {
      {0.0, 0}, {2.0, 2}, {2.9, 2}, {3.0, 2}, {30.0, 2}, {-1.0, 0}, {-30.0, 0}, {-1e300, 0}, {1e300, 2}};
  for (const auto& [stored, decimals] : cases) {
    const auto v = Create(QStringLiteral("Car %1").arg(stored));
    // Types 4 to 7 at position 6 are the four decimals settings; all get the same stored value.
    for (const std::int64_t type : {4, 5, 6, 7}) InsertRow(v->GetRowID(), 6, type, stored);
    const auto loaded = Reload(*v);
    EXPECT_EQ(loaded->DecimalsCamber, decimals) << stored;
    EXPECT_EQ(loaded->DecimalsWeight, decimals) << stored;
    EXPECT_EQ(loaded->DecimalsHeight, decimals) << stored;
    EXPECT_EQ(loaded->DecimalsToe, decimals) << stored;
  }
}

// A store acts as one unit: when an insert fails, the rows it had already deleted come back.
TEST_F(VehicleClassTest, AFailedStoreKeepsTheOldSettingsAndSaysSo) {
  const auto v = Create("Car");
  v->WheelBase = 2600.0;
  ASSERT_TRUE(v->StoreConfigToDatabase(db));
  // The insert after the delete fails.
  ASSERT_TRUE(db.ExecuteSQL("CREATE TRIGGER refuse BEFORE INSERT ON vehicle_config "
                            "BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
  v->WheelBase = 3100.0;
  EXPECT_FALSE(v->StoreConfigToDatabase(db));
  EXPECT_FALSE(db.InTransaction());
  // Still the 19 rows of the first store, with wheel base 2600.
  EXPECT_EQ(Rows(v->GetRowID()).size(), 19u);
  EXPECT_EQ(Reload(*v)->WheelBase, 2600.0);
  EXPECT_EQ(v->WheelBase, 3100.0);  // the object keeps its values either way
}

TEST_F(VehicleClassTest, DeleteTakesTheSettingsAlongSoALaterVehicleInheritsNothing) {
  // Without enforcement as well: the delete itself removes the settings.
  for (const char* pragma : {"PRAGMA FOREIGN_KEYS = ON;", "PRAGMA FOREIGN_KEYS = OFF;"}) {
    SCOPED_TRACE(pragma);
    ASSERT_TRUE(db.ExecuteSQL(pragma));
    const auto old = Create("Old");
    old->WheelBase = 3333.0;
    ASSERT_TRUE(old->StoreConfigToDatabase(db));
    ASSERT_TRUE(old->DeleteFromDatabase(db));
    EXPECT_EQ(Count("SELECT COUNT(*) AS n FROM vehicle_config"), 0);

    const auto later = Create("Later");
    // The next vehicle gets the freed row id. Settings left behind would be loaded for it, which
    // the default wheel base of 2500 rules out.
    EXPECT_EQ(later->GetRowID(), old->GetRowID());  // the id is taken again
    EXPECT_EQ(later->WheelBase, 2500.0);
    ASSERT_TRUE(later->DeleteFromDatabase(db));
    EXPECT_TRUE(VehicleClass::GetVehiclesFromDatabase(db).empty());
  }
}

// A second connection holding a read transaction makes the writer's commit fail. The store must
// report false, end its transaction, and succeed once the reader is done.
TEST_F(VehicleClassTest, AStoreWhileAnotherProgramReadsFailsAndLeavesTheDatabaseUsable) {
  const auto v = Create("Car");
  ASSERT_TRUE(v->StoreConfigToDatabase(db));
  // A reader in another connection (say sqlite3 on the same file) keeps the
  // commit from taking the file.
  SQLiteConnection reader;
  ASSERT_TRUE(reader.Open(db.Path(), false));
  ASSERT_TRUE(reader.Begin());
  auto reading = reader.Prepare("SELECT * FROM vehicle_config");
  ASSERT_TRUE(reading && reading->Step());

  v->WheelBase = 3100.0;
  EXPECT_FALSE(v->StoreConfigToDatabase(db));
  EXPECT_FALSE(db.InTransaction());
  // The reading statement is released so the reader's transaction can end.
  reading.reset();
  ASSERT_TRUE(reader.Commit());

  // The stored wheel base is still the default; a retry with the same object then stores 3100.
  EXPECT_EQ(Reload(*v)->WheelBase, 2500.0);
  EXPECT_TRUE(v->StoreConfigToDatabase(db));
  EXPECT_EQ(Reload(*v)->WheelBase, 3100.0);
}

TEST_F(VehicleClassTest, AFailedDeleteRemovesNothing) {
  const auto v = Create("Car");
  ASSERT_TRUE(v->StoreConfigToDatabase(db));
  // The trigger aborts the vehicle delete; whatever part of the delete had run is undone, so all
  // 19 config rows remain.
  ASSERT_TRUE(db.ExecuteSQL("CREATE TRIGGER keep BEFORE DELETE ON vehicles BEGIN SELECT RAISE(ABORT, 'kept'); END;"));
  EXPECT_FALSE(v->DeleteFromDatabase(db));
  EXPECT_FALSE(db.InTransaction());
  EXPECT_EQ(VehicleClass::GetVehiclesFromDatabase(db).size(), 1u);
  EXPECT_EQ(Rows(v->GetRowID()).size(), 19u);
}

TEST_F(VehicleClassTest, StoringADeletedVehicleFails) {
  const auto v = Create("Car");
  ASSERT_TRUE(v->DeleteFromDatabase(db));
  EXPECT_FALSE(v->StoreConfigToDatabase(db));  // the reference refuses orphan settings
  // No rows are added for the vehicle whose row is gone.
  EXPECT_EQ(Count("SELECT COUNT(*) AS n FROM vehicle_config"), 0);
}

TEST_F(VehicleClassTest, AMissingTableGivesAnEmptyList) {
  // Without the tables, listing gives an empty list, creation answers a nonzero code, and no
  // transaction is left open.
  ASSERT_TRUE(db.ExecuteSQL("DROP TABLE vehicle_config; DROP TABLE vehicles;"));
  EXPECT_TRUE(VehicleClass::GetVehiclesFromDatabase(db).empty());
  EXPECT_NE(VehicleClass::CreateNewVehicleInDatabase(db, "Car", "x.png"), 0);
  EXPECT_FALSE(db.InTransaction());
}

}  // namespace
