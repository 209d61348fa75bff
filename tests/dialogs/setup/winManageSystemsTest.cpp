/*
 * Checks the system manager window against a temporary database: which systems it lists, which
 * device and interface rows its popups offer, how choices and a typed CAN identifier change the
 * active system, and when those edits are written back. The fixture adds rows straight into the
 * systems table. It opens the window over the same connection and reads columns back with plain
 * queries, so each test can compare what the window holds with what is stored. The fake catalogue
 * and port list decide which devices and ports the popups can offer.
 */
#include "dialogs/setup/winManageSystems.h"

#include "SetupTestSupport.h"
#include "systems/GaugeSystemClass.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <memory>

namespace {

// kLEAddress is the address carried by LEPath("0018da123456"), so an offered LE device with that
// path holds it. kPhoneAddress is the address of the classic "Phone" device.
const QString kLEAddress = QStringLiteral("00:18:DA:12:34:56");
const QString kPhoneAddress = QStringLiteral("00:06:66:AB:CD:EF");

// Puts the hex address between fixed text to form a device path for the catalogue. As the test of
// offered devices shows, the window turns 0018da123456 into a row that holds kLEAddress in its
// colon form.
QString LEPath(const QString& hexAddress) {
  return QStringLiteral("\\\\?\\bthledevice#{6e400001-c352-11e5-953d-0002a5d5c51b}_") + hexAddress +
         QStringLiteral("#7&1a2b3c4d&0&0023#{6e400001-c352-11e5-953d-0002a5d5c51b}");
}

class winManageSystemsTest : public SetupDialogTest {
 protected:
  // Binds the name at 1, the four gauges at 2 to 5, the port at 6 and the identifier at 7. Gauges
  // missing from the list bind empty text, because QStringList::value returns a default QString
  // past the end. A failed insert only fails the test, and LastRowID is still returned.
  std::int64_t AddSystem(const QString& name, const QStringList& gauges = {}, const QString& port = {},
                         int canID = 0) {
    auto insert = db.Prepare(QStringLiteral(
        "INSERT INTO systems (name, gauge_0, gauge_1, gauge_2, gauge_3, can_interface, can_id) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)"));
    insert->BindText(1, name);
    for (int i = 0; i < 4; ++i) insert->BindText(2 + i, gauges.value(i));
    insert->BindText(6, port);
    insert->BindInteger(7, canID);
    EXPECT_TRUE(insert->Execute());
    return db.LastRowID();
  }
  // The query's column must be named t for Text to read it. A missing id gives "<no row>" instead
  // of an empty string, so the two cannot be confused.
  QString Column(std::int64_t id, const char* column) {
    return Text(QStringLiteral("SELECT %1 AS t FROM systems WHERE id = %2").arg(QLatin1String(column)).arg(id));
  }
  // Offers one LE device at kLEAddress and one classic device named Phone at kPhoneAddress.
  void OfferDevices() {
    catalogue.LEDevicePaths = {LEPath(QStringLiteral("0018da123456"))};
    catalogue.ClassicDevices = {{{QStringLiteral("Phone"), kPhoneAddress}}};
  }
  // The window is shown so that later visibility checks, and closing through its close box, behave
  // as they would for a user.
  std::unique_ptr<winManageSystems> Open() {
    auto w = std::make_unique<winManageSystems>(db);
    w->show();
    return w;
  }
  // Returns -1 when no row has the name, and Select then clears the selection through SelectRow.
  static int RowOf(const winManageSystems& w, const QString& name) {
    for (int i = 0; i < w.lbSystems()->topLevelItemCount(); ++i) {
      if (w.lbSystems()->topLevelItem(i)->text(0) == name) return i;
    }
    return -1;
  }
  static void Select(winManageSystems& w, const QString& name) { SelectRow(w.lbSystems(), RowOf(w, name)); }
};

TEST_F(winManageSystemsTest, OpensWithTheStoredSystemsInOrderAndNothingSelected) {
  AddSystem(QStringLiteral("Zeta"));
  AddSystem(QStringLiteral("Alpha"));
  auto w = Open();
  EXPECT_EQ(w->windowTitle(), QStringLiteral("System manager"));
  // In the order the database gives them.
  const auto stored = GaugeSystemClass::GetSystemsFromDatabase(db);
  // Both the window and the database count must be 2 before the rows are compared index by index.
  ASSERT_EQ(stored.size(), 2u);
  ASSERT_EQ(w->lbSystems()->topLevelItemCount(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(w->lbSystems()->topLevelItem(i)->text(0), stored[i]->Name);
    // Each row's UserRole data is its index in the stored list, here 0 and 1.
    EXPECT_EQ(w->lbSystems()->topLevelItem(i)->data(0, Qt::UserRole).toInt(), i);
  }
  EXPECT_EQ(w->lbSystems()->headerItem()->text(0), QStringLiteral("Name:"));
  EXPECT_TRUE(w->lbSystems()->selectedItems().isEmpty());
  EXPECT_FALSE(w->pbDelete()->isEnabled());
  EXPECT_FALSE(w->gpGaugeSelection()->isEnabled());
  EXPECT_FALSE(w->gpCanConfiguration()->isEnabled());
  EXPECT_FALSE(w->tfCanSysID()->isEnabled());
  EXPECT_TRUE(w->tfCanSysID()->text().isEmpty());
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Rows(w->pmGauges(i)), QStringList{QStringLiteral("<None>")});
    EXPECT_EQ(w->lbGaugePosition(i)->text(), GaugeSystemClass::Position2Str(i));
  }
  EXPECT_EQ(w->lbGaugePosition(2)->text(), QStringLiteral("rear left"));
  EXPECT_EQ(w->Label2()->text(), QStringLiteral("Interface"));
  // With the close button neither default nor auto-default, Return pressed in the window cannot
  // click it.
  EXPECT_FALSE(w->pbClose()->isDefault() || w->pbClose()->autoDefault());
  EXPECT_EQ(w->size(), QSize(640, 420));
}

// An empty name only brings a message. A name of three spaces is taken as it stands, and the list
// grows to two. A name that already exists brings an error. After each attempt the field is empty
// and nothing is selected.
TEST_F(winManageSystemsTest, NewSystemNames) {
  AddSystem(QStringLiteral("Track"));
  auto w = Open();
  w->pbNew()->click();
  EXPECT_EQ(dialogs.Messages, QStringList{QStringLiteral("Please enter a name for the new system")});
  EXPECT_EQ(w->lbSystems()->topLevelItemCount(), 1);

  w->tfSystemName()->setText(QStringLiteral("   "));
  w->pbNew()->click();
  EXPECT_EQ(dialogs.Messages.size(), 1);
  EXPECT_GE(RowOf(*w, QStringLiteral("   ")), 0);
  EXPECT_EQ(w->lbSystems()->topLevelItemCount(), 2);
  EXPECT_TRUE(w->tfSystemName()->text().isEmpty());
  EXPECT_TRUE(w->lbSystems()->selectedItems().isEmpty());
  EXPECT_EQ(w->ActiveGaugeSystem(), nullptr);

  w->tfSystemName()->setText(QStringLiteral("Track"));
  w->pbNew()->click();
  ASSERT_EQ(dialogs.Messages.size(), 2);
  EXPECT_EQ(dialogs.Messages.last(), QStringLiteral("Error: A system with this name already exists"));
  EXPECT_TRUE(w->tfSystemName()->text().isEmpty());
  EXPECT_EQ(w->lbSystems()->topLevelItemCount(), 2);
}

TEST_F(winManageSystemsTest, OffersPairedGaugesRememberedDevicesAndStoredUnknowns) {
  OfferDevices();
  ports.Add(QStringLiteral("ttyUSB0"), QStringLiteral("FT232R USB UART (ttyUSB0)"),
            QStringLiteral("FTDIBUS\\COMPORT&VID_0403&PID_6001"));
  ports.Add(QStringLiteral("ttyUSB1"), QStringLiteral("FT230X (ttyUSB1)"),
            QStringLiteral("FTDIBUS\\COMPORT&VID_0403&PID_6015"));
  // System A has no gauge_0, an address no device offers in gauge_1, and kLEAddress in lower case
  // in gauge_2. Its port COM7 is missing from the list. System B names its port TTYUSB0 in upper
  // case.
  AddSystem(QStringLiteral("A"), {QString(), QStringLiteral("00:18:DA:00:00:01"), kLEAddress.toLower()},
            QStringLiteral("COM7"));
  AddSystem(QStringLiteral("B"), {}, QStringLiteral("TTYUSB0"));
  auto w = Open();
  Select(*w, QStringLiteral("A"));

  const QStringList devices{QStringLiteral("<None>"), QStringLiteral("QMWheel-3456_LE"), QStringLiteral("Phone_CL")};
  // With gauge_0 empty, position 0 offers only the shared rows and stays on <None>. The item data
  // of the device rows is the address, not the shown name.
  EXPECT_EQ(Rows(w->pmGauges(0)), devices);
  EXPECT_EQ(w->pmGauges(0)->currentIndex(), 0);
  EXPECT_EQ(w->pmGauges(0)->itemData(1).toString(), kLEAddress);
  EXPECT_EQ(w->pmGauges(0)->itemData(2).toString(), kPhoneAddress);
  // The unknown address gives up its middle so that its marker stays whole in
  // the closed popup; the whole text is the row's and the popup's tooltip.
  const QString unknown = QStringLiteral("00:18:DA:00:00:01 <Device unknown>");
  // The stored unknown address gets its own row after the offered devices, at index 3 here.
  // Checking the tooltips rather than the shown texts is needed because the shown text is
  // shortened.
  EXPECT_EQ(WholeRows(w->pmGauges(1)), devices + QStringList{unknown});
  EXPECT_EQ(w->pmGauges(1)->currentIndex(), 3);
  EXPECT_TRUE(w->pmGauges(1)->currentText().startsWith(QStringLiteral("0")));
  EXPECT_TRUE(w->pmGauges(1)->currentText().endsWith(QStringLiteral("1 <Device unknown>")));
  EXPECT_EQ(w->pmGauges(1)->toolTip(), unknown);
  Choose(w->pmGauges(1), 2);
  EXPECT_EQ(w->pmGauges(1)->toolTip(), QStringLiteral("Phone_CL"));
  // Addresses compare without regard to letter case.
  EXPECT_EQ(w->pmGauges(2)->currentIndex(), 1);

  // The adapter's name and the absent port show whole.
  EXPECT_EQ(Rows(w->pmCanInterface()), (QStringList{QStringLiteral("<None>"), QStringLiteral("FT232R USB UART (ttyUSB0)"),
                                                    QStringLiteral("COM7 <Not connected>")}));
  // The shown and whole texts are equal, so neither interface row needed shortening.
  EXPECT_EQ(WholeRows(w->pmCanInterface()), Rows(w->pmCanInterface()));
  // COM7 is not among the ports, so it is added after the known port at index 2 and selected.
  EXPECT_EQ(w->pmCanInterface()->currentIndex(), 2);

  Select(*w, QStringLiteral("B"));
  // TTYUSB0 matches ttyUSB0 despite the case, and a count of 2 shows the popup was refilled for B
  // without A's COM7 row.
  EXPECT_EQ(w->pmCanInterface()->currentIndex(), 1);
  EXPECT_EQ(w->pmCanInterface()->count(), 2);
}

TEST_F(winManageSystemsTest, ChoicesMoveADeviceBetweenPositions) {
  OfferDevices();
  ports.Add(QStringLiteral("ttyUSB0"), QStringLiteral("FT232R"), QStringLiteral("FTDIBUS\\COMPORT&VID_0403&PID_6001"));
  AddSystem(QStringLiteral("A"), {kLEAddress, QString(), QStringLiteral("00:18:DA:00:00:02")}, QStringLiteral("COM7"));
  auto w = Open();
  Select(*w, QStringLiteral("A"));
  const auto& a = w->ActiveGaugeSystem();

  // Choosing kLEAddress for position 1 takes it away from position 0. That position falls back to
  // <None> without any message.
  Choose(w->pmGauges(1), 1);
  EXPECT_EQ(a->BTAddresses[1], kLEAddress);
  EXPECT_TRUE(a->BTAddresses[0].isEmpty());
  EXPECT_EQ(w->pmGauges(0)->currentIndex(), 0);
  EXPECT_TRUE(dialogs.Messages.isEmpty());

  // "<None>" clears only its own position.
  Choose(w->pmGauges(1), 0);
  EXPECT_TRUE(a->BTAddresses[1].isEmpty());
  EXPECT_EQ(a->BTAddresses[2], QStringLiteral("00:18:DA:00:00:02"));

  // The stored unknown address can be chosen again after another row.
  Choose(w->pmGauges(2), 2);
  EXPECT_EQ(a->BTAddresses[2], kPhoneAddress);
  // Row 3 is the unknown address stored for position 2, so choosing it restores 00:18:DA:00:00:02.
  Choose(w->pmGauges(2), 3);
  EXPECT_EQ(a->BTAddresses[2], QStringLiteral("00:18:DA:00:00:02"));

  // Choosing the port row stores the port's Name, ttyUSB0, not its friendly name. Row 0 empties
  // CanPort.
  Choose(w->pmCanInterface(), 1);
  EXPECT_EQ(a->CanPort, QStringLiteral("ttyUSB0"));
  Choose(w->pmCanInterface(), 0);
  EXPECT_TRUE(a->CanPort.isEmpty());
}

// No devices are offered, so each position's only extra row is its own stored unknown address.
TEST_F(winManageSystemsTest, TheUnknownRowClearsAnotherPositionOnlyForTheSameAddress) {
  const QString x = QStringLiteral("00:18:DA:00:00:0A");
  const QString y = QStringLiteral("00:18:DA:00:00:0B");
  AddSystem(QStringLiteral("Different"), {x, y});
  AddSystem(QStringLiteral("Same"), {x, x});
  auto w = Open();

  Select(*w, QStringLiteral("Different"));
  Choose(w->pmGauges(1), 1);  // both extra rows stand at the same place
  EXPECT_EQ(w->ActiveGaugeSystem()->BTAddresses[0], x);
  EXPECT_EQ(w->ActiveGaugeSystem()->BTAddresses[1], y);

  // In Same both positions hold x, so choosing x for position 1 takes it away from position 0, as
  // a known device would.
  Select(*w, QStringLiteral("Same"));
  Choose(w->pmGauges(1), 1);
  EXPECT_TRUE(w->ActiveGaugeSystem()->BTAddresses[0].isEmpty());
  EXPECT_EQ(w->ActiveGaugeSystem()->BTAddresses[1], x);
}

// kLEAddress is offered both by the LE path and by the classic Gauge. The later row, Gauge_CL at
// index 3, is selected. A count of 4 shows no unknown row was added for an address that is
// offered.
TEST_F(winManageSystemsTest, AnAddressOfferedTwiceSelectsTheLaterRow) {
  OfferDevices();
  FakeDeviceCatalogue::Classic twice;
  twice.Device = {QStringLiteral("Gauge"), kLEAddress};
  catalogue.ClassicDevices.append(twice);
  AddSystem(QStringLiteral("A"), {kLEAddress});
  auto w = Open();
  Select(*w, QStringLiteral("A"));
  EXPECT_EQ(w->pmGauges(0)->currentText(), QStringLiteral("Gauge_CL"));
  EXPECT_EQ(w->pmGauges(0)->count(), 4);
}

// Traced cases: 3.9 is cut to 3, -0.9 and -5 give 0, and 256 or a very long number give 255. Text
// that is not wholly a number, such as abc, 12abc or 3.9.1, keeps the previous value. Surrounding
// spaces are allowed, and 4,2 gives 4 because the comma is read as a decimal mark.
TEST_F(winManageSystemsTest, CanIdentifierIsReadWholeCutAndLimited) {
  AddSystem(QStringLiteral("A"), {}, {}, 7);
  auto w = Open();
  Select(*w, QStringLiteral("A"));
  ASSERT_TRUE(w->tfCanSysID()->isEnabled());
  EXPECT_EQ(w->tfCanSysID()->text(), QStringLiteral("7"));
  struct Case {
    const char* typed;
    std::int64_t held;
  } cases[] = {{"42", 42}, {"3.9", 3}, {"-0.9", 0}, {"-5", 0},         {"256", 255},
               {"300", 255}, {"99999999999999999999", 255}, {"12", 12}, {"abc", 12}, {"", 12},
               // A comma is a decimal mark; a text that is not wholly a number
               // keeps the identifier held.
               {"4,2", 4}, {" 42 ", 42}, {"12abc", 42}, {"1 2", 42}, {"3.9.1", 42}, {"-0,9", 0}};
  for (const Case& c : cases) {
    // The identifier is read only when the field loses focus, so each case types and then leaves.
    // The field is then rewritten with the held value.
    TypeAndLeave(w->tfCanSysID(), QString::fromLatin1(c.typed));
    EXPECT_EQ(w->ActiveGaugeSystem()->CanID, c.held) << c.typed;
    EXPECT_EQ(w->tfCanSysID()->text(), QString::number(c.held)) << c.typed;
  }
}

// The name is changed in the database behind the window's back. After moving to B, A's gauge,
// interface and identifier are written while the name stays Renamed, so the write leaves the name
// column alone.
TEST_F(winManageSystemsTest, LeavingASystemWritesItsSettingsButNeverItsName) {
  OfferDevices();
  const auto a = AddSystem(QStringLiteral("A"), {}, QStringLiteral("COM7"), 1);
  const auto b = AddSystem(QStringLiteral("B"));
  auto w = Open();
  Select(*w, QStringLiteral("A"));
  // Row 2 of the gauge popup is the classic Phone device, so gauge_3 should hold kPhoneAddress.
  Choose(w->pmGauges(3), 2);
  Choose(w->pmCanInterface(), 0);
  TypeAndLeave(w->tfCanSysID(), QStringLiteral("9"));
  ASSERT_TRUE(db.ExecuteSQL(QStringLiteral("UPDATE systems SET name = 'Renamed' WHERE id = %1").arg(a)));

  Select(*w, QStringLiteral("B"));
  EXPECT_EQ(Column(a, "gauge_3"), kPhoneAddress);
  EXPECT_EQ(Column(a, "can_interface"), QString());
  EXPECT_EQ(Column(a, "can_id"), QStringLiteral("9"));
  EXPECT_EQ(Column(a, "name"), QStringLiteral("Renamed"));

  // Selecting the active system again writes nothing.
  ASSERT_TRUE(db.ExecuteSQL(QStringLiteral("UPDATE systems SET can_id = 77 WHERE id = %1").arg(b)));
  // Selecting B again and calling the change handler directly would overwrite 77 with B's held 0
  // if it stored. The unchanged 77 shows that reselecting the active system writes nothing.
  Select(*w, QStringLiteral("B"));
  w->lbSystems_Change();
  EXPECT_EQ(Column(b, "can_id"), QStringLiteral("77"));
}

// Filling the popups for A, then B, then none must not count as a user's choice. If it did, moving
// x between positions could clear or move stored gauges.
TEST_F(winManageSystemsTest, RebuildingThePopupsOfAnotherSystemChangesNoRow) {
  const QString x = QStringLiteral("00:18:DA:00:00:0A");
  const QString y = QStringLiteral("00:18:DA:00:00:0B");
  catalogue.LEDevicePaths = {LEPath(QStringLiteral("0018DA00000A")), LEPath(QStringLiteral("0018DA00000B"))};
  const auto a = AddSystem(QStringLiteral("A"), {QString(), QString(), x});
  const auto b = AddSystem(QStringLiteral("B"), {QString(), x, y});
  auto w = Open();
  Select(*w, QStringLiteral("A"));
  Select(*w, QStringLiteral("B"));
  SelectRow(w->lbSystems(), -1);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Column(a, QString("gauge_%1").arg(i).toLatin1().constData()), i == 2 ? x : QString()) << i;
  }
  EXPECT_EQ(Column(b, "gauge_1"), x);
  EXPECT_EQ(Column(b, "gauge_2"), y);
}

// The identifier typed for A is not written before the delete, so total_changes rises only by the
// delete's one row. Closing afterwards has no active system to write.
TEST_F(winManageSystemsTest, DeleteDropsTheEditsAndClosingWritesNothing) {
  AddSystem(QStringLiteral("A"));
  AddSystem(QStringLiteral("B"));
  auto w = Open();
  Select(*w, QStringLiteral("A"));
  TypeAndLeave(w->tfCanSysID(), QStringLiteral("5"));
  const int before = TotalChanges();
  w->pbDelete()->click();
  EXPECT_EQ(TotalChanges(), before + 1);
  EXPECT_EQ(w->lbSystems()->topLevelItemCount(), 1);
  EXPECT_EQ(w->ActiveGaugeSystem(), nullptr);
  EXPECT_FALSE(w->pbDelete()->isEnabled());
  w->pbClose()->click();
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(TotalChanges(), before + 1);
  EXPECT_TRUE(dialogs.Messages.isEmpty());
}

// The loop checks the button and the close box in turn against the same row, each time with a
// different value, so a stale write would show.
TEST_F(winManageSystemsTest, OKAndTheCloseBoxWriteTheActiveSystem) {
  const auto id = AddSystem(QStringLiteral("A"));
  for (const bool byButton : {true, false}) {
    auto w = Open();
    Select(*w, QStringLiteral("A"));
    TypeAndLeave(w->tfCanSysID(), byButton ? QStringLiteral("11") : QStringLiteral("22"));
    if (byButton) w->pbClose()->click();
    else w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(Column(id, "can_id"), byButton ? QStringLiteral("11") : QStringLiteral("22"));
  }
  // With nothing selected, closing leaves total_changes unchanged.
  auto none = Open();
  const int before = TotalChanges();
  none->close();
  EXPECT_EQ(TotalChanges(), before);
}

// Type never moves the focus. Leaving A must still take the field's text, and closing does the
// same for B.
TEST_F(winManageSystemsTest, ATypedIdentifierReachesItsSystemWithoutAMoveOfTheFocus) {
  const auto a = AddSystem(QStringLiteral("A"));
  AddSystem(QStringLiteral("B"));
  auto w = Open();
  Select(*w, QStringLiteral("A"));
  Type(w->tfCanSysID(), QStringLiteral("33"));
  Select(*w, QStringLiteral("B"));
  EXPECT_EQ(Column(a, "can_id"), QStringLiteral("33"));
  EXPECT_EQ(w->tfCanSysID()->text(), QStringLiteral("0"));

  Type(w->tfCanSysID(), QStringLiteral("44"));
  w->close();
  EXPECT_EQ(Text("SELECT can_id AS t FROM systems WHERE name = 'B'"), QStringLiteral("44"));
}

// Creating C neither writes nor drops A's pending edit, and A stays active. The 6 typed afterwards
// therefore also goes to A.
TEST_F(winManageSystemsTest, EditsOfTheActiveSystemSurviveANewSystem) {
  const auto a = AddSystem(QStringLiteral("A"));
  auto w = Open();
  Select(*w, QStringLiteral("A"));
  TypeAndLeave(w->tfCanSysID(), QStringLiteral("5"));
  w->tfSystemName()->setText(QStringLiteral("C"));
  w->pbNew()->click();
  TypeAndLeave(w->tfCanSysID(), QStringLiteral("6"));
  Select(*w, QStringLiteral("A"));
  EXPECT_EQ(w->tfCanSysID()->text(), QStringLiteral("6"));
  // Selecting the active A again writes nothing, so the database still holds 0 until the window is
  // closed.
  EXPECT_EQ(Column(a, "can_id"), QStringLiteral("0"));
  w->close();
  EXPECT_EQ(Column(a, "can_id"), QStringLiteral("6"));
}

// The triggers make every update and delete on systems fail. A failed store of A still lets B
// become active, and a failed delete keeps B active and both rows listed. Each failure adds
// exactly one message.
TEST_F(winManageSystemsTest, FailuresOfTheDatabaseAreShown) {
  AddSystem(QStringLiteral("A"));
  AddSystem(QStringLiteral("B"));
  auto w = Open();
  ASSERT_TRUE(db.ExecuteSQL(QStringLiteral(
      "CREATE TRIGGER keep BEFORE UPDATE ON systems BEGIN SELECT RAISE(ABORT, 'kept'); END;"
      "CREATE TRIGGER stay BEFORE DELETE ON systems BEGIN SELECT RAISE(ABORT, 'kept'); END;")));
  Select(*w, QStringLiteral("A"));
  Select(*w, QStringLiteral("B"));
  EXPECT_EQ(dialogs.Messages, QStringList{winManageSystems::kErrStoreFailed()});

  w->pbDelete()->click();
  ASSERT_EQ(dialogs.Messages.size(), 2);
  EXPECT_EQ(dialogs.Messages.last(), winManageSystems::kErrDeleteFailed());
  ASSERT_NE(w->ActiveGaugeSystem(), nullptr);
  EXPECT_EQ(w->ActiveGaugeSystem()->Name, QStringLiteral("B"));
  EXPECT_EQ(w->lbSystems()->topLevelItemCount(), 2);

  // A second connection opens a read transaction and steps a statement over systems, so the read
  // stays open. With it open, the new system's insert fails with the create error, as the test
  // expects.
  SQLiteConnection reader;
  ASSERT_TRUE(reader.Open(db.Path(), false));
  ASSERT_TRUE(reader.Begin());
  auto reading = reader.Prepare(QStringLiteral("SELECT * FROM systems"));
  ASSERT_TRUE(reading && reading->Step());
  w->tfSystemName()->setText(QStringLiteral("C"));
  w->pbNew()->click();
  ASSERT_EQ(dialogs.Messages.size(), 3);
  EXPECT_EQ(dialogs.Messages.last(), winManageSystems::kErrCreateFailed());
  EXPECT_TRUE(w->tfSystemName()->text().isEmpty());
  // The statement is released before Commit ends the read. The list still has two rows because C
  // was never added.
  reading.reset();
  reader.Commit();
  EXPECT_EQ(w->lbSystems()->topLevelItemCount(), 2);
}

// Only deletes are blocked here. The failed delete leaves A active, selected and deletable, with
// its typed identifier and chosen gauge still shown. Closing then writes both edits.
TEST_F(winManageSystemsTest, ASystemThatADeleteLeavesStaysActiveWithItsEdits) {
  OfferDevices();
  const auto a = AddSystem(QStringLiteral("A"));
  AddSystem(QStringLiteral("B"));
  auto w = Open();
  ASSERT_TRUE(db.ExecuteSQL(
      QStringLiteral("CREATE TRIGGER stay BEFORE DELETE ON systems BEGIN SELECT RAISE(ABORT, 'kept'); END;")));
  Select(*w, QStringLiteral("A"));
  TypeAndLeave(w->tfCanSysID(), QStringLiteral("5"));
  Choose(w->pmGauges(0), 1);
  w->pbDelete()->click();
  EXPECT_EQ(dialogs.Messages, QStringList{winManageSystems::kErrDeleteFailed()});
  ASSERT_NE(w->ActiveGaugeSystem(), nullptr);
  EXPECT_EQ(w->ActiveGaugeSystem()->Name, QStringLiteral("A"));
  EXPECT_EQ(w->lbSystems()->selectedItems().value(0), w->lbSystems()->topLevelItem(RowOf(*w, QStringLiteral("A"))));
  EXPECT_TRUE(w->pbDelete()->isEnabled());
  EXPECT_EQ(w->tfCanSysID()->text(), QStringLiteral("5"));
  EXPECT_EQ(w->pmGauges(0)->currentIndex(), 1);
  w->close();
  EXPECT_EQ(Column(a, "can_id"), QStringLiteral("5"));
  EXPECT_EQ(Column(a, "gauge_0"), kLEAddress);
}

TEST_F(winManageSystemsTest, ReturnAndEscapePressNothing) {
  const auto id = AddSystem(QStringLiteral("A"), {}, {}, 3);
  auto w = Open();
  Select(*w, QStringLiteral("A"));
  Type(w->tfCanSysID(), QStringLiteral("9"));
  // The first round sends the keys to the identifier field, and a stored 3 shows that none of them
  // wrote the typed 9.
  PressReturnAndEscapeIn(w.get(), w->tfCanSysID());
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(Column(id, "can_id"), QStringLiteral("3"));
  // In the second round the keys go to the close button, which is not default and so is not
  // pressed. The window stays open and shows no message.
  PressReturnAndEscapeIn(w.get(), w->pbClose());
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(dialogs.Messages.isEmpty());
}

}  // namespace
