/*
 * Checks how gauge systems are created, loaded, stored, deleted and listed through the systems
 * table of a temporary database. Tests insert rows with InsertSystem or raw SQL, build objects
 * with Load or Listed, and compare the object's fields with what Row reads straight from the
 * table. Loading turns the four stored addresses into Bluetooth LE or classic links, and a CAN
 * port into an adapter. Storing writes the fields back in place. Each failing write is checked to
 * leave no open transaction and no changed row.
 */
#include "systems/GaugeSystemClass.h"

#include "GaugeSystemTestSupport.h"

#include <QStringList>

namespace {

using Kind = GaugeSystemClass::eConnType;

class GaugeSystemStorageTest : public GaugeSystemTest {
 protected:
  // Builds every system afresh from the table and returns the first whose name matches, or null.
  // Each call gives a new object, so it shows what a fresh load of the stored row would make.
  std::shared_ptr<GaugeSystemClass> Listed(const QString& name) {
    for (auto& s : GaugeSystemClass::GetSystemsFromDatabase(db))
      if (s->Name == name) return s;
    return nullptr;
  }

  // Reads one row as text in a fixed order: name, gauge_0 to gauge_3, CAN port, then CAN
  // identifier, so 255 reads as "255". A missing row gives an empty list, which is why callers
  // check its size before indexing.
  QStringList Row(std::int64_t id) {
    auto q = db.Prepare("SELECT * FROM systems WHERE id = ?1");
    q->BindInteger(1, id);
    if (!q->Step()) return {};
    QStringList row;
    for (const char* c : {"name", "gauge_0", "gauge_1", "gauge_2", "gauge_3", "can_interface", "can_id"})
      row << q->TextColumn(c);
    return row;
  }
};

// The name carries quotes and statement separators. The first create answers 0 and the second
// answers 19, and the table still holds exactly one row, so the name went in literally and the
// refusal left no transaction open.
TEST_F(GaugeSystemStorageTest, CreateAnswers19ForAnExistingNameAndStoresQuotesAsGiven) {
  const QString name = "Team 'A'; DROP TABLE systems; --";
  EXPECT_EQ(GaugeSystemClass::CreateNewSystemInDatabase(db, name), 0);
  EXPECT_EQ(GaugeSystemClass::CreateNewSystemInDatabase(db, name), 19);
  EXPECT_FALSE(db.InTransaction());
  EXPECT_EQ(Count("SELECT COUNT(*) AS n FROM systems"), 1);

  // Never stored: four gauges named after it, no transports, identifier 0.
  const auto system = Listed(name);
  ASSERT_NE(system, nullptr);
  EXPECT_EQ(system->CanID, 0);
  EXPECT_TRUE(system->CanPort.isEmpty());
  EXPECT_FALSE(system->IsBTReady());
  EXPECT_FALSE(system->IsCANReady());
  // Here Start, given no vehicle, is what creates the gauges. Each is named from the system name
  // and Position2Str, and has an empty UniqueID because no address was stored.
  system->Start(Kind::CAN, nullptr);
  for (int p = 0; p < 4; ++p) {
    ASSERT_NE(system->GetWheelGauge(p), nullptr);
    EXPECT_EQ(system->GetWheelGauge(p)->Name, name + " / " + GaugeSystemClass::Position2Str(p));
    EXPECT_TRUE(system->GetWheelGauge(p)->UniqueID.isEmpty());
  }
}

TEST_F(GaugeSystemStorageTest, LoadingSortsAddressesByKindAndKeepsOnlyTheHighestOfARepeat) {
  const QString le = "00:18:DA:00:00:01", cl = "00:06:66:00:00:01";
  struct Case {
    const char* what;
    std::array<QString, 4> addresses;
    const char* transports;  // per position: L(E), C(lassic) or -
  };
  // Only the highest position of a repeated address gets a link, and repeats match in any letter
  // case. In {le, cl, le, cl}, le at 0 and 2 keeps 2 and cl at 1 and 3 keeps 3, giving "--LC". The
  // last six rows hold addresses that fail the format check, so they get no link at all.
  const Case cases[] = {
      {"LE repeated at 0 and 2", {le, "", le, ""}, "--L-"},
      {"LE repeated at 0, 1 and 2", {le, le, le, ""}, "--L-"},
      {"classic repeated at 1, 2 and 3", {"", cl, cl, cl}, "---C"},
      {"a repeat differing in case", {"00:18:da:00:00:01", le, "", ""}, "-L--"},
      {"one address in both kinds' lists", {le, cl, le, cl}, "--LC"},
      {"five groups", {"00:18:DA:00:01", "", "", ""}, "----"},
      {"shorter than eight characters", {"00:18:D", "", "", ""}, "----"},
      {"unknown prefix", {"11:22:33:44:55:66", "", "", ""}, "----"},
      {"a group that is not hexadecimal", {"00:18:DA:0X:00:01", "", "", ""}, "----"},
      {"an empty group", {"00:18:DA::00:01", "", "", ""}, "----"},
      {"a group above 255", {"00:18:DA:100:00:01", "", "", ""}, "----"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case inserts its own row named after the case; rows from earlier iterations stay in the
    // table but do not affect this load.
    const auto system = Load(InsertSystem(c.what, c.addresses));
    EXPECT_EQ(system->BTAddresses, c.addresses);  // kept as read, also when unusable
    for (int p = 0; p < 4; ++p) {
      EXPECT_EQ(system->BTLEConnections[p] != nullptr, c.transports[p] == 'L') << p;
      EXPECT_EQ(system->BTCLConnections[p] != nullptr, c.transports[p] == 'C') << p;
      WheelGaugeClass* gauge = system->GetWheelGauge(p);
      EXPECT_EQ(gauge != nullptr, c.transports[p] != '-') << p;
      if (gauge) {
        // The gauge ID is the prefix plus the address at this position exactly as stored. So in
        // the case-differing row, position 1's upper-case form is the one used.
        EXPECT_EQ(gauge->UniqueID, "BTMAC_" + c.addresses[p]);
      }
    }
    EXPECT_EQ(system->IsBTReady(), QString(c.transports) != "----");
    EXPECT_FALSE(system->IsCANReady());
    ASSERT_TRUE(system->StoreConfigToDatabase(db));  // written back unchanged
    // mid(1, 4) skips the name and takes the four gauge columns.
    EXPECT_EQ(Row(system->GetRowID()).mid(1, 4), QStringList(c.addresses.begin(), c.addresses.end()));
  }
}

TEST_F(GaugeSystemStorageTest, ACanPortGivesAnAdapterBesideTheBluetoothLinks) {
  // One classic address at position 3 plus a CAN port: the system is ready on both transports, and
  // only position 3 has a gauge before any Start.
  const auto system = Load(InsertSystem("Both", {"", "", "", "00:06:66:00:00:09"}, "/dev/ttyUSB7", 300));
  EXPECT_TRUE(system->IsCANReady());
  EXPECT_TRUE(system->IsBTReady());
  EXPECT_NE(system->BTCLConnections[3], nullptr);
  EXPECT_EQ(system->CanID, 300);  // kept whole; the adapter routes by its low byte
  EXPECT_EQ(system->CanPort, "/dev/ttyUSB7");
  EXPECT_EQ(system->GetWheelGauge(0), nullptr);
  EXPECT_NE(system->GetWheelGauge(3), nullptr);
}

TEST_F(GaugeSystemStorageTest, NullColumnsReadAsEmptyAndARowThatIsMissingLeavesTheSystemEmpty) {
  // Address, port and identifier are inserted as NULL so that the loader must handle NULL columns.
  ASSERT_TRUE(db.ExecuteSQL("INSERT INTO systems (id, name, gauge_0, can_interface, can_id) VALUES (5, 'n', NULL, NULL, NULL)"));
  const auto system = Load(5);
  EXPECT_EQ(system->Name, "n");
  EXPECT_TRUE(system->BTAddresses[0].isEmpty());
  EXPECT_EQ(system->CanID, 0);
  EXPECT_FALSE(system->IsCANReady());

  // No row has id 99: loading still gives an object, with an empty name, and even Start then
  // builds no gauge for it.
  const auto missing = Load(99);
  EXPECT_TRUE(missing->Name.isEmpty());
  missing->Start(Kind::CAN, nullptr);
  EXPECT_EQ(missing->GetWheelGauge(0), nullptr);  // no gauges at all
}

TEST_F(GaugeSystemStorageTest, ASystemIsBuiltOnceAndASecondLoadKeepsIt) {
  // The transports deliver to the gauges by plain pointers: a second load
  // must not replace the gauges under links it does not rebuild.
  const std::int64_t id = InsertSystem("Once", {"00:18:DA:00:00:01"}, "/dev/ttyUSB7");
  auto system = Load(id);
  WheelGaugeClass* gauge = system->GetWheelGauge(0);
  // Clears the stored address and port under the already loaded object before it reloads.
  ASSERT_TRUE(db.ExecuteSQL(QString("UPDATE systems SET gauge_0 = '', can_interface = '' WHERE id = %1").arg(id)));
  system->LoadConfigFromDatabase(db);
  // The same gauge pointer, the old address and the kept CAN readiness show that the reload left
  // the built system as it was.
  EXPECT_EQ(system->GetWheelGauge(0), gauge);
  EXPECT_EQ(system->BTAddresses[0], "00:18:DA:00:00:01");
  EXPECT_TRUE(system->IsCANReady());
}

TEST_F(GaugeSystemStorageTest, StoreWritesAddressesAndCanSettingsAndReportsFailure) {
  const std::int64_t id = InsertSystem("Sys");
  InsertSystem("Other", {"00:18:DA:00:00:0A"});
  auto system = Load(id);
  // The third address holds quotes and a statement separator and must come back from the row
  // verbatim.
  system->BTAddresses = {"00:18:DA:00:00:01", "", "x'); DROP TABLE systems; --", "00:06:66:00:00:04"};
  system->CanPort = "/dev/ttyUSB0";
  system->CanID = 255;
  ASSERT_TRUE(system->StoreConfigToDatabase(db));
  EXPECT_EQ(Row(id), (QStringList{"Sys", "00:18:DA:00:00:01", "", "x'); DROP TABLE systems; --",
                                  "00:06:66:00:00:04", "/dev/ttyUSB0", "255"}));
  // The second insert took the next id; its address must survive the store of the first row.
  ASSERT_EQ(Row(id + 1).size(), 7);
  EXPECT_EQ(Row(id + 1)[1], "00:18:DA:00:00:0A");  // the other row is untouched
  EXPECT_EQ(system->BTLEConnections[0], nullptr);  // the object is not rebuilt

  // Only a fresh load from the stored row builds the links that the written addresses describe.
  const auto reloaded = Listed("Sys");
  EXPECT_NE(reloaded->BTLEConnections[0], nullptr);
  EXPECT_NE(reloaded->BTCLConnections[3], nullptr);
  EXPECT_TRUE(reloaded->IsCANReady());

  // Every update is now refused, so the store must report false, roll back, and keep the
  // identifier stored earlier.
  ASSERT_TRUE(db.ExecuteSQL("CREATE TRIGGER refuse BEFORE UPDATE ON systems BEGIN SELECT RAISE(ABORT, 'no'); END;"));
  system->CanID = 7;
  EXPECT_FALSE(system->StoreConfigToDatabase(db));
  EXPECT_FALSE(db.InTransaction());
  ASSERT_EQ(Row(id).size(), 7);
  EXPECT_EQ(Row(id)[6], "255");
}

TEST_F(GaugeSystemStorageTest, DeleteRemovesTheRowAndReportsFailure) {
  auto keep = Load(InsertSystem("Keep"));
  auto gone = Load(InsertSystem("Gone", {"00:18:DA:00:00:01"}));
  ASSERT_TRUE(gone->DeleteFromDatabase(db));
  EXPECT_EQ(Listed("Gone"), nullptr);
  EXPECT_NE(Listed("Keep"), nullptr);
  EXPECT_NE(gone->BTLEConnections[0], nullptr);  // the object keeps its transports
  // Storing an object whose row is gone still succeeds, because an update that matches no row is
  // not an error. It must not recreate the row, so the count stays 1.
  EXPECT_TRUE(gone->StoreConfigToDatabase(db));  // a deleted row: nothing to change
  EXPECT_EQ(Count("SELECT COUNT(*) AS n FROM systems"), 1);

  // A trigger that refuses every delete makes the second delete fail and keeps its row listed.
  ASSERT_TRUE(db.ExecuteSQL("CREATE TRIGGER keep BEFORE DELETE ON systems BEGIN SELECT RAISE(ABORT, 'no'); END;"));
  EXPECT_FALSE(keep->DeleteFromDatabase(db));
  EXPECT_NE(Listed("Keep"), nullptr);
}

TEST_F(GaugeSystemStorageTest, AnEmptyOrMissingTableGivesAnEmptyList) {
  EXPECT_TRUE(GaugeSystemClass::GetSystemsFromDatabase(db).empty());
  // With the table dropped, listing gives an empty list rather than failing. Creating answers a
  // non-zero code and storing reports false, and neither leaves a transaction open.
  ASSERT_TRUE(db.ExecuteSQL("DROP TABLE systems;"));
  EXPECT_TRUE(GaugeSystemClass::GetSystemsFromDatabase(db).empty());
  EXPECT_NE(GaugeSystemClass::CreateNewSystemInDatabase(db, "x"), 0);
  EXPECT_FALSE(GaugeSystemClass(1).StoreConfigToDatabase(db));
  EXPECT_FALSE(db.InTransaction());
}

// A CAN system by name: added when missing, else given the port and
// identifier in place of its own; its addresses and the other rows stay.
TEST_F(GaugeSystemStorageTest, StoringACANSystemAddsOrUpdatesItByNameAndLeavesTheRest) {
  ASSERT_TRUE(db.ExecuteSQL("INSERT INTO systems (name, gauge_1, can_interface, can_id) VALUES"
                            " ('Garage', '00:18:DA:00:00:07', '/dev/ttyUSB0', 3)"));
  // Snapshots the pre-existing row so the end of the test can prove the CAN stores never touched
  // it.
  const QStringList garage = Row(1);

  // No row is named Simulator, so this store adds one with empty addresses. The port, with its
  // quotes and space, is kept as given.
  ASSERT_TRUE(GaugeSystemClass::StoreCANSystemToDatabase(db, "Simulator", "/tmp/can 'a'", 7));
  EXPECT_FALSE(db.InTransaction());
  ASSERT_NE(Listed("Simulator"), nullptr);
  const std::int64_t simulator = Listed("Simulator")->GetRowID();
  EXPECT_EQ(Row(simulator), QStringList({"Simulator", "", "", "", "", "/tmp/can 'a'", "7"}));

  // An address is set directly so the second store can be shown to replace only the port and
  // identifier, keeping gauge_2 and a row count of 2.
  ASSERT_TRUE(db.ExecuteSQL(QStringLiteral("UPDATE systems SET gauge_2 = '00:06:66:00:00:02' WHERE id = %1")
                                .arg(simulator)));
  ASSERT_TRUE(GaugeSystemClass::StoreCANSystemToDatabase(db, "Simulator", "/tmp/other", 255));
  EXPECT_EQ(Row(simulator), QStringList({"Simulator", "", "", "00:06:66:00:00:02", "", "/tmp/other", "255"}));
  EXPECT_EQ(Count("SELECT COUNT(*) AS n FROM systems"), 2);
  EXPECT_EQ(Row(1), garage);
}

TEST_F(GaugeSystemStorageTest, AStoreThatFailsChangesNothing) {
  // The update refuses the row after the insert went through: both go.
  ASSERT_TRUE(db.ExecuteSQL("CREATE TRIGGER no_port BEFORE UPDATE ON systems WHEN NEW.can_interface = 'x'"
                            " BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
  // The trigger's own message reaches ErrorMessage. A count of 0 with no open transaction shows
  // the insert and the update succeed or fail together.
  EXPECT_FALSE(GaugeSystemClass::StoreCANSystemToDatabase(db, "Simulator", "x", 0));
  EXPECT_EQ(db.ErrorMessage(), "refused");
  EXPECT_FALSE(db.InTransaction());
  EXPECT_EQ(Count("SELECT COUNT(*) AS n FROM systems"), 0);
}

}  // namespace
