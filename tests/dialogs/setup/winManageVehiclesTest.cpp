/*
 * Drives the vehicle manager dialog through its widgets against the fixture's database, checking
 * three things: what each field shows, what the active VehicleClass holds, and what reaches the
 * vehicle_config table. The fixture helpers add vehicles straight through VehicleClass, read
 * stored settings back with SQL, open the dialog, and select list rows by name. Most tests add
 * vehicles, open the dialog and select one, then type into fields. Each then switches vehicle,
 * closes or deletes to see when edits are written. Database failures are forced with triggers that
 * abort inserts or deletes, and the collected messages are compared with the dialog's own error
 * strings.
 */
#include "dialogs/setup/winManageVehicles.h"

#include "SetupTestSupport.h"
#include "platform/NumberFormat.h"
#include "systems/VehicleClass.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include <functional>
#include <memory>

namespace {

class winManageVehiclesTest : public SetupDialogTest {
 protected:
  // Creates the vehicle directly, expecting CreateNewVehicleInDatabase to return 0, and returns
  // LastRowID. The tests use that id as the vehicleID when reading vehicle_config back, and the
  // tests expect -1 from Setting until the dialog writes that vehicle.
  std::int64_t AddVehicle(const QString& name) {
    EXPECT_EQ(VehicleClass::CreateNewVehicleInDatabase(db, name, QStringLiteral("car.png")), 0);
    return db.LastRowID();
  }
  // A stored setting; -1 when its row is missing.
  double Setting(std::int64_t vehicle, int position, int type) {
    // The row is matched on all three of vehicle, position and type. Step is called once, so only
    // the first matching row is read.
    auto q = db.Prepare(QStringLiteral("SELECT value FROM vehicle_config WHERE vehicleID = ? AND position = ? AND "
                                       "type = ?"));
    q->BindInteger(1, vehicle);
    q->BindInteger(2, position);
    q->BindInteger(3, type);
    return q->Step() ? q->DoubleColumn(QStringLiteral("value")) : -1;
  }
  // The wheel base is read from the row at position 6, type 1; a result of -1 means the dialog has
  // not written this vehicle's settings yet.
  double StoredWheelBase(std::int64_t vehicle) { return Setting(vehicle, 6, 1); }
  // The dialog is shown so that tests can check it stays visible after Return or Escape and is
  // hidden after closing; the returned pointer owns it for the test.
  std::unique_ptr<winManageVehicles> Open() {
    auto w = std::make_unique<winManageVehicles>(db);
    w->show();
    return w;
  }
  // A linear search on the column 0 text. A name that is not listed gives -1, which Select passes
  // on to SelectRow, the same value a test uses for a click below the rows.
  static int RowOf(const winManageVehicles& w, const QString& name) {
    for (int i = 0; i < w.lbVehicles()->topLevelItemCount(); ++i) {
      if (w.lbVehicles()->topLevelItem(i)->text(0) == name) return i;
    }
    return -1;
  }
  static void Select(winManageVehicles& w, const QString& name) { SelectRow(w.lbVehicles(), RowOf(w, name)); }
  // Four positions with three offset fields each give 12, and two rim diameters, the wheel base
  // and four decimals fields add 7, which makes the 19 fields the first test counts.
  static std::vector<QLineEdit*> AllFields(const winManageVehicles& w) {
    std::vector<QLineEdit*> fields;
    for (int i = 0; i < 4; ++i) fields.insert(fields.end(), {w.tfWeightOffset(i), w.tfRideHeightOffset(i), w.tfCamberOffset(i)});
    fields.insert(fields.end(), {w.tfRimDiameter(0), w.tfRimDiameter(1), w.tfWheelBase(), w.tfDecimalsCamber(),
                                 w.tfDecimalsWeight(), w.tfDecimalsHeight(), w.tfDecimalsToe()});
    return fields;
  }
};

// On an empty database the list has no rows, delete is disabled, every numeric field is blank and
// the first of five tabs is current.
TEST_F(winManageVehiclesTest, OpensWithNothingSelectedAndEveryFieldEmpty) {
  auto w = Open();
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Vehicle manager"));
  EXPECT_EQ(w->lbVehicles()->topLevelItemCount(), 0);
  EXPECT_EQ(w->lbVehicles()->headerItem()->text(0), QStringLiteral("name"));
  EXPECT_EQ(w->lVehicleName()->text(), QStringLiteral("Name:"));
  EXPECT_FALSE(w->pbDeleteVehicle()->isEnabled());
  const auto fields = AllFields(*w);
  EXPECT_EQ(fields.size(), 19u);
  for (QLineEdit* field : fields) EXPECT_TRUE(field->text().isEmpty());
  EXPECT_EQ(w->tpConfig()->currentIndex(), 0);
  EXPECT_EQ(w->tpConfig()->count(), 5);
  EXPECT_EQ(w->tpConfig()->tabText(3), QStringLiteral("Toe Meas."));
  EXPECT_EQ(w->lCamberOffset(2)->text(), QStringLiteral("rear left"));
  EXPECT_EQ(w->lWeightOffsetUnit(0)->text(), QStringLiteral("kg"));
  EXPECT_EQ(w->lRideHeightOffsetUnit(3)->text(), QStringLiteral("mm"));
  EXPECT_EQ(w->lCamberOffsetUnit(1)->text(), QStringLiteral("\u00B0"));
  EXPECT_EQ(w->lRimDiameterRearUnit()->text(), QStringLiteral("mm"));
  EXPECT_EQ(w->size(), QSize(700, 390));

  // An entry without a vehicle stays as typed and changes nothing.
  TypeAndLeave(w->tfWheelBase(), QStringLiteral("12"));
  EXPECT_EQ(w->tfWheelBase()->text(), QStringLiteral("12"));
}

TEST_F(winManageVehiclesTest, ANewVehicleHasTheDefaults) {
  auto w = Open();
  // With an empty name the click only shows a prompt and creates nothing.
  w->pbNewVehicle()->click();
  EXPECT_EQ(dialogs.Messages, QStringList{QStringLiteral("Please enter a name for the new vehicle")});
  w->tfVehicleName()->setText(QStringLiteral("Car"));
  w->pbNewVehicle()->click();
  EXPECT_TRUE(w->tfVehicleName()->text().isEmpty());
  // A vehicle made from the dialog is stored with the icon BackgroundCar.png, whereas the
  // fixture's AddVehicle passes car.png.
  EXPECT_EQ(Text("SELECT icon AS t FROM vehicles WHERE name = 'Car'"), QStringLiteral("BackgroundCar.png"));
  // The new vehicle is listed but not selected, so no vehicle is active until a row is picked.
  EXPECT_EQ(w->ActiveVehicle(), nullptr);
  EXPECT_TRUE(w->lbVehicles()->selectedItems().isEmpty());

  Select(*w, QStringLiteral("Car"));
  EXPECT_TRUE(w->pbDeleteVehicle()->isEnabled());
  // The defaults only appear once the vehicle is selected: wheel base 2500, both rims 450, two
  // camber decimals and one for the rest.
  EXPECT_EQ(w->tfWheelBase()->text(), QStringLiteral("2500"));
  EXPECT_EQ(w->tfRimDiameter(0)->text(), QStringLiteral("450"));
  EXPECT_EQ(w->tfRimDiameter(1)->text(), QStringLiteral("450"));
  EXPECT_EQ(w->tfDecimalsCamber()->text(), QStringLiteral("2"));
  EXPECT_EQ(w->tfDecimalsWeight()->text(), QStringLiteral("1"));
  EXPECT_EQ(w->tfDecimalsHeight()->text(), QStringLiteral("1"));
  EXPECT_EQ(w->tfDecimalsToe()->text(), QStringLiteral("1"));
  // A zero weight offset is shown with the offset pattern as "+.00": an explicit sign, no digit
  // before the point, and two decimals.
  EXPECT_EQ(w->tfWeightOffset(0)->text(), QStringLiteral("+.00"));
  EXPECT_TRUE(w->tfVehicleName()->text().isEmpty());

  w->tfVehicleName()->setText(QStringLiteral("Car"));
  // A second vehicle with the same name is refused with an error; the list keeps one row and the
  // selected vehicle stays active.
  w->pbNewVehicle()->click();
  ASSERT_EQ(dialogs.Messages.size(), 2);
  EXPECT_EQ(dialogs.Messages.last(), QStringLiteral("Error: A vehicle with this name already exists"));
  EXPECT_EQ(w->lbVehicles()->topLevelItemCount(), 1);
  EXPECT_NE(w->ActiveVehicle(), nullptr);
}

// Each case types into a field and tabs out, then checks the value the active vehicle holds and
// the text the field is rewritten to. The cases run in order and share the vehicle, so a rejected
// input is checked against what the case before it left.
TEST_F(winManageVehiclesTest, EachFieldTakesItsNumberWithItsPatternAndLimit) {
  AddVehicle(QStringLiteral("Car"));
  auto w = Open();
  Select(*w, QStringLiteral("Car"));
  const VehicleClass& v = *w->ActiveVehicle();
  struct Case {
    std::function<QLineEdit*()> field;
    const char* typed;
    std::function<double()> held;
    double expected;
    const char* shown;
  };
  const auto weight1 = [&] { return w->tfWeightOffset(1); };
  const auto camber3 = [&] { return w->tfCamberOffset(3); };
  const auto height2 = [&] { return w->tfRideHeightOffset(2); };
  const auto wheelBase = [&] { return w->tfWheelBase(); };
  const auto rimFront = [&] { return w->tfRimDiameter(0); };
  const auto decimalsToe = [&] { return w->tfDecimalsToe(); };
  // Worked examples: "12.34" in a ride height is held whole but shown "+12.3". Wheel base "2600.6"
  // is held as typed and shown "2601". A negative wheel base or rim becomes 0. Toe decimals drop
  // the fraction (1.9 to 1), raise -1 to 0, and bring both 5 and the overflowing number down to 2.
  // "4,2 mm" leaves the earlier 12.34 held.
  const Case cases[] = {
      {weight1, "3", [&] { return v.WeightOffsets[1]; }, 3, "+3.00"},
      {camber3, "-1.5", [&] { return v.CamberOffset[3]; }, -1.5, "-1.50"},
      {height2, "12.34", [&] { return v.RideHeightOffset[2]; }, 12.34, "+12.3"},
      {weight1, "1000", [&] { return v.WeightOffsets[1]; }, 1000, "+1000.00"},
      {weight1, "abc", [&] { return v.WeightOffsets[1]; }, 1000, "+1000.00"},
      {weight1, "", [&] { return v.WeightOffsets[1]; }, 1000, "+1000.00"},
      // A comma is a decimal mark; a text that is not wholly a number keeps
      // the setting held.
      {weight1, "1,5", [&] { return v.WeightOffsets[1]; }, 1.5, "+1.50"},
      {weight1, "12abc", [&] { return v.WeightOffsets[1]; }, 1.5, "+1.50"},
      {weight1, " -2,25 ", [&] { return v.WeightOffsets[1]; }, -2.25, "-2.25"},
      {weight1, "1,5,0", [&] { return v.WeightOffsets[1]; }, -2.25, "-2.25"},
      {camber3, "0,75", [&] { return v.CamberOffset[3]; }, 0.75, "+.75"},
      {height2, "4,2 mm", [&] { return v.RideHeightOffset[2]; }, 12.34, "+12.3"},
      {wheelBase, "2650,4", [&] { return v.WheelBase; }, 2650.4, "2650"},
      {wheelBase, "2600.6", [&] { return v.WheelBase; }, 2600.6, "2601"},
      {wheelBase, "-5", [&] { return v.WheelBase; }, 0, "0"},
      {wheelBase, "12500", [&] { return v.WheelBase; }, 12500, "12500"},
      {rimFront, "-1", [&] { return v.RimDiameter[0]; }, 0, "0"},
      {decimalsToe, "1.9", [&] { return double(v.DecimalsToe); }, 1, "1"},
      {decimalsToe, "2.7", [&] { return double(v.DecimalsToe); }, 2, "2"},
      {decimalsToe, "-1", [&] { return double(v.DecimalsToe); }, 0, "0"},
      {decimalsToe, "5", [&] { return double(v.DecimalsToe); }, 2, "2"},
      {decimalsToe, "0", [&] { return double(v.DecimalsToe); }, 0, "0"},
      {decimalsToe, "1,9", [&] { return double(v.DecimalsToe); }, 1, "1"},
      {decimalsToe, "99999999999999999999", [&] { return double(v.DecimalsToe); }, 2, "2"},
      {decimalsToe, "", [&] { return double(v.DecimalsToe); }, 2, "2"},
  };
  // The typed text is streamed with each failed expectation so the failing case can be identified.
  for (const Case& c : cases) {
    TypeAndLeave(c.field(), QString::fromLatin1(c.typed));
    EXPECT_EQ(c.held(), c.expected) << c.typed;
    EXPECT_EQ(c.field()->text(), QString::fromLatin1(c.shown)) << c.typed;
  }
  // Tabbing through a field takes the value it shows.
  Leave(w->tfRideHeightOffset(2));
  // The held 12.34 becomes 12.3 through the Leave alone, with nothing typed.
  EXPECT_EQ(v.RideHeightOffset[2], 12.3);
  // The other positions kept their values.
  EXPECT_EQ(v.WeightOffsets[0], 0);
  EXPECT_EQ(v.WeightOffsets[2], 0);
  EXPECT_EQ(v.RimDiameter[1], 450);
}

TEST_F(winManageVehiclesTest, AValueWiderThanItsFieldShowsItsStart) {
  AddVehicle(QStringLiteral("Car"));
  auto w = Open();
  Select(*w, QStringLiteral("Car"));
  TypeAndLeave(w->tfWeightOffset(0), QStringLiteral("-123456789"));
  EXPECT_EQ(w->tfWeightOffset(0)->text(), QStringLiteral("-123456789.00"));
  // Cursor position 0 keeps the sign and leading digits in view when the text is wider than the
  // field.
  EXPECT_EQ(w->tfWeightOffset(0)->cursorPosition(), 0);
  // Every field is rewritten from the vehicle, and each shows its start.
  for (QLineEdit* field : AllFields(*w)) EXPECT_EQ(field->cursorPosition(), 0) << field->text().toStdString();
}

// The wheel base is typed but not left, and a later tab is made current, before Return and Escape
// are pressed in a field and then on the close button.
TEST_F(winManageVehiclesTest, ReturnAndEscapePressNothing) {
  const auto a = AddVehicle(QStringLiteral("A"));
  auto w = Open();
  Select(*w, QStringLiteral("A"));
  Type(w->tfWheelBase(), QStringLiteral("2700"));
  w->tpConfig()->setCurrentIndex(3);
  PressReturnAndEscapeIn(w.get(), w->tfWheelBase());
  EXPECT_TRUE(w->isVisible());
  // The dialog stays open and nothing is stored, so neither key committed the edit.
  EXPECT_EQ(StoredWheelBase(a), -1);
  PressReturnAndEscapeIn(w.get(), w->pbClose());
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(dialogs.Messages.isEmpty());
}

// Distinct values 10+i, 20+i and 30+i per position make any field wired to the wrong index show up
// as a mismatch.
TEST_F(winManageVehiclesTest, FieldOfIndexIEditsPositionI) {
  AddVehicle(QStringLiteral("Car"));
  auto w = Open();
  Select(*w, QStringLiteral("Car"));
  const VehicleClass& v = *w->ActiveVehicle();
  for (int i = 0; i < 4; ++i) {
    TypeAndLeave(w->tfWeightOffset(i), QString::number(10 + i));
    TypeAndLeave(w->tfRideHeightOffset(i), QString::number(20 + i));
    TypeAndLeave(w->tfCamberOffset(i), QString::number(30 + i));
  }
  TypeAndLeave(w->tfRimDiameter(0), QStringLiteral("400"));
  TypeAndLeave(w->tfRimDiameter(1), QStringLiteral("500"));
  TypeAndLeave(w->tfDecimalsCamber(), QStringLiteral("0"));
  TypeAndLeave(w->tfDecimalsWeight(), QStringLiteral("2"));
  TypeAndLeave(w->tfDecimalsHeight(), QStringLiteral("0"));
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(v.WeightOffsets[i], 10 + i);
    EXPECT_EQ(v.RideHeightOffset[i], 20 + i);
    EXPECT_EQ(v.CamberOffset[i], 30 + i);
  }
  EXPECT_EQ(v.RimDiameter[0], 400);
  EXPECT_EQ(v.RimDiameter[1], 500);
  EXPECT_EQ(v.DecimalsCamber, 0);
  EXPECT_EQ(v.DecimalsWeight, 2);
  EXPECT_EQ(v.DecimalsHeight, 0);
  // The toe decimals field is never typed into, so it keeps its default of 1.
  EXPECT_EQ(v.DecimalsToe, 1);
}

// Formats each value with each of the three patterns, parses the text back with ParseFieldNumber
// and formats again. The text must come out the same, which is why tabbing through an untouched
// field never changes it. The values include numbers near rounding steps such as 0.005 and
// 99999.95.
TEST_F(winManageVehiclesTest, EveryShownTextConvertsBackToItself) {
  const double values[] = {0, 0.5, -0.5, 0.004, -0.004, 0.005, 12.345, -1234.56, 99999.95, 1e7};
  for (const char* pattern : {winManageVehicles::kOffsetPattern, winManageVehicles::kRideHeightPattern,
                              winManageVehicles::kWholePattern}) {
    for (const double value : values) {
      const QString shown = FormatNumber(value, QLatin1String(pattern));
      const std::optional<double> read = ParseFieldNumber(shown);
      ASSERT_TRUE(read) << shown.toStdString();
      EXPECT_EQ(FormatNumber(*read, QLatin1String(pattern)), shown) << pattern << " " << value;
    }
  }
}

// Edits stay in the vehicle object until another vehicle is selected: 2700 is not stored while A
// is active and is written when B is picked.
TEST_F(winManageVehiclesTest, LeavingAVehicleWritesItAndSelectingItAgainWritesNothing) {
  const auto a = AddVehicle(QStringLiteral("A"));
  const auto b = AddVehicle(QStringLiteral("B"));
  auto w = Open();
  Select(*w, QStringLiteral("A"));
  TypeAndLeave(w->tfWheelBase(), QStringLiteral("2700"));
  EXPECT_EQ(StoredWheelBase(a), -1);
  Select(*w, QStringLiteral("B"));
  EXPECT_EQ(StoredWheelBase(a), 2700);
  Select(*w, QStringLiteral("A"));
  EXPECT_EQ(w->tfWheelBase()->text(), QStringLiteral("2700"));
  // Merely showing and leaving B still stores its default wheel base.
  EXPECT_EQ(StoredWheelBase(b), 2500);

  // Running the selection handler again with the same row selected makes no database change, as
  // counted by TotalChanges.
  const int before = TotalChanges();
  w->lbVehicles_Change();
  EXPECT_EQ(TotalChanges(), before);
  // A click below the rows leaves none selected and writes the active one.
  TypeAndLeave(w->tfWheelBase(), QStringLiteral("2800"));
  SelectRow(w->lbVehicles(), -1);
  EXPECT_EQ(w->ActiveVehicle(), nullptr);
  EXPECT_EQ(StoredWheelBase(a), 2800);
}

// Type skips leaving the field, yet the typed text still reaches A when B is selected, before the
// fields are rewritten with B's values.
TEST_F(winManageVehiclesTest, ATypedValueReachesItsOwnVehicle) {
  const auto a = AddVehicle(QStringLiteral("A"));
  const auto b = AddVehicle(QStringLiteral("B"));
  auto w = Open();
  Select(*w, QStringLiteral("A"));
  Type(w->tfWheelBase(), QStringLiteral("2900"));
  Select(*w, QStringLiteral("B"));
  EXPECT_EQ(StoredWheelBase(a), 2900);
  EXPECT_EQ(w->tfWheelBase()->text(), QStringLiteral("2500"));
  Type(w->tfWheelBase(), QStringLiteral("3000"));
  w->close();
  // Closing the window takes B's unleft text into B and leaves A's stored value alone.
  EXPECT_EQ(StoredWheelBase(b), 3000);
  EXPECT_EQ(StoredWheelBase(a), 2900);
}

TEST_F(winManageVehiclesTest, DeleteWritesNothingOKAndTheCloseBoxWrite) {
  const auto a = AddVehicle(QStringLiteral("A"));
  // Both the close button and close() write the active vehicle before the dialog hides.
  for (const bool byButton : {true, false}) {
    auto w = Open();
    Select(*w, QStringLiteral("A"));
    TypeAndLeave(w->tfWheelBase(), byButton ? QStringLiteral("2601") : QStringLiteral("2602"));
    if (byButton) w->pbClose()->click();
    else w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(StoredWheelBase(a), byButton ? 2601 : 2602);
  }
  auto w = Open();
  Select(*w, QStringLiteral("A"));
  TypeAndLeave(w->tfWheelBase(), QStringLiteral("1"));
  // Deleting discards the pending edit of 1, removes the vehicle's stored config rows (including
  // the 2601/2602 written above) and clears the fields; closing afterwards writes nothing.
  w->pbDeleteVehicle()->click();
  EXPECT_EQ(w->lbVehicles()->topLevelItemCount(), 0);
  EXPECT_FALSE(w->pbDeleteVehicle()->isEnabled());
  EXPECT_TRUE(w->tfWheelBase()->text().isEmpty());
  const int before = TotalChanges();
  w->close();
  EXPECT_EQ(TotalChanges(), before);
  EXPECT_EQ(Integer(QStringLiteral("SELECT COUNT(*) AS n FROM vehicle_config")), 0);
  EXPECT_TRUE(dialogs.Messages.isEmpty());
}

// Creating B while A is active keeps A active, with its edited fields intact.
TEST_F(winManageVehiclesTest, EditsOfTheActiveVehicleSurviveANewVehicle) {
  const auto a = AddVehicle(QStringLiteral("A"));
  auto w = Open();
  Select(*w, QStringLiteral("A"));
  TypeAndLeave(w->tfWheelBase(), QStringLiteral("2650"));
  w->tfVehicleName()->setText(QStringLiteral("B"));
  w->pbNewVehicle()->click();
  EXPECT_EQ(w->tfWheelBase()->text(), QStringLiteral("2650"));
  TypeAndLeave(w->tfWheelBase(), QStringLiteral("2660"));
  const int before = TotalChanges();
  // A is still the active vehicle, so selecting it writes nothing; the later close stores the 2660
  // edit.
  Select(*w, QStringLiteral("A"));
  EXPECT_EQ(TotalChanges(), before);
  EXPECT_EQ(w->tfWheelBase()->text(), QStringLiteral("2660"));
  w->close();
  EXPECT_EQ(StoredWheelBase(a), 2660);
}

TEST_F(winManageVehiclesTest, AVehicleThatADeleteLeavesStaysActiveWithItsEdits) {
  const auto a = AddVehicle(QStringLiteral("A"));
  AddVehicle(QStringLiteral("B"));
  auto w = Open();
  // The trigger aborts every delete from vehicles, so the dialog's delete fails.
  ASSERT_TRUE(db.ExecuteSQL(
      QStringLiteral("CREATE TRIGGER stay BEFORE DELETE ON vehicles BEGIN SELECT RAISE(ABORT, 'kept'); END;")));
  Select(*w, QStringLiteral("A"));
  TypeAndLeave(w->tfWheelBase(), QStringLiteral("2750"));
  w->pbDeleteVehicle()->click();
  // After the failed delete, A stays active and selected, delete stays enabled, and the unsaved
  // 2750 is kept for the close to store.
  EXPECT_EQ(dialogs.Messages, QStringList{winManageVehicles::kErrDeleteFailed()});
  ASSERT_NE(w->ActiveVehicle(), nullptr);
  EXPECT_EQ(w->ActiveVehicle()->Name, QStringLiteral("A"));
  EXPECT_EQ(w->lbVehicles()->selectedItems().value(0), w->lbVehicles()->topLevelItem(RowOf(*w, QStringLiteral("A"))));
  EXPECT_TRUE(w->pbDeleteVehicle()->isEnabled());
  EXPECT_EQ(w->tfWheelBase()->text(), QStringLiteral("2750"));
  w->close();
  EXPECT_EQ(StoredWheelBase(a), 2750);
}

TEST_F(winManageVehiclesTest, FailuresOfTheDatabaseAreShown) {
  AddVehicle(QStringLiteral("A"));
  AddVehicle(QStringLiteral("B"));
  auto w = Open();
  // One trigger blocks every insert into vehicle_config and the other every delete from vehicles.
  ASSERT_TRUE(db.ExecuteSQL(QStringLiteral(
      "CREATE TRIGGER keep BEFORE INSERT ON vehicle_config BEGIN SELECT RAISE(ABORT, 'kept'); END;"
      "CREATE TRIGGER stay BEFORE DELETE ON vehicles BEGIN SELECT RAISE(ABORT, 'kept'); END;")));
  Select(*w, QStringLiteral("A"));
  // Leaving A makes its settings store fail, which shows kErrStoreFailed while B still becomes
  // active.
  Select(*w, QStringLiteral("B"));
  EXPECT_EQ(dialogs.Messages, QStringList{winManageVehicles::kErrStoreFailed()});

  // The delete of B fails, so B stays active and both rows remain listed.
  w->pbDeleteVehicle()->click();
  ASSERT_EQ(dialogs.Messages.size(), 2);
  EXPECT_EQ(dialogs.Messages.last(), winManageVehicles::kErrDeleteFailed());
  ASSERT_NE(w->ActiveVehicle(), nullptr);
  EXPECT_EQ(w->ActiveVehicle()->Name, QStringLiteral("B"));
  EXPECT_EQ(w->lbVehicles()->topLevelItemCount(), 2);

  // A second connection opens the same file, begins a transaction and steps a read on vehicles,
  // leaving that statement open while C is created.
  SQLiteConnection reader;
  ASSERT_TRUE(reader.Open(db.Path(), false));
  ASSERT_TRUE(reader.Begin());
  auto reading = reader.Prepare(QStringLiteral("SELECT * FROM vehicles"));
  ASSERT_TRUE(reading && reading->Step());
  w->tfVehicleName()->setText(QStringLiteral("C"));
  // Creating C fails with kErrCreateFailed, and the list still holds two rows after the reader is
  // released.
  w->pbNewVehicle()->click();
  ASSERT_EQ(dialogs.Messages.size(), 3);
  EXPECT_EQ(dialogs.Messages.last(), winManageVehicles::kErrCreateFailed());
  reading.reset();
  reader.Commit();
  EXPECT_EQ(w->lbVehicles()->topLevelItemCount(), 2);
}

}  // namespace
