/*
 * Checks how the main window fills its system and vehicle lists from a settings database built for
 * each test, and which controls it enables for the current selection. Each test writes the
 * database with CreateDatabaseWith before MainWindowGuard builds the window, so the window reads
 * those rows when it starts, while RecordingDialogs collects the messages it would show.
 * ExpectEnabled compares the four selection controls with an Enabled value and requires every
 * control of a running measurement to be off. The VehiclePicture fixture writes one-colour images
 * into the icon folder and reads a single pixel back to tell which picture the window chose.
 */
#include "ShellTestSupport.h"

#include "resources/ProjectResources.h"
#include "shell/SettingsDatabase.h"
#include "systems/VehicleClass.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// A database with the schema and exactly these rows.
void CreateDatabaseWith(const QString& rows) {
  // The document folder may not exist yet, and the database file cannot be created inside a
  // missing folder.
  QDir().mkpath(DocumentFolder());
  // A fatal assertion in a helper only returns from the helper, so the calling test keeps running
  // after a failed creation.
  ASSERT_TRUE(CreateSettingsDatabase(DatabasePath(), database_schema(), rows.toUtf8()));
}

// The enabled states of an idle window: the four selection controls as
// expected, every control of a running measurement disabled.
struct Enabled {
  // The field order matches the braced values the tests pass: systems, vehicles, Bluetooth start,
  // CAN start.
  bool systems, vehicles, startBT, startCAN;
};

// The label is streamed into every failure so a table case can be told apart.
void ExpectEnabled(winMain& window, const Enabled& expected, const char* what) {
  EXPECT_EQ(window.pmSystems()->isEnabled(), expected.systems) << what;
  EXPECT_EQ(window.pmVehicles()->isEnabled(), expected.vehicles) << what;
  EXPECT_EQ(window.pbStartSystemBT()->isEnabled(), expected.startBT) << what;
  EXPECT_EQ(window.pbStartSystemCAN()->isEnabled(), expected.startCAN) << what;
  for (QWidget* measuring : std::initializer_list<QWidget*>{window.pbStopSystem(), window.pbSaveSetup(),
                                                            window.gpTara(), window.gpLaser(), window.gpLaserTri(),
                                                            window.pbFullscreen()}) {
    EXPECT_FALSE(measuring->isEnabled()) << what << ": a control of a running measurement is enabled while idle";
  }
}

TEST(Selection, AnEmptyDatabaseAsksForAGaugeSystemAndEnablesNothing) {
  // An empty string adds no rows, so the database holds only the schema.
  CreateDatabaseWith(QString());
  RecordingDialogs dialogs;
  MainWindowGuard window;
  ASSERT_TRUE(window->IsOpen());
  // The window still opens, and asks exactly once for a system.
  EXPECT_EQ(dialogs.Messages, QStringList{"Please configure at least one gauge system"});
  EXPECT_EQ(window->pmSystems()->count(), 0);
  EXPECT_EQ(window->pmVehicles()->count(), 0);
  ExpectEnabled(*window.get(), {false, false, false, false}, "empty database");
}

struct SystemCase {
  const char* what;
  // These are spliced in after 'Test', so they must give six values in column order: gauge_0 to
  // gauge_3, can_interface, can_id.
  const char* systemRow;  // the columns after the name
  bool withVehicle;
  bool startBT;
  bool startCAN;
};

class StartButtons : public ::testing::TestWithParam<SystemCase> {};

TEST_P(StartButtons, FollowTheSelectedSystem) {
  const SystemCase& c = GetParam();
  QString rows = QStringLiteral(
                     "INSERT INTO systems (name, gauge_0, gauge_1, gauge_2, gauge_3, can_interface, can_id) "
                     "VALUES ('Test', %1);")
                     .arg(QLatin1String(c.systemRow));
  // Without a vehicle neither start button may be enabled, even for a system that could start; the
  // last table case checks this.
  if (c.withVehicle) rows += QStringLiteral("INSERT INTO vehicles (name, icon) VALUES ('Car', '');");
  CreateDatabaseWith(rows);
  RecordingDialogs dialogs;
  MainWindowGuard window;
  // One system row always exists here, so the system list is always enabled, and the vehicle list
  // only when a vehicle row was added.
  ExpectEnabled(*window.get(), {true, c.withVehicle, c.startBT, c.startCAN}, c.what);
}

// The names are Case0 to Case5 because the labels hold spaces and parentheses, which gtest does
// not allow in test names.
INSTANTIATE_TEST_SUITE_P(
    Table, StartButtons,
    ::testing::Values(
        SystemCase{"Bluetooth LE only", "'00:18:DA:00:00:01', '', '', '', '', 0", true, true, false},
        SystemCase{"classic Bluetooth only", "'', '00:06:66:00:00:02', '', '', '', 0", true, true, false},
        SystemCase{"CAN only", "'', '', '', '', '/dev/ttyUSB0', 1", true, false, true},
        SystemCase{"both", "'00:18:DA:00:00:01', '', '', '', '/dev/ttyUSB0', 1", true, true, true},
        SystemCase{"neither (unusable address)", "'12:34:56:78:9A:BC', '', '', '', '', 0", true, false, false},
        SystemCase{"no vehicle", "'00:18:DA:00:00:01', '', '', '', '/dev/ttyUSB0', 1", false, false, false}),
    [](const ::testing::TestParamInfo<SystemCase>& info) { return "Case" + std::to_string(info.index); });

TEST(Selection, AReloadSelectsTheFirstSystemAndTheChoiceDecidesTheButtons) {
  // A can start only over Bluetooth, B only over CAN, and C by neither; the columns left out take
  // their defaults.
  CreateDatabaseWith(QStringLiteral(
      "INSERT INTO systems (name, gauge_0, can_interface) VALUES ('A', '00:18:DA:00:00:01', ''), "
      "('B', '', '/dev/ttyUSB0'), ('C', '', '');"
      "INSERT INTO vehicles (name, icon) VALUES ('Car', '');"));
  RecordingDialogs dialogs;
  MainWindowGuard window;
  // Changing the index alone updates the buttons; no explicit update is called.
  window->pmSystems()->setCurrentIndex(1);
  EXPECT_FALSE(window->pbStartSystemBT()->isEnabled());
  EXPECT_TRUE(window->pbStartSystemCAN()->isEnabled());
  window->pmSystems()->setCurrentIndex(2);
  EXPECT_FALSE(window->pbStartSystemCAN()->isEnabled());
  // A reload goes back to row 0 even though row 2 was chosen, so the Bluetooth button comes back
  // on.
  window->UpdateSystemList();
  EXPECT_EQ(window->pmSystems()->currentIndex(), 0);
  EXPECT_TRUE(window->pbStartSystemBT()->isEnabled());
}

// The vehicle 'Kart' names 'ignored.png' as its icon, yet its picture is found as Kart.png;
// '../outside' and 'sub/inside' test names that look like paths.
class VehiclePicture : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateDatabaseWith(QStringLiteral("INSERT INTO systems (name, gauge_0) VALUES ('A', '00:18:DA:00:00:01');"
                                      "INSERT INTO vehicles (name, icon) VALUES ('Kart', 'ignored.png'), "
                                      "('../outside', ''), ('sub/inside', '');"));
    // The sub folder lets a picture exist at the path 'sub/inside' would point to.
    QDir().mkpath(IconFolder() + QStringLiteral("/sub"));
  }

  // Every pixel has the same colour, so reading one pixel is enough to identify the picture.
  static void WritePicture(const QString& path, QColor colour) {
    QImage picture(20, 12, QImage::Format_RGB32);
    picture.fill(colour);
    ASSERT_TRUE(picture.save(path));
  }

  // The window is built separately so that each test can write its pictures before the window
  // starts and loads the first vehicle.
  void Open() { guard = std::make_unique<MainWindowGuard>(); }
  winMain& Window() { return *guard->get(); }
  QColor Shown() { return Window().GetVehiclePicture().pixelColor(1, 1); }
  // QComboBox reports a change only when the index changes, so going through -1 makes choosing the
  // current row reload its picture.
  void Choose(int row) {
    Window().pmVehicles()->setCurrentIndex(-1);
    Window().pmVehicles()->setCurrentIndex(row);
  }

  // Members are destroyed in reverse order, so the window goes before the recorder that collects
  // its messages.
  RecordingDialogs dialogs;
  std::unique_ptr<MainWindowGuard> guard;
};

// The order of choice is: a picture named after the vehicle, then default_car.png, then the
// built-in resource image.
TEST_F(VehiclePicture, TheVehiclesOwnThenTheDefaultThenTheBuiltIn) {
  const QString own = QDir(IconFolder()).filePath(QStringLiteral("Kart.png"));
  WritePicture(own, Qt::red);
  WritePicture(QDir(IconFolder()).filePath(QStringLiteral("default_car.png")), Qt::green);
  Open();
  EXPECT_EQ(Shown(), QColor(Qt::red));

  QFile::remove(own);
  Choose(0);
  EXPECT_EQ(Shown(), QColor(Qt::green));

  QFile::remove(QDir(IconFolder()).filePath(QStringLiteral("default_car.png")));
  Choose(0);
  // This is asserted so that the pointer is not dereferenced below when it is null.
  ASSERT_NE(formula_QM_2048(), nullptr);
  EXPECT_EQ(Window().GetVehiclePicture(), *formula_QM_2048());
}

TEST_F(VehiclePicture, ANameNeverReachesOutsideTheFolder) {
  // Both red pictures sit where the two path-like names would point if they were joined to the
  // icon folder as paths.
  WritePicture(QDir(DocumentFolder()).filePath(QStringLiteral("outside.png")), Qt::red);
  WritePicture(QDir(IconFolder()).filePath(QStringLiteral("sub/inside.png")), Qt::red);
  WritePicture(QDir(IconFolder()).filePath(QStringLiteral("default_car.png")), Qt::green);
  Open();
  for (int row : {1, 2}) {
    Choose(row);
    // This confirms the row really became the active vehicle, so the green picture is not left
    // over from an earlier choice.
    EXPECT_EQ(Window().GetActiveVehicle()->Name, Window().pmVehicles()->itemText(row));
    EXPECT_EQ(Shown(), QColor(Qt::green)) << row;
  }
}

TEST_F(VehiclePicture, AnEmptiedListKeepsTheLastVehicle) {
  WritePicture(QDir(IconFolder()).filePath(QStringLiteral("Kart.png")), Qt::red);
  Open();
  // vehicle_config is emptied before vehicles.
  ExecuteOnDatabase(QStringLiteral("DELETE FROM vehicle_config; DELETE FROM vehicles;"));
  // The list is reloaded and the enable state recomputed by explicit calls, in that order.
  Window().UpdateVehicleList();
  Window().UpdateGUIEnableState();
  EXPECT_EQ(Window().pmVehicles()->count(), 0);
  EXPECT_FALSE(Window().pmVehicles()->isEnabled());
  // The last active vehicle and its picture survive the emptied list, but with no vehicle listed
  // both start buttons go off.
  ASSERT_TRUE(Window().GetActiveVehicle());
  EXPECT_EQ(Window().GetActiveVehicle()->Name, "Kart");
  EXPECT_EQ(Shown(), QColor(Qt::red));
  EXPECT_FALSE(Window().pbStartSystemBT()->isEnabled());
  EXPECT_FALSE(Window().pbStartSystemCAN()->isEnabled());
}

}  // namespace
