/*
 * Checks what the main window does when it starts. On a first run it makes the document and icon
 * folders and a database with default rows. On later runs it opens the stored database, reads an
 * optional settings file into its options and the guard words for gauge commands, and hands
 * firmware versions to the firmware window. One group of tests blocks the database in several ways
 * and expects a single error message, a closed window, no database and exit status 1.
 * MainWindowGuard builds and destroys the window, and RecordingDialogs collects the messages it
 * would show.
 */
#include "ShellTestSupport.h"

#include "RecordingDataConnection.h"
#include "firmware/winFirmwareUpdate.h"
#include "gauge/WheelGaugeClass.h"
#include "overview/ccDataOverview.h"
#include "platform/ApplicationCore.h"
#include "platform/SQLiteConnection.h"
#include "resources/ProjectResources.h"
#include "shell/SettingsDatabase.h"
#include "systems/VehicleClass.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// The item texts are kept in list order, so the comparisons also check ordering.
QStringList Rows(QComboBox* popup) {
  QStringList rows;
  for (int i = 0; i < popup->count(); ++i) rows << popup->itemText(i);
  return rows;
}

TEST(MainWindowStartup, FirstRunBuildsFoldersAndDatabase) {
  RecordingDialogs dialogs;
  MainWindowGuard window;
  ASSERT_TRUE(window->IsOpen());
  EXPECT_EQ(window->GetDocFolder(), DocumentFolder());
  EXPECT_EQ(window->GetIconFolder(), IconFolder());
  EXPECT_TRUE(QFileInfo(IconFolder()).isDir());
  // Only the database file is left in the document folder, with no other file beside it.
  EXPECT_EQ(QDir(DocumentFolder()).entryList(QDir::Files), QStringList{"data_v2.sqlite"});
  ASSERT_TRUE(window->GetDB() && window->GetDB()->IsOpen());

  // The lists show the default rows with the first of each chosen.
  EXPECT_EQ(Rows(window->pmSystems()), QStringList{"Formel QM"});
  EXPECT_EQ(Rows(window->pmVehicles()), QStringList{"Formel QM"});
  EXPECT_EQ(window->pmSystems()->currentIndex(), 0);
  ASSERT_TRUE(window->GetActiveVehicle());
  EXPECT_EQ(window->GetActiveVehicle()->Name, "Formel QM");
  // The default vehicle has a wheel base of 2500.0.
  EXPECT_EQ(window->GetActiveVehicle()->WheelBase, 2500.0);
  EXPECT_TRUE(dialogs.Messages.isEmpty());
  EXPECT_EQ(App().ExitStatus(), 0);

  // In SQLite, foreign keys are set per connection and are off by default, so this shows that the
  // window's own connection turned them on.
  auto keys = window->GetDB()->Prepare(QStringLiteral("PRAGMA foreign_keys"));
  ASSERT_TRUE(keys && keys->Step());
  EXPECT_EQ(keys->IntegerColumn(QStringLiteral("foreign_keys")), 1);
}

TEST(MainWindowStartup, ALaterStartOpensTheStoredDatabase) {
  // The rows are added to a database that already holds the defaults, as the expected lists, which
  // show both, bear out.
  ExecuteOnDatabase(QStringLiteral("INSERT INTO systems (name, can_interface) VALUES ('Garage', '/dev/ttyUSB0');"
                                   "INSERT INTO vehicles (name, icon) VALUES ('Kart', '')"));
  RecordingDialogs dialogs;
  MainWindowGuard window;
  // New rows follow the default row in the order they were inserted.
  EXPECT_EQ(Rows(window->pmSystems()), QStringList({"Formel QM", "Garage"}));
  EXPECT_EQ(Rows(window->pmVehicles()), QStringList({"Formel QM", "Kart"}));
}

// An empty file holds nothing to lose: it becomes a new database, as at the
// first start. Beside a journal it may be a database in the middle of a
// change, and is left to SQLite.
TEST(MainWindowStartup, AnEmptyDatabaseFileIsBuiltAsAtTheFirstStart) {
  QDir().mkpath(DocumentFolder());
  // Opening for writing creates a zero-byte file.
  ASSERT_TRUE(QFile(DatabasePath()).open(QIODevice::WriteOnly));
  RecordingDialogs dialogs;
  {
    MainWindowGuard window;
    ASSERT_TRUE(window->IsOpen());
    EXPECT_EQ(Rows(window->pmSystems()), QStringList{"Formel QM"});
    EXPECT_EQ(Rows(window->pmVehicles()), QStringList{"Formel QM"});
    EXPECT_TRUE(dialogs.Messages.isEmpty());
  }
  // Once the window is closed, the rebuilt database is the only file left.
  EXPECT_EQ(QDir(DocumentFolder()).entryList(QDir::Files), QStringList{"data_v2.sqlite"});

  QFile emptied(DatabasePath());
  // The file is truncated back to zero bytes, and a journal is then placed beside it.
  ASSERT_TRUE(emptied.open(QIODevice::WriteOnly | QIODevice::Truncate));
  emptied.close();
  QFile journal(DatabasePath() + QStringLiteral("-journal"));
  ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
  journal.close();
  EXPECT_FALSE(SettingsDatabaseIsEmpty(DatabasePath()));
  // A path with no file at all counts as empty.
  EXPECT_TRUE(SettingsDatabaseIsEmpty(DatabasePath() + QStringLiteral(".none")));
}

TEST(MainWindowStartup, OnlyMissingFoldersAreMade) {
  // This leaves a database in place but no icon folder, so the window must make only that folder
  // and keep the stored rows.
  ExecuteOnDatabase(QStringLiteral("INSERT INTO vehicles (name, icon) VALUES ('Marker', '')"));
  ASSERT_FALSE(QFileInfo::exists(IconFolder()));
  RecordingDialogs dialogs;
  MainWindowGuard window;
  EXPECT_TRUE(QFileInfo(IconFolder()).isDir());
  EXPECT_TRUE(Rows(window->pmVehicles()).contains("Marker"));
}

struct SettingsCase {
  const char* text;  // the settings file; nullptr for none
  double toeAngle;
  bool negFront;
  bool negRear;
  bool signal;
  std::int64_t allDataMask;
};

class SettingsFile : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(SettingsFile, KeysAsRead) {
  const SettingsCase& c = GetParam();
  std::unique_ptr<ScopedSettingsFile> settings;
  // Without text no file is written, so every setting takes its default. The file is declared
  // before the window, so it outlives the window.
  if (c.text) settings = std::make_unique<ScopedSettingsFile>(QString::fromUtf8(c.text));
  RecordingDialogs dialogs;
  MainWindowGuard window;
  EXPECT_EQ(window->GetCasterToeAngle(), c.toeAngle);
  EXPECT_EQ(window->GetNegativeHeightMeasurementFront(), c.negFront);
  EXPECT_EQ(window->GetNegativeHeightMeasurementRear(), c.negRear);
  EXPECT_EQ(window->GetShowSignalStrength(), c.signal);
  EXPECT_EQ(window->ccAllDataOverview()->GetDataVisibility(), c.allDataMask);
  // The weight and inclination masks are the same in every case, whatever the file holds.
  EXPECT_EQ(window->ccWeightDataOverview()->GetDataVisibility(), 0x1E);
  EXPECT_EQ(window->ccInclinationDataOverview()->GetDataVisibility(), 0x61);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SettingsFile,
    ::testing::Values(SettingsCase{nullptr, 15.0, false, false, false, 0x3F},
                      SettingsCase{"[caster]\ntoe_angle = 20\n", 20.0, false, false, false, 0x3F},
                      // Limited only when a measurement starts.
                      SettingsCase{"[caster]\ntoe_angle = 45\n", 45.0, false, false, false, 0x3F},
                      SettingsCase{"[radio]\nshow_signal_strength = 1\n", 15.0, false, false, true, 0xBF},
                      SettingsCase{"[radio]\nshow_signal_strength = true\n", 15.0, false, false, false, 0x3F},
                      SettingsCase{"[height]\nneg_height_front = 1\nneg_height_rear = 1\n", 15.0, true, true, false,
                                   0x3F},
                      SettingsCase{"garbage\n[caster]\ntoe_angle = abc\n", 0.0, false, false, false, 0x3F}));

TEST(MainWindowStartup, TheGaugeCommandsGuardWordsComeFromTheSettingsFile) {
  ScopedSettingsFile settings(
      QStringLiteral("[gauge]\nGuardDelLinkKeys = 0x12345678\nGuardBootActivate = 3054198966\n"));
  RecordingDialogs dialogs;
  MainWindowGuard window;
  // The gauge is made after the window has loaded the words, and sends one message for each
  // command.
  WheelGaugeClass gauge(QStringLiteral("test"), WheelGaugeClass::eSide::Left);
  RecordingDataConnection link;
  gauge.ConnectTo(&link);
  ASSERT_TRUE(gauge.SystemSetDelLinkKeys());
  ASSERT_TRUE(gauge.SystemBootHCActivate(0));
  ASSERT_EQ(link.Sent().size(), 2u);
  EXPECT_EQ(link.Sent()[0].UInt32Value(1), 0x12345678u);
  EXPECT_EQ(link.Sent()[1].UInt32Value(1), 3054198966u);
}

TEST(MainWindowStartup, HandsTheFirmwareImagesAndTheirVersionsToTheFirmwareWindow) {
  // Clearing the firmware state first means the versions checked below come from this window's
  // start and not from an earlier test.
  winFirmwareUpdate::SetFirmware(nullptr, nullptr, nullptr, 0, 0, 0, 0, 0, 0);
  RecordingDialogs dialogs;
  MainWindowGuard window;
  const auto cl = winFirmwareUpdate::NewFirmwareVersion_CL();
  const auto le = winFirmwareUpdate::NewFirmwareVersion_LE();
  // The expected versions are 0.5.2 for CL and 1.1.3 for LE.
  EXPECT_EQ(std::vector<int>({cl.Major, cl.Minor, cl.Patch, le.Major, le.Minor, le.Patch}),
            std::vector<int>({0, 5, 2, 1, 1, 3}));
  // No image ships here, and an empty resource is none.
  EXPECT_EQ(winFirmwareUpdate::NewFirmware_F302_CL() != nullptr, !F3CL().isEmpty());
  EXPECT_EQ(winFirmwareUpdate::NewFirmware_L471_LE() != nullptr, !L4LE().isEmpty());
}

// Ways a first start finds no place for its database.
void DocumentFolderIsAFile() {
  // A plain file at the document folder's own path keeps any folder from being made there.
  QDir().mkpath(QFileInfo(DocumentFolder()).path());
  QFile blocker(DocumentFolder());
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
}

void HomeIsAFile() {
  const QString file = QDir::home().filePath(QStringLiteral("not-a-folder"));
  ASSERT_TRUE(QFile(file).open(QIODevice::WriteOnly));
  // HOME now points at a regular file, so no folder can be made beneath it.
  qputenv("HOME", file.toLocal8Bit());
}

void FolderNotWritable() {
  ASSERT_TRUE(QDir().mkpath(DocumentFolder()));
  // Owner read and execute only, without write, so no file can be created inside.
  QFile::setPermissions(DocumentFolder(), QFile::ReadOwner | QFile::ExeOwner);
}

struct UnbuildableCase {
  const char* name;
  void (*block)();
};

// Without this, gtest would print the case as raw bytes; the case name is printed instead.
void PrintTo(const UnbuildableCase& c, std::ostream* out) { *out << c.name; }

class UnbuildableDatabase : public ::testing::TestWithParam<UnbuildableCase> {};

TEST_P(UnbuildableDatabase, IsToldOnceAndEndsTheWindow) {
  GetParam().block();
  // A user who may write despite the permissions cannot hit the unwritable-folder case, so it is
  // skipped; in the other two cases the path is not a folder.
  if (QFileInfo(DocumentFolder()).isDir() && QFileInfo(DocumentFolder()).isWritable()) {
    GTEST_SKIP() << "this user may write into any folder";
  }
  RecordingDialogs dialogs;
  MainWindowGuard window;
  EXPECT_FALSE(window->IsOpen());
  EXPECT_FALSE(window->isVisible());
  // Once, and nothing more for the same fault.
  EXPECT_EQ(dialogs.Messages, QStringList{"Error: Failed to create database file"})
      << dialogs.Messages.join(QStringLiteral(" | ")).toStdString();
  // No database object is kept after the failure.
  EXPECT_EQ(window->GetDB(), nullptr);
  EXPECT_EQ(App().ExitStatus(), 1);  // the program ends with a status that tells it
}

INSTANTIATE_TEST_SUITE_P(MainWindowStartup, UnbuildableDatabase,
                         ::testing::Values(UnbuildableCase{"DocumentFolderIsAFile", DocumentFolderIsAFile},
                                           UnbuildableCase{"HomeIsAFile", HomeIsAFile},
                                           UnbuildableCase{"FolderNotWritable", FolderNotWritable}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MainWindowStartup, ADatabaseThatCannotBeOpenedEndsTheWindowAndStaysAsItWas) {
  QDir().mkpath(DocumentFolder());
  // 8192 copies of one byte are not a SQLite database, so opening the file fails.
  const QByteArray garbage(8192, '\x5a');
  QFile file(DatabasePath());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(garbage);
  file.close();
  RecordingDialogs dialogs;
  MainWindowGuard window;
  EXPECT_FALSE(window->IsOpen());
  EXPECT_EQ(dialogs.Messages, QStringList{"Error: Failed opening database file"});
  EXPECT_EQ(App().ExitStatus(), 1);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The file is compared byte for byte, which shows the window neither rebuilt it nor wrote to it.
  EXPECT_EQ(file.readAll(), garbage);
}

}  // namespace
