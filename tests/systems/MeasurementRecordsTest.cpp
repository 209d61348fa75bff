/*
 * Checks how a gauge system writes a measurement and its per-gauge values to the database, and
 * reads them back as four snapshots. SetUp builds one vehicle and a recording system and feeds
 * every gauge a weight, a status and a settled inclination. It then disconnects all links, so each
 * test connects only the gauges it wants. Failed writes are checked to roll back both tables.
 */
#include "systems/GaugeSystemClass.h"

#include "GaugeSystemTestSupport.h"
#include "platform/Clock.h"
#include "systems/VehicleClass.h"

namespace {

class MeasurementRecordsTest : public GaugeSystemTest {
 protected:
  void SetUp() override {
    GaugeSystemTest::SetUp();
    ASSERT_EQ(VehicleClass::CreateNewVehicleInDatabase(db, "Car", "BackgroundCar.png"), 0);
    const auto vehicles = VehicleClass::GetVehiclesFromDatabase(db);
    ASSERT_EQ(vehicles.size(), 1u);
    vehicle = vehicles[0];
    // The offsets differ by position, so a stored offset shows which position's values were
    // written.
    vehicle->WeightOffsets = {1.5, -2.5, 0.0, 4.0};
    system = RecordingSystem();
    system->Start(GaugeSystemClass::eConnType::CAN, vehicle);  // the port fails; the vehicle stays
    for (int p = 0; p < 4; ++p) {
      // Position p gets weight 200+p, raw 210+p, battery 2400+p and a raw X of -(1+p), so each
      // stored value points back to its gauge.
      links[p].Feed(gauge_messages::Weight(200.0 + p, 210.0 + p));
      links[p].Feed(gauge_messages::Status(static_cast<std::uint16_t>(2400 + p)));
      SettleInclination(p, -(1.0 + p), 0.5);
      // Disconnected after feeding: the values stay, but no gauge counts as connected until a test
      // reconnects it.
      links[p].SetState(eConnState::Disconnected);
    }
  }

  ManualClock clock;
  // Declared after clock, so the manual clock exists before it is installed and outlives the scope
  // that installs it.
  ScopedClock scopedClock{clock};
  std::shared_ptr<VehicleClass> vehicle;
  std::shared_ptr<GaugeSystemClass> system;
};

TEST_F(MeasurementRecordsTest, WithNoGaugeConnectedOnlyTheMeasurementRowIsStored) {
  system->Vehicle.reset();  // not needed while no gauge is connected
  EXPECT_TRUE(system->WriteMeasurementToDatabase(db, vehicle->GetRowID(), 77));
  // The LIKE pattern checks that the date is stored in a YYYY-MM-DD HH:MM:SS shape, alongside the
  // given location.
  EXPECT_EQ(Count("SELECT COUNT(*) AS n FROM measurements WHERE locationID = 77 AND date LIKE '____-__-__ __:__:__'"), 1);
  EXPECT_EQ(Count("SELECT COUNT(*) AS n FROM measurement_data"), 0);
}

TEST_F(MeasurementRecordsTest, AConnectedGaugeStoresItsSevenValuesAndReadsBack) {
  links[2].SetState(eConnState::Connected);
  system->TaraSet();  // tare 202 at position 2
  ASSERT_TRUE(system->WriteMeasurementToDatabase(db, vehicle->GetRowID(), 1));
  EXPECT_FALSE(db.InTransaction());

  auto q = db.Prepare("SELECT measurementID, position, type, value FROM measurement_data ORDER BY type");
  std::vector<std::pair<std::int64_t, double>> rows;
  while (q->Step()) {
    EXPECT_EQ(q->IntegerColumn("position"), 2);
    rows.emplace_back(q->IntegerColumn("type"), q->DoubleColumn("value"));
  }
  // Traced from SetUp for position 2: 2402 from the status, 202 and 212 from the weight message,
  // and 202 again as the tare. Then 0.0 as the vehicle's offset at position 2, 3.0 as the raw X of
  // -3 with its sign turned, and Y 0.5 unchanged.
  const std::vector<std::pair<std::int64_t, double>> expected = {
      {0, 2402.0}, {20, 202.0}, {21, 212.0}, {22, 202.0}, {23, 0.0}, {40, 3.0}, {41, 0.5}};
  EXPECT_EQ(rows, expected);

  auto id = db.Prepare("SELECT id FROM measurements");
  ASSERT_TRUE(id->Step());
  const auto snapshots = GaugeSystemClass::ReadMeasurementFromDatabase(db, id->IntegerColumn("id"));
  for (int p = 0; p < 4; ++p) {
    // Only position 2 has value rows, so only its snapshot is valid.
    EXPECT_EQ(snapshots[p].Scale_WeightIsValid, p == 2) << p;
    EXPECT_EQ(snapshots[p].Incl_XAxisIsValid, p == 2) << p;
    EXPECT_EQ(snapshots[p].Incl_YAxisIsValid, p == 2) << p;
  }
  EXPECT_DOUBLE_EQ(snapshots[2].Scale_Weight, 202.0);  // the tare is not subtracted
  EXPECT_DOUBLE_EQ(snapshots[2].Scale_Tara, 202.0);
  EXPECT_DOUBLE_EQ(snapshots[2].Incl_XAxis, 3.0);
  EXPECT_DOUBLE_EQ(snapshots[2].Incl_YAxis, 0.5);
}

TEST_F(MeasurementRecordsTest, AConnectedGaugeWithoutAVehicleWritesNothing) {
  links[0].SetState(eConnState::Connected);
  system->Vehicle.reset();
  EXPECT_FALSE(system->WriteMeasurementToDatabase(db, vehicle->GetRowID(), 1));
  EXPECT_EQ(Count("SELECT COUNT(*) AS n FROM measurements"), 0);
}

TEST_F(MeasurementRecordsTest, AFailedValueRowRollsTheWholeMeasurementBack) {
  for (auto& link : links) link.SetState(eConnState::Connected);
  ASSERT_TRUE(db.ExecuteSQL("CREATE TRIGGER refuse BEFORE INSERT ON measurement_data WHEN NEW.position = 3 "
                            "BEGIN SELECT RAISE(ABORT, 'no'); END;"));
  // Whatever value rows went in before the refusal at position 3, none remain, and neither does
  // the measurement row.
  EXPECT_FALSE(system->WriteMeasurementToDatabase(db, vehicle->GetRowID(), 1));
  EXPECT_FALSE(db.InTransaction());
  EXPECT_EQ(Count("SELECT COUNT(*) AS n FROM measurements"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) AS n FROM measurement_data"), 0);
}

TEST_F(MeasurementRecordsTest, ReadNeedsEveryTypeOfAValue) {
  // Position 0 lacks types 23 and 41. Position 1 has two type-20 rows. Position 7 is out of the
  // four positions.
  ASSERT_TRUE(db.ExecuteSQL(
      "INSERT INTO measurements (id, date, vehicleID, locationID) VALUES (9, datetime('now'), 1, 0);"
      "INSERT INTO measurement_data VALUES (9, 0, 20, 100.0), (9, 0, 22, 5.0), (9, 0, 40, 1.25),"
      " (9, 1, 20, 1.0), (9, 1, 22, 2.0), (9, 1, 23, 0.0), (9, 1, 20, 3.0), (9, 7, 40, 9.0);"));
  const auto snapshots = GaugeSystemClass::ReadMeasurementFromDatabase(db, 9);
  EXPECT_FALSE(snapshots[0].Scale_WeightIsValid);  // no weight offset beside it
  EXPECT_EQ(snapshots[0].Scale_Weight, 0.0);
  EXPECT_TRUE(snapshots[0].Incl_XAxisIsValid);
  EXPECT_DOUBLE_EQ(snapshots[0].Incl_XAxis, 1.25);
  EXPECT_FALSE(snapshots[0].Incl_YAxisIsValid);
  EXPECT_TRUE(snapshots[1].Scale_WeightIsValid);
  EXPECT_DOUBLE_EQ(snapshots[1].Scale_Weight, 3.0);  // a later row replaces an earlier one

  // Measurement 10 has no rows, so every snapshot comes back invalid.
  for (const auto& snapshot : GaugeSystemClass::ReadMeasurementFromDatabase(db, 10)) {
    EXPECT_FALSE(snapshot.Scale_WeightIsValid || snapshot.Incl_XAxisIsValid || snapshot.Incl_YAxisIsValid);
  }
}

}  // namespace
