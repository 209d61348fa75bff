/*
 * Drives the main window's menu items, buttons and periodic checks against simulated CAN and
 * Bluetooth gauges. AnsweringDialogs answers every user dialog, and the dialog slots in Openers()
 * are replaced by recorders. Each test can then see which dialog was asked for, for which gauge
 * and parent, and which bytes each gauge's RecordingDataConnection was sent. The Commands fixture
 * seeds the systems table, clears the stored settings, and destroys the window before resetting
 * the slots and arguments. Derived fixtures add the manual viewer, the program's own openers with
 * a recording show function, Bluetooth gauges for the firmware offer, and a fixed clock for the
 * export.
 */
#include "DocumentCatcher.h"
#include "SmallFileSystem.h"
#include "HexBytes.h"
#include "RecordingDataConnection.h"
#include "ShellTestSupport.h"
#include "SimBluetooth.h"
#include "SimCanAdapter.h"
#include "TestSupport.h"
#include "commands/DialogOpeners.h"
#include "commands/ManualLookup.h"
#include "dialogs/calibration/winToeAndRHSensorAdjust.h"
#include "firmware/winFirmwareUpdate.h"
#include "gauge/WheelGaugeClass.h"
#include "overview/IDataView.h"
#include "platform/ApplicationCore.h"
#include "platform/Clock.h"
#include "platform/Registry.h"
#include "platform/TextConstants.h"
#include "shell/ProgramOpeners.h"
#include "systems/VehicleClass.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <array>
#include <map>

namespace {

using eConnType = GaugeSystemClass::eConnType;

// Message boxes, questions and save dialogs; a save dialog answers by its
// title, so the table and the picture can go to different places.
class AnsweringDialogs final : public IUserDialogs {
 public:
  // Installs itself as the process-wide dialog handler for its lifetime; the destructor clears it
  // so the handler does not outlive this object.
  AnsweringDialogs() { SetDialogs(this); }
  ~AnsweringDialogs() override { SetDialogs(nullptr); }
  void ShowMessage(const QString& text) override {
    Messages << text;
    Shown << text;
    // Runs WhileShown as if the box were still open, so a test can pump events or count nesting
    // while it is up.
    WhileOpen();
  }
  bool AskYesNo(const QString& text, const QString& title, bool defaultYes) override {
    Questions << text;
    QuestionTitles << title;
    QuestionDefaults << defaultYes;
    Shown << text;
    WhileOpen();
    // Every question gets the same answer, AnswerYes, which starts as false, so questions are
    // answered No unless a test says otherwise.
    return AnswerYes;
  }
  QString SaveFileName(const QString& title, const QString& suggested, const QString& filter) override {
    Suggested << suggested;
    Filters << filter;
    // A title missing from SavePaths returns an empty string. The inch test relies on this: it
    // answers only the table's dialog and expects no picture file.
    return SavePaths.value(title);
  }
  QStringList Messages, Questions, QuestionTitles, Suggested, Filters;
  QStringList Shown;  // messages and questions in the order they opened
  QList<bool> QuestionDefaults;
  bool AnswerYes = false;
  QMap<QString, QString> SavePaths;  // by dialog title
  std::function<void()> WhileShown;
  // Highest number of boxes open at the same moment; 1 means no box opened while another was still
  // being shown.
  int MostOpenAtOnce = 0;

 private:
  void WhileOpen() {
    ++open_;
    MostOpenAtOnce = std::max(MostOpenAtOnce, open_);
    if (WhileShown) WhileShown();
    --open_;
  }
  int open_ = 0;
};

// What the dialog slots were asked to open.
struct Opened {
  QString dialog;
  QWidget* parent;
  const WheelGaugeClass* gauge;
  const GaugeSystemClass* system;
};

// Replaces each dialog slot of the global Openers() with a lambda that appends its arguments to
// opened. The lambdas hold opened by reference, so opened must outlive the slots, which is why
// TearDown and the Bluetooth test reset Openers().
void FillOpeners(std::vector<Opened>& opened) {
  DialogOpeners& o = Openers();
  o.About = [&](QWidget* parent) { opened.push_back({"About", parent, nullptr, nullptr}); };
  o.ManageSystems = [&](QWidget* parent, SQLiteConnection&) { opened.push_back({"Systems", parent, nullptr, nullptr}); };
  o.ManageVehicles = [&](QWidget* parent, SQLiteConnection&) {
    opened.push_back({"Vehicles", parent, nullptr, nullptr});
  };
  auto gaugeOpener = [&](const char* name) {
    // name is captured by value and points at a string literal, so it stays valid after
    // gaugeOpener returns; opened is captured by reference.
    return [&opened, name](QWidget* parent, std::shared_ptr<WheelGaugeClass> gauge) {
      opened.push_back({name, parent, gauge.get(), nullptr});
    };
  };
  o.LoadCellCalib = gaugeOpener("LoadCell");
  o.InclinometerCalib = gaugeOpener("Inclinometer");
  o.ToeSensorAdjust = gaugeOpener("Toe");
  o.RHSensorAdjust = gaugeOpener("RideHeight");
  o.WeightLimit = gaugeOpener("WeightLimit");
  auto systemOpener = [&](const char* name) {
    return [&opened, name](QWidget* parent, std::shared_ptr<GaugeSystemClass> system) {
      // Only the raw pointer is recorded; the shared_ptr argument is released when the call ends.
      opened.push_back({name, parent, nullptr, system.get()});
    };
  };
  o.FirmwareUpdate = systemOpener("Firmware");
  o.FactoryTest = systemOpener("FactoryTest");
}

QStringList MenuTitles(QMenuBar* bar) {
  QStringList titles;
  for (QAction* action : bar->actions()) titles << action->text();
  return titles;
}

QStringList ReadLines(const QString& path) {
  QFile file(path);
  // An unreadable file gives an empty list, so the row-count checks fail instead of aborting.
  if (!file.open(QIODevice::ReadOnly)) return {};
  // SkipEmptyParts drops the empty piece after the trailing newline, so the list holds exactly one
  // entry per written row.
  return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void ForgetRegistry() {
  // StorePath may be a folder (the unreadable-store test makes it one) or a file, so both removals
  // are tried.
  QDir(Registry::StorePath()).removeRecursively();
  QFile::remove(Registry::StorePath());
}

// Counts the display ticks that reach the views.
class TickCounter : public IDataView {
 public:
  void ClearGUI() override {}
  void SetBackgroundPicture(const QImage&) override {}
  // Only the measured-data update is counted; it is the call the display tick makes on each view.
  void UpdateMeasuredData() override { ++Ticks; }
  void UpdateGaugeStatus() override {}
  void SetAssocGaugeSystem(std::shared_ptr<GaugeSystemClass>) override {}
  int Ticks = 0;
};

// A main window with the dialog slots filled by recorders and the gauge
// system "Sim" on the simulated CAN adapter. The timers stand still unless a
// test runs them.
class Commands : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fixed UK English locale makes the day/month order in the service dates predictable.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    ForgetRegistry();
    ASSERT_TRUE(adapter.Open());
    // Two systems on the simulated adapter's port, with can_id 5 and 0. Tests pick the first by
    // the name Sim, and the export tests pick the second.
    ExecuteOnDatabase(QStringLiteral("DELETE FROM systems; INSERT INTO systems (name, can_interface, can_id) "
                                     "VALUES ('Sim', '%1', 5), ('Formel QM', '%1', 0);")
                          .arg(adapter.PortName()));
  }
  void TearDown() override {
    // The window goes first, while the slots and arguments it may still touch are in place.
    window.reset();
    Openers() = DialogOpeners{};
    App().SetArguments({});
    ForgetRegistry();
    QLocale::setDefault(QLocale::system());
  }

  // Passing fillSlots false leaves Openers() as the fixture or test set it. This is for tests that
  // wire the program's own openers or want empty slots.
  void Open(const QStringList& arguments = {}, bool fillSlots = true) {
    App().SetArguments(arguments);
    if (fillSlots) FillOpeners(opened);
    window = std::make_unique<MainWindowGuard>();
    ASSERT_TRUE(Window().IsOpen());
    // With both timers stopped nothing runs on its own; tests advance the window with PeriodicTick
    // or GUIUpdateTimer_Action.
    Window().GUIUpdateTimer()->stop();
    Window().DebugLogTimer()->stop();
  }
  winMain& Window() { return *window->get(); }

  // Starts a system over CAN (or Bluetooth) and binds its gauges to
  // recording transports. The gauges keep what their system gives them: on
  // the CAN adapter no Bluetooth address.
  void Start(const char* name = "Sim", eConnType type = eConnType::CAN) {
    // findText returns -1 for an unknown name, which clears the selection; the start then fails
    // and the assertion prints the collected messages.
    Window().pmSystems()->setCurrentIndex(Window().pmSystems()->findText(QLatin1String(name)));
    (type == eConnType::CAN ? Window().pbStartSystemCAN() : Window().pbStartSystemBT())->click();
    ASSERT_TRUE(Window().GetActiveGaugeSystem()) << dialogs.Messages.join(' ').toStdString();
    for (int p = 0; p < 4; ++p) {
      WheelGaugeClass* gauge = Window().GetActiveGaugeSystem()->GetWheelGauge(p);
      ASSERT_TRUE(gauge);
      // Each gauge is bound to its own recording link in both directions, so links[p].Sent() lists
      // what position p was sent.
      gauge->ConnectTo(&links[p]);
      links[p].Associate(gauge);
    }
  }
  WheelGaugeClass& Gauge(int p) { return *Window().GetActiveGaugeSystem()->GetWheelGauge(p); }
  // Up to and with the first tick of the periodic checks, then what it left.
  void PeriodicTick() {
    while (Window().GetGUITimerCounter() <= 100) Window().GUIUpdateTimer_Action();
    Window().GUIUpdateTimer_Action();
    QCoreApplication::processEvents();
  }
  QMenu* Menu(const char* name) { return Window().MainMenu()->Submenu(QLatin1String(name)); }

  SimCanAdapter adapter;
  std::array<RecordingDataConnection, 4> links;
  AnsweringDialogs dialogs;
  std::vector<Opened> opened;
  std::unique_ptr<MainWindowGuard> window;
};

TEST_F(Commands, TheBarFollowsTheSwitchesAndTheContentKeepsItsSize) {
  Open();
  EXPECT_EQ(Window().menuBar(), Window().MainMenu());
  // Without -service and -develop the Service and Factory menus are absent; the other five titles
  // appear because every slot was filled.
  EXPECT_EQ(MenuTitles(Window().menuBar()), QStringList({"&File", "&Config", "Units", "&Adjustment", "Help"}));
  EXPECT_EQ(Window().centralWidget()->size(), QSize(winMain::kWidth, winMain::kHeight));
  // When the switch is off, ServiceMenu is nullptr rather than a hidden menu.
  EXPECT_EQ(Window().ServiceMenu(), nullptr);
  EXPECT_NE(Window().UnitMenuToeTAAverage(), nullptr);
  // The first window is destroyed before reopening, so only one main window exists at a time.
  window.reset();

  Open({"-service", "-develop"});
  EXPECT_EQ(MenuTitles(Window().menuBar()),
            QStringList({"&File", "&Config", "Units", "&Service", "&Adjustment", "Help", "&Factory"}));
  // 41 is the count of named items with both switches on; adding or removing any item changes it.
  EXPECT_EQ(Window().MainMenu()->ItemNames().size(), 41);
}

TEST_F(Commands, EmptySlotsLeaveTheirItemsOut) {
  // With no slots filled, Config and Adjustment disappear entirely. Help keeps the manual item,
  // which needs no slot.
  Open({"-service"}, false);
  EXPECT_EQ(MenuTitles(Window().menuBar()), QStringList({"&File", "Units", "&Service", "Help"}));
  EXPECT_EQ(Window().ConfigSystems(), nullptr);
  Window().EnableMenuItems();  // skips what is not there
  ASSERT_NE(Window().HelpManual(), nullptr);
  EXPECT_EQ(Window().HelpAbout(), nullptr);
}

TEST_F(Commands, PerWheelItemsOpenTheirDialogForTheGaugeOfTheRunningSystem) {
  Open({"-service -develop"});
  Start();
  const GaugeSystemClass* system = Window().GetActiveGaugeSystem().get();
  for (const char* name : {"ServiceRHSensor", "ServiceRHSensor2", "ServiceLoadcell", "FactoryWeightLimitMenu",
                           "AdjustmentInclinometer", "ServiceToeSensor"}) {
    // Each per-wheel submenu holds one item per position 0 to 3, so the index triggered below is
    // the gauge position.
    ASSERT_EQ(Menu(name)->actions().size(), 4) << name;
  }
  Menu("ServiceRHSensor")->actions()[2]->trigger();
  Menu("ServiceRHSensor2")->actions()[2]->trigger();
  Menu("ServiceLoadcell")->actions()[3]->trigger();
  Menu("FactoryWeightLimitMenu")->actions()[1]->trigger();
  Menu("AdjustmentInclinometer")->actions()[0]->trigger();
  Menu("ServiceToeSensor")->actions()[1]->trigger();
  // Both ride-height submenus open the same RideHeight slot. Each pair gives the expected slot and
  // gauge position, in trigger order.
  const std::vector<std::pair<QString, int>> expected = {{"RideHeight", 2}, {"RideHeight", 2}, {"LoadCell", 3},
                                                         {"WeightLimit", 1}, {"Inclinometer", 0}, {"Toe", 1}};
  ASSERT_EQ(opened.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(opened[i].dialog, expected[i].first) << i;
    EXPECT_EQ(opened[i].gauge, system->GetWheelGauge(expected[i].second)) << i;
    // window->get() is the winMain held by the guard, the parent that every slot must receive.
    EXPECT_EQ(opened[i].parent, window->get()) << i;
  }
  EXPECT_TRUE(dialogs.Messages.isEmpty());
}

TEST_F(Commands, ADialogKeepsItsGaugeAliveAfterTheMeasurementStopped) {
  Open();
  Start();
  std::shared_ptr<WheelGaugeClass> kept;
  // The slot stops the measurement while it runs, so the window drops its active system during the
  // call.
  Openers().InclinometerCalib = [&](QWidget*, std::shared_ptr<WheelGaugeClass> gauge) {
    kept = gauge;
    Window().pbStopSystem()->click();
  };
  const std::weak_ptr<GaugeSystemClass> system = Window().GetActiveGaugeSystem();
  Window().AdjustInclinometer(1);
  EXPECT_FALSE(Window().GetActiveGaugeSystem());
  // While kept holds the gauge, the system is not freed either, even after the window has let go
  // of it.
  EXPECT_FALSE(system.expired());
  EXPECT_EQ(kept->Name, "Sim / front right");
  Window().UpdateSystemList();  // the window lets go of its systems
  EXPECT_FALSE(system.expired());
  // The gauge is released inside the test, so the system is freed before the fixture tears down.
  kept.reset();
}

TEST_F(Commands, WhileIdleTheGaugeCommandsReportNoConnectionAndTheRestStillOpens) {
  Open({"-service -develop"});
  ASSERT_EQ(Menu("AdjustmentInclinometer")->actions().size(), 4);
  ASSERT_EQ(Menu("FactoryWeightLimitMenu")->actions().size(), 4);
  // The gauge items, firmware update, CAN setup and service reset each report no connection once,
  // five messages in all, and open nothing.
  Menu("AdjustmentInclinometer")->actions()[2]->trigger();
  Menu("FactoryWeightLimitMenu")->actions()[0]->trigger();
  Window().ConfigFirmwareupdate()->trigger();
  Window().ServiceSetupCAN()->trigger();
  Window().ServiceResetServiceInterval()->trigger();
  EXPECT_EQ(dialogs.Messages, QStringList(5, "Error: System is not connected"));
  ASSERT_TRUE(opened.empty());

  Window().HelpAbout()->trigger();
  // The factory test opens even while idle, and it receives a null system.
  Window().FactoryTest()->trigger();
  Window().ConfigVehicles()->trigger();
  ASSERT_EQ(opened.size(), 3u);
  EXPECT_EQ(opened[0].dialog, "About");
  EXPECT_EQ(opened[1].dialog, "FactoryTest");
  EXPECT_EQ(opened[1].system, nullptr);
  EXPECT_EQ(opened[2].dialog, "Vehicles");
}

TEST_F(Commands, SystemsAndVehiclesOnlyWhileIdle) {
  Open({"-service"});
  Start();
  // Enabled states are refreshed when a menu is about to show, so the signal is emitted by hand;
  // the later use of HelpMenu shows that any menu of the bar triggers the refresh.
  emit Menu("ConfigMenu")->aboutToShow();
  EXPECT_FALSE(Window().ConfigSystems()->isEnabled());
  EXPECT_FALSE(Window().ConfigVehicles()->isEnabled());
  for (QAction* item : {Window().ConfigFirmwareupdate(), Window().ServiceSetupCAN(), Window().UnitMenuWeightLBS(),
                        Window().ServiceResetServiceInterval(), Window().HelpManual()}) {
    EXPECT_TRUE(item->isEnabled()) << item->objectName().toStdString();
  }
  Window().pbStopSystem()->click();
  emit Menu("HelpMenu")->aboutToShow();
  EXPECT_TRUE(Window().ConfigSystems()->isEnabled());
  EXPECT_TRUE(Window().ConfigVehicles()->isEnabled());
  Window().ConfigSystems()->trigger();
  ASSERT_EQ(opened.size(), 1u);
  // Opening the systems dialog reloads the list, which selects the first entry again.
  EXPECT_EQ(Window().pmSystems()->currentIndex(), 0);  // the list was reloaded
}

// A Bluetooth system with gauges at positions 0 and 1 only; the other positions have no address.
TEST(FrontOnlyBluetooth, OnlyThePositionsWithAGaugeAreReachedAndTheSystemIdIsAlwaysZero) {
  ManualClock clock;
  // ScopedClock installs the manual clock for this scope, so time moves only when the test moves
  // it.
  ScopedClock scoped(clock);
  SimBluetooth bt;
  SimClassicGauge left(QStringLiteral("00:06:66:00:00:01"));
  SimClassicGauge right(QStringLiteral("00:06:66:00:00:02"));
  for (SimClassicGauge* gauge : {&left, &right}) {
    gauge->SetConnectMode(SimClassicGauge::ConnectMode::WouldBlock);
    bt.Rfcomm.Add(*gauge);
  }
  ExecuteOnDatabase(QStringLiteral("DELETE FROM systems; INSERT INTO systems (name, gauge_0, gauge_1, can_id) "
                                   "VALUES ('Front', '00:06:66:00:00:01', '00:06:66:00:00:02', 5)"));
  std::vector<Opened> opened;
  FillOpeners(opened);
  // The openers point into this test: they go with it, however it ends.
  const auto forgetOpeners = qScopeGuard([] { Openers() = DialogOpeners{}; });
  AnsweringDialogs dialogs;
  std::array<RecordingDataConnection, 2> links;
  {
    MainWindowGuard window;
    window->pbStartSystemBT()->click();
    ASSERT_TRUE(window->GetActiveGaugeSystem()) << dialogs.Messages.join(' ').toStdString();
    for (int p = 0; p < 2; ++p) window->GetActiveGaugeSystem()->GetWheelGauge(p)->ConnectTo(&links[p]);
    // Position 2 has no gauge, so its inclinometer item reports no connection and opens nothing.
    ASSERT_EQ(window->MainMenu()->Submenu("AdjustmentInclinometer")->actions().size(), 4);
    window->MainMenu()->Submenu("AdjustmentInclinometer")->actions()[2]->trigger();
    EXPECT_EQ(dialogs.Messages, QStringList{"Error: System is not connected"});
    EXPECT_TRUE(opened.empty());
    // Each of the two gauges gets exactly one message. The bytes match those the CAN system at
    // can_id 5 sends to positions 0 and 1 in the next test, although this row also stores can_id
    // 5.
    window->SetupCAN();
    ASSERT_EQ(dialogs.Messages.size(), 2);
    EXPECT_EQ(dialogs.Messages.last(), "CAN Identifier of all connected devices was set");
    ASSERT_EQ(links[0].Sent().size(), 1u);
    ASSERT_EQ(links[1].Sent().size(), 1u);
    EXPECT_EQ(links[0].Sent()[0], HexBytes("D2 00 00 00 00"));
    EXPECT_EQ(links[1].Sent()[0], HexBytes("D2 00 01 00 00"));
    // The measurement is stopped before the window guard closes the window.
    window->pbStopSystem()->click();
  }
}

TEST_F(Commands, CanSetupAndResetSkipAGaugeWithoutATransport) {
  Open({"-service"});
  Start();
  // Gauge 3 loses its transport, so both commands skip it and only positions 0 to 2 receive their
  // two messages.
  Gauge(3).ConnectTo(nullptr);
  // The reset question is answered Yes, so the reset message is sent as well as the CAN setup.
  dialogs.AnswerYes = true;
  Window().ServiceSetupCAN()->trigger();
  Window().ServiceResetServiceInterval()->trigger();
  EXPECT_EQ(dialogs.Messages, QStringList{"CAN Identifier was not set for: Sim / rear right"});
  for (int p = 0; p < 3; ++p) {
    ASSERT_EQ(links[p].Sent().size(), 2u) << p;
    EXPECT_EQ(links[p].Sent()[0], HexBytes(p == 0 ? "D2 00 00 00 00" : p == 1 ? "D2 00 01 00 00" : "D2 00 02 00 00"));
    // The reset message is 11 bytes long; only its first three bytes are compared.
    EXPECT_EQ(links[p].Sent()[1].Size(), 11u);
    EXPECT_TRUE(links[p].Sent()[1].ToHex().startsWith(HexBytes("D7 00 00").ToHex()));
  }
  ASSERT_EQ(dialogs.QuestionDefaults.size(), 1);
  // The reset question defaults to No.
  EXPECT_FALSE(dialogs.QuestionDefaults[0]);
  EXPECT_EQ(dialogs.QuestionTitles, QStringList{"Reset service interval"});
}

// Success only when every gauge took the command.
TEST_F(Commands, CanSetupNamesTheGaugesItDidNotReach) {
  Open({"-service"});
  Start();
  // Links in the Idle state accept the message but count as not reached.
  std::array<RecordingDataConnection, 4> idle{RecordingDataConnection(eConnState::Idle),
                                              RecordingDataConnection(eConnState::Idle),
                                              RecordingDataConnection(eConnState::Idle),
                                              RecordingDataConnection(eConnState::Idle)};
  for (int p = 0; p < 4; ++p) Gauge(p).ConnectTo(&idle[p]);
  Window().SetupCAN();
  // When no gauge was reached, the only message is the not-connected error, not a list of names.
  EXPECT_EQ(dialogs.Messages, QStringList{"Error: System is not connected"});
  for (int p = 0; p < 4; ++p) EXPECT_EQ(idle[p].Sent().size(), 1u) << p;  // queued all the same

  for (int p : {0, 2}) Gauge(p).ConnectTo(&links[p]);
  Window().SetupCAN();
  ASSERT_EQ(dialogs.Messages.size(), 2);
  // Unreached gauges are named in position order, joined by a comma and a space.
  EXPECT_EQ(dialogs.Messages.last(), "CAN Identifier was not set for: Sim / front right, Sim / rear right");
  for (int p : {1, 3}) Gauge(p).ConnectTo(&links[p]);
  Window().SetupCAN();
  ASSERT_EQ(dialogs.Messages.size(), 3);
  EXPECT_EQ(dialogs.Messages.last(), "CAN Identifier of all connected devices was set");
}

TEST_F(Commands, ResetAnsweredNoSendsNothing) {
  Open({"-service"});
  Start();
  // Gauge 0's revision appears in the question with its last and next service dates in the UK
  // short format set in SetUp.
  Gauge(0).System_Revision = QDateTime(QDate(2024, 1, 2), QTime(8, 0));
  Window().ResetServiceInterval();
  ASSERT_EQ(dialogs.Questions.size(), 1);
  EXPECT_TRUE(dialogs.Questions[0].contains("Sim / front left\nlast service: 02/01/2024 next service 01/01/2025\n\n"))
      << dialogs.Questions[0].toStdString();
  // The default No answer sends nothing to any gauge.
  for (const RecordingDataConnection& link : links) EXPECT_TRUE(link.Sent().empty());
}

// Reads the stored value straight from QSettings under the program's organisation and application
// names, without going through the window.
QVariant Stored(const char* name) {
  return QSettings(QStringLiteral("QMVeltrano"), QStringLiteral("QMAlignor")).value(QLatin1String(name));
}

TEST_F(Commands, TheFirstStartStoresFiveZerosAndChecksTheDefaults) {
  Open();
  // A first start writes 0 for each of the five unit keys rather than leaving them absent.
  for (const char* name : {"UnitWeight", "UnitCamber", "UnitRideHeight", "UnitToe", "UnitToeTA"}) {
    EXPECT_EQ(Stored(name), QVariant(0)) << name;
  }
  for (QAction* item : {Window().UnitMenuWeightKG(), Window().UnitMenuCamberDegree(), Window().UnitMenuHeightMM(),
                        Window().UnitMenuToeArcmin(), Window().UnitMenuToeTATotal()}) {
    EXPECT_TRUE(item->isChecked()) << item->objectName().toStdString();
  }
  Window().UnitMenuWeightLBS()->trigger();
  EXPECT_EQ(Window().GetUnitWeight(), DataStoreOverviewClass::eUnitWeight::Pound);
  EXPECT_TRUE(Window().UnitMenuWeightLBS()->isChecked());
  EXPECT_FALSE(Window().UnitMenuWeightKG()->isChecked());
  // Choosing pounds writes 1 at once.
  EXPECT_EQ(Stored("UnitWeight"), QVariant(1));
}

// Every unit item: its handler stores its value, the window takes it, and
// its item alone of the group is checked.
TEST_F(Commands, EveryUnitItemStoresItsValueAndChecksItself) {
  Open();
  struct Case {
    const char* item;
    const char* stored;
    const char* group;
    int value;
  };
  // The cases run in order on one window, so each item is triggered while another item of its
  // group is checked. The last case of each group returns that unit to 0.
  const Case cases[] = {
      {"UnitMenuWeightLBS", "UnitWeight", "UnitMenuWeight", 1},
      {"UnitMenuWeightKG", "UnitWeight", "UnitMenuWeight", 0},
      {"UnitMenuCamberArcMinute", "UnitCamber", "UnitMenuCamber", 1},
      {"UnitMenuCamberDegree", "UnitCamber", "UnitMenuCamber", 0},
      {"UnitMenuHeightInch", "UnitRideHeight", "UnitMenuHeight", 1},
      {"UnitMenuDropHeightMM", "UnitRideHeight", "UnitMenuHeight", 2},
      {"UnitMenuDropHeightInch", "UnitRideHeight", "UnitMenuHeight", 3},
      {"UnitMenuHeightMM", "UnitRideHeight", "UnitMenuHeight", 0},
      {"UnitMenuToeMMB", "UnitToe", "UnitMenuToe", 2},
      {"UnitMenuToeInchB", "UnitToe", "UnitMenuToe", 4},
      {"UnitMenuToeMM", "UnitToe", "UnitMenuToe", 1},
      {"UnitMenuToeArcmin", "UnitToe", "UnitMenuToe", 0},
      {"UnitMenuToeTAAverage", "UnitToeTA", "UnitMenuToeTA", 1},
      {"UnitMenuToeTATotal", "UnitToeTA", "UnitMenuToeTA", 0},
  };
  const std::map<QString, std::function<int()>> current = {
      {"UnitWeight", [&] { return static_cast<int>(Window().GetUnitWeight()); }},
      {"UnitCamber", [&] { return static_cast<int>(Window().GetUnitCamber()); }},
      {"UnitRideHeight", [&] { return static_cast<int>(Window().GetUnitRideHeight()); }},
      {"UnitToe", [&] { return static_cast<int>(Window().GetUnitToe()); }},
      {"UnitToeTA", [&] { return static_cast<int>(Window().GetUnitToeTA()); }},
  };
  for (const Case& c : cases) {
    QAction* item = Window().MainMenu()->Item(c.item);
    ASSERT_NE(item, nullptr) << c.item;
    item->trigger();
    EXPECT_EQ(Stored(c.stored), QVariant(c.value)) << c.item;
    EXPECT_EQ(current.at(c.stored)(), c.value) << c.item;
    // Every action of the group's submenu is compared with the item: only the triggered one may be
    // checked.
    for (QAction* other : Menu(c.group)->actions()) {
      EXPECT_EQ(other->isChecked(), other == item) << c.item << ": " << other->objectName().toStdString();
    }
  }
}

TEST_F(Commands, StoredUnitsOutOfRangeBecomeZeroAndTheUncheckableToeUnitStays) {
  // 7 is outside the ride-height range and is rewritten to 0. 3 is a toe value with no menu item
  // (the items use 0, 1, 2 and 4), so it is kept and leaves the whole toe group unchecked.
  ASSERT_TRUE(Registry::WriteInteger(QString(), "UnitRideHeight", 7));
  ASSERT_TRUE(Registry::WriteInteger(QString(), "UnitToe", 3));
  ASSERT_TRUE(Registry::WriteInteger(QString(), "UnitToeTA", 1));
  Open();
  EXPECT_EQ(Stored("UnitRideHeight"), QVariant(0));
  EXPECT_EQ(Stored("UnitToe"), QVariant(3));
  EXPECT_EQ(Window().GetUnitToe(), DataStoreOverviewClass::eUnitToe::InchMeasured);
  EXPECT_EQ(Window().GetUnitToeTA(), DataStoreOverviewClass::eUnitToeTA::Average);
  EXPECT_TRUE(Window().UnitMenuHeightMM()->isChecked());
  EXPECT_TRUE(Window().UnitMenuToeTAAverage()->isChecked());
  for (QAction* item : Menu("UnitMenuToe")->actions()) EXPECT_FALSE(item->isChecked());
}

TEST_F(Commands, AStoreThatCannotBeReadLeavesTheUnitsAtZeroAndIsNotReplaced) {
  // Making the store path a folder with a file inside makes it unreadable as a store; the folder
  // and its file must survive the window opening.
  ASSERT_TRUE(QDir().mkpath(Registry::StorePath()));
  QFile inside(QDir(Registry::StorePath()).filePath("kept"));
  ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
  inside.close();
  Open();
  EXPECT_TRUE(QFileInfo(Registry::StorePath()).isDir());
  EXPECT_TRUE(QFileInfo::exists(inside.fileName()));
  EXPECT_EQ(Window().GetUnitRideHeight(), DataStoreOverviewClass::eUnitRideHeight::RideHeightMillimetre);
  EXPECT_TRUE(Window().UnitMenuWeightKG()->isChecked());
  Window().UnitMenuCamberArcMinute()->trigger();  // the choice holds for this run
  EXPECT_EQ(Window().GetUnitCamber(), DataStoreOverviewClass::eUnitCamber::ArcMinute);
}

class Manual : public Commands {
 protected:
  void SetUp() override {
    Commands::SetUp();
    previous = QDir::currentPath();
    // The working folder's name holds a space, an ampersand and a hash, so the test checks that
    // the path reaches the viewer unchanged.
    work = QDir(root.path()).filePath("a b&c #1");
    ASSERT_TRUE(QDir().mkpath(work));
    ASSERT_TRUE(QDir::setCurrent(work));
  }
  void TearDown() override {
    QDir::setCurrent(previous);
    Commands::TearDown();
  }
  QTemporaryDir root;
  QString previous;
  QString work;
  DocumentCatcher viewer;  // the system's viewer, as the program calls it
};

TEST_F(Manual, OpensTheEnglishManualOfTheWorkingDirectoryOrSaysWhy) {
  Open();
  // Without a manuals folder nothing opens and no message shows; once the folder exists without
  // the file, a message appears.
  Window().HelpManual()->trigger();
  EXPECT_TRUE(viewer.Opened.isEmpty());
  EXPECT_TRUE(dialogs.Messages.isEmpty());

  ASSERT_TRUE(QDir(work).mkdir("manuals"));
  Window().HelpManual()->trigger();
  EXPECT_EQ(dialogs.Messages, QStringList{"Could not open manual document"});

  QFile pdf(QDir(work).filePath("manuals/ManualQMAlignora_EN.pdf"));
  ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
  pdf.close();
  // With the language helper constant set to DE, the English manual still opens, as it is the only
  // one present.
  SetTextConstant("winMain.kLanguageHelper", "DE");
  Window().HelpManual()->trigger();
  // Cleared at once so the constant does not leak into later tests.
  ClearTextConstants();
  ASSERT_EQ(viewer.Opened.size(), 1);
  EXPECT_EQ(viewer.Opened[0].toLocalFile(), QFileInfo(pdf).absoluteFilePath());
  // The opened URL carries an absolute local path.
  EXPECT_TRUE(viewer.Opened[0].toLocalFile().startsWith('/'));
  EXPECT_TRUE(viewer.Opened[0].toLocalFile().contains("a b&c #1"));
}

// The four gauges of a CAN system have no address: each keeps its own level.
TEST_F(Commands, TheServiceReminderComesOncePerStageAndGaugeAndOverdueAtEveryMeasurement) {
  Open();
  qint64 system = 0;
  // Each measurement starts the system anew, sets each gauge's revision that many days back on the
  // test clock, runs one periodic check and stops.
  auto measure = [&](std::array<qint64, 4> daysAgo) {
    Start();
    system = Window().GetActiveGaugeSystem()->GetRowID();
    for (int p = 0; p < 4; ++p) Gauge(p).System_Revision = TheClock().Now().addDays(-daysAgo[p]);
    PeriodicTick();
    Window().pbStopSystem()->click();
  };
  // Only front left, at 330 days, reaches a reminder level. One box lists all four gauges, and
  // level 1 is stored for position 0 alone.
  measure({330, 100, 100, 100});
  ASSERT_EQ(dialogs.Messages.size(), 1);
  const auto due = [](qint64 daysAgo) {
    return QLocale().toString(TheClock().Now().addDays(-daysAgo).addSecs(31536000).date(), QLocale::ShortFormat);
  };
  EXPECT_EQ(dialogs.Messages[0], "Please take note of the gauge service interval.\rNext service: Sim / front left -> " +
                                     due(330) + "\nSim / front right -> " + due(100) + "\nSim / rear left -> " +
                                     due(100) + "\nSim / rear right -> " + due(100) + "\n");
  const auto stored = [&](int position) {
    // CAN gauges have no address, so their level is stored under the system's row id and position.
    return Registry::ReadInteger("GaugeCheck", QStringLiteral("SYSTEM_%1_POSITION_%2").arg(system).arg(position));
  };
  EXPECT_EQ(stored(0), 1);
  for (int p = 1; p < 4; ++p) EXPECT_EQ(stored(p), 0) << p;
  measure({330, 100, 100, 100});
  measure({330, 100, 100, 100});
  // The same ages twice more add no message, because level 1 is already stored.
  EXPECT_EQ(dialogs.Messages.size(), 1);
  measure({330, 350, 100, 100});  // front right enters the three-week window
  EXPECT_EQ(dialogs.Messages.size(), 2);
  EXPECT_EQ(stored(1), 2);
  measure({330, 350, 100, 100});
  EXPECT_EQ(dialogs.Messages.size(), 2);
  // At 400 days rear right is overdue and is reminded at both measurements, two new boxes, with
  // level 3 stored.
  measure({330, 350, 100, 400});
  measure({330, 350, 100, 400});
  EXPECT_EQ(dialogs.Messages.size(), 4);
  EXPECT_EQ(stored(3), 3);
}

// A gauge with an address keeps the value its level was stored under before.
TEST_F(Commands, AGaugeWithAnAddressKeepsItsStoredLevel) {
  // Level 1 is stored under the address before the window opens.
  ASSERT_TRUE(Registry::WriteInteger("GaugeCheck", "BTMAC_00:18:DA:00:00:04", 1));
  Open();
  Start();
  Gauge(3).UniqueID = QStringLiteral("BTMAC_00:18:DA:00:00:04");
  for (int p = 0; p < 4; ++p) Gauge(p).System_Revision = TheClock().Now().addDays(p == 3 ? -330 : -100);
  PeriodicTick();
  // At 330 days gauge 3 would get level 1, which is already stored under its address, so no box
  // shows and the stored value is unchanged.
  EXPECT_TRUE(dialogs.Messages.isEmpty());
  EXPECT_EQ(Registry::ReadInteger("GaugeCheck", "BTMAC_00:18:DA:00:00:04"), 1);
}

TEST_F(Commands, TheReminderWaitsForEveryGaugesServiceDate) {
  Open();
  Start();
  // While one gauge's revision is still unset, the check neither shows a box nor counts as done.
  for (int p = 0; p < 3; ++p) Gauge(p).System_Revision = TheClock().Now().addDays(-400);
  PeriodicTick();
  EXPECT_FALSE(Window().GetGaugeRevisionChecked());
  Gauge(3).System_Revision = TheClock().Now().addDays(-400);
  PeriodicTick();
  EXPECT_TRUE(Window().GetGaugeRevisionChecked());
  EXPECT_EQ(dialogs.Messages.size(), 1);
}

TEST_F(Commands, TheDisplayTickGoesOnWhileAReminderIsOpen) {
  Open();
  Start();
  TickCounter counter;
  Window().AddDataView(&counter);
  for (int p = 0; p < 4; ++p) Gauge(p).System_Revision = TheClock().Now().addDays(-400);
  int ticksDuringBox = 0;
  dialogs.WhileShown = [&] {
    const int before = counter.Ticks;
    RunEventsFor(1000);
    ticksDuringBox = counter.Ticks - before;
  };
  while (Window().GetGUITimerCounter() <= 100) Window().GUIUpdateTimer_Action();
  Window().GUIUpdateTimer()->start();
  ASSERT_TRUE(WaitUntil([&] { return !dialogs.Messages.isEmpty(); }));
  Window().GUIUpdateTimer()->stop();
  Window().RemoveDataView(&counter);
  // At least 15 display ticks arrive during the second the box stays open, so the timer keeps
  // driving the views.
  EXPECT_GE(ticksDuringBox, 15);
}

// What the program's own openers were asked to show, shown by the test
// instead of modally: the dialog's class, its title (which names the gauge)
// and its parent.
struct ShownDialog {
  QString dialog;
  QString title;
  QWidget* parent;
};

// Returns a show function that records the dialog's class name, title and parent and then runs
// more, instead of showing the dialog modally.
ShowDialog RecordInto(std::vector<ShownDialog>& shown, std::function<void(QDialog&)> more = {}) {
  return [&shown, more](QDialog& dialog) {
    shown.push_back({QString::fromLatin1(dialog.metaObject()->className()), dialog.windowTitle(),
                     dialog.parentWidget()});
    if (more) more(dialog);
  };
}

// The system "BT" of four classic Bluetooth gauges, beside the CAN systems,
// and the dialogs wired as the program entry wires them.
class Firmware : public Commands {
 protected:
  void SetUp() override {
    Commands::SetUp();
    for (int p = 0; p < 4; ++p) {
      // One simulated gauge per position, registered with bt so the BT system can reach them.
      sims[p] = std::make_unique<SimClassicGauge>(QStringLiteral("00:06:66:00:00:0%1").arg(p + 1));
      sims[p]->SetConnectMode(SimClassicGauge::ConnectMode::WouldBlock);
      bt.Rfcomm.Add(*sims[p]);
    }
    ExecuteOnDatabase(QStringLiteral("INSERT INTO systems (name, gauge_0, gauge_1, gauge_2, gauge_3) VALUES ('BT', "
                                     "'00:06:66:00:00:01', '00:06:66:00:00:02', '00:06:66:00:00:03', "
                                     "'00:06:66:00:00:04')"));
    // The program's own openers, with shown recording each dialog. Open is passed false so these
    // slots are kept.
    FillProgramOpeners(Openers(), RecordInto(shown));
    Open({}, false);
  }
  void StartBluetooth() { Start("BT", eConnType::Bluetooth); }
  void Versions(int p, std::uint8_t major, std::uint8_t minor, std::uint8_t patch) {
    Gauge(p).System_FWVersions.Major = major;
    Gauge(p).System_FWVersions.Minor = minor;
    Gauge(p).System_FWVersions.Patch = patch;
  }
  // Classic gauges: the program ships 0.5.2 for them.
  void AllOlder() {
    // 0.5.1 on every gauge, older than the shipped version.
    for (int p = 0; p < 4; ++p) Versions(p, 0, 5, 1);
  }

  SimBluetooth bt;
  std::array<std::unique_ptr<SimClassicGauge>, 4> sims;
  std::vector<ShownDialog> shown;
};

TEST_F(Firmware, AskedOnceWhenEveryGaugeHasReportedAndNeverAfterNo) {
  StartBluetooth();
  // Gauge 0 at 0.0.0 counts as not yet reported, so no question is asked and the check stays open.
  Versions(0, 0, 0, 0);
  Versions(1, 0, 5, 1);
  Versions(2, 0, 5, 2);
  Versions(3, 0, 5, 2);
  PeriodicTick();
  EXPECT_TRUE(dialogs.Questions.isEmpty());
  EXPECT_FALSE(Window().GetFirmwareUpdateChecked());
  Versions(0, 0, 0, 5);
  {
    const winFirmwareUpdate underWay(Window().GetActiveGaugeSystem());  // not offered again on top of it
    PeriodicTick();
    EXPECT_TRUE(dialogs.Questions.isEmpty());
  }
  PeriodicTick();
  // Once every gauge has a version and no update window is open, the question is asked once, with
  // Yes as its default.
  ASSERT_EQ(dialogs.Questions, QStringList{"A firmware update is available.\rDo you want to update now?"});
  EXPECT_EQ(dialogs.QuestionTitles, QStringList{"Firmware update"});
  EXPECT_EQ(dialogs.QuestionDefaults, QList<bool>{true});
  PeriodicTick();
  // After the No answer, neither a later tick nor a new measurement asks again.
  Window().pbStopSystem()->click();
  StartBluetooth();
  PeriodicTick();
  EXPECT_EQ(dialogs.Questions.size(), 1);
  // No update dialog was shown, since the only question was answered No.
  EXPECT_TRUE(shown.empty());
}

// The update runs over Bluetooth: a CAN measurement is not asked, and the
// offer waits for a measurement that can take it.
TEST_F(Firmware, AskedOnlyWhereTheUpdateCanRunAndYesOpensIt) {
  Start();
  AllOlder();
  dialogs.AnswerYes = true;
  PeriodicTick();
  EXPECT_TRUE(dialogs.Questions.isEmpty());
  // Over CAN the check stays unsettled, so a later Bluetooth measurement can still make the offer.
  EXPECT_FALSE(Window().GetFirmwareUpdateChecked());
  Window().pbStopSystem()->click();

  StartBluetooth();
  AllOlder();
  PeriodicTick();
  EXPECT_EQ(dialogs.Questions.size(), 1);
  EXPECT_TRUE(dialogs.Messages.isEmpty()) << dialogs.Messages.join(' ').toStdString();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].dialog, "winFirmwareUpdate");
  EXPECT_EQ(shown[0].parent, window->get());
}

TEST_F(Firmware, AnUnknownFamilyAloneSettlesWithoutAQuestion) {
  StartBluetooth();
  // Version 2.0.0 matches no shipped family, so the check settles without asking.
  for (int p = 0; p < 4; ++p) Versions(p, 2, 0, 0);
  PeriodicTick();
  EXPECT_TRUE(Window().GetFirmwareUpdateChecked());
  EXPECT_TRUE(dialogs.Questions.isEmpty());
}

TEST_F(Firmware, WithoutTheFirmwareWindowThereIsNoOffer) {
  // With no IsUpdateable function the check does not settle and nothing is offered.
  Openers().IsUpdateable = nullptr;
  StartBluetooth();
  AllOlder();
  PeriodicTick();
  EXPECT_FALSE(Window().GetFirmwareUpdateChecked());
}

// One tick that finds a service due and old firmware: the reminder first and
// alone; the question only once it has been answered.
TEST_F(Firmware, TheQuestionWaitsUntilTheReminderIsAnswered) {
  StartBluetooth();
  AllOlder();
  for (int p = 0; p < 4; ++p) Gauge(p).System_Revision = TheClock().Now().addDays(-400);
  // Pumping events while the reminder is open would let a queued question open on top of it;
  // MostOpenAtOnce shows that this did not happen.
  dialogs.WhileShown = [] {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  };
  PeriodicTick();
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  ASSERT_EQ(dialogs.Shown.size(), 2) << dialogs.Shown.join('|').toStdString();
  EXPECT_TRUE(dialogs.Shown[0].startsWith("Please take note of the gauge service interval."));
  EXPECT_TRUE(dialogs.Shown[1].startsWith("A firmware update is available."));
  // A count of 1 means the question opened only after the reminder closed.
  EXPECT_EQ(dialogs.MostOpenAtOnce, 1);
}

// A box of the checks does not open over a modal window that is open.
TEST_F(Firmware, TheRemindersWaitForAModalWindowToClose) {
  StartBluetooth();
  for (int p = 0; p < 4; ++p) Gauge(p).System_Revision = TheClock().Now().addDays(-400);
  QDialog other(window->get());
  // open() shows the dialog modally without blocking, so the test keeps running while it is up.
  other.open();
  ASSERT_EQ(QApplication::activeModalWidget(), &other);
  PeriodicTick();
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  EXPECT_TRUE(dialogs.Messages.isEmpty());
  other.close();
  // Closing the modal window lets the waiting reminder show.
  EXPECT_TRUE(WaitUntil([&] { return dialogs.Messages.size() == 1; }));
}

// The openers exactly as the program entry builds them: every slot filled,
// and each menu item opening its own dialog for its own gauge.
class ProgramWiring : public Commands {
 protected:
  void SetUp() override {
    Commands::SetUp();
    // Poll runs the toe and ride-height dialog's first step, so the request it sends can be
    // checked on the gauge's link.
    FillProgramOpeners(Openers(), RecordInto(shown, [](QDialog& dialog) {
                         // The toe and ride-height dialog's first step asks its sensor for its firmware.
                         if (auto* adjust = qobject_cast<winToeAndRHSensorAdjust*>(&dialog)) adjust->Poll();
                       }));
    Open({"-service", "-develop"}, false);
  }
  std::vector<ShownDialog> shown;
};

// Fills a fresh DialogOpeners rather than Openers(), so no window or global state is involved.
TEST(ProgramOpeners, EverySlotIsFilled) {
  DialogOpeners o;
  FillProgramOpeners(o);
  const std::pair<const char*, bool> filling[] = {
      {"About", bool(o.About)},
      {"ManageSystems", bool(o.ManageSystems)},
      {"ManageVehicles", bool(o.ManageVehicles)},
      {"LoadCellCalib", bool(o.LoadCellCalib)},
      {"InclinometerCalib", bool(o.InclinometerCalib)},
      {"ToeSensorAdjust", bool(o.ToeSensorAdjust)},
      {"RHSensorAdjust", bool(o.RHSensorAdjust)},
      {"WeightLimit", bool(o.WeightLimit)},
      {"FirmwareUpdate", bool(o.FirmwareUpdate)},
      {"FactoryTest", bool(o.FactoryTest)},
      {"IsUpdateable", bool(o.IsUpdateable)},
      {"FirmwareWindowOpen", bool(o.FirmwareWindowOpen)},
  };
  for (const auto& [name, filled] : filling) EXPECT_TRUE(filled) << name;
}

TEST_F(ProgramWiring, EachPerWheelItemOpensItsOwnDialogForItsGauge) {
  Start();
  struct Case {
    const char* parent;
    int position;
    const char* dialog;
    const char* firstRequest;  // the toe and ride-height dialog's, by sensor kind
  };
  const Case cases[] = {
      {"ServiceLoadcell", 3, "winLoadCellCalib", nullptr},
      {"AdjustmentInclinometer", 0, "winInclinometerCalib", nullptr},
      {"ServiceToeSensor", 1, "winToeAndRHSensorAdjust", "8A"},
      {"ServiceRHSensor", 2, "winToeAndRHSensorAdjust", "9A"},
      {"ServiceRHSensor2", 3, "winToeAndRHSensorAdjust", "9A"},
      {"FactoryWeightLimitMenu", 1, "winFactory", nullptr},
  };
  for (const Case& c : cases) {
    shown.clear();
    QMenu* menu = Menu(c.parent);
    ASSERT_NE(menu, nullptr) << c.parent;
    ASSERT_EQ(menu->actions().size(), 4) << c.parent;
    menu->actions()[c.position]->trigger();
    ASSERT_EQ(shown.size(), 1u) << c.parent;
    EXPECT_EQ(shown[0].dialog, c.dialog) << c.parent;
    // The title must end with " - " followed by the gauge's name.
    EXPECT_TRUE(shown[0].title.endsWith(" - " + Gauge(c.position).Name)) << c.parent << ": " << shown[0].title.toStdString();
    EXPECT_EQ(shown[0].parent, window->get()) << c.parent;
    if (c.firstRequest) {
      ASSERT_FALSE(links[c.position].Sent().empty()) << c.parent;
      // The last message sent to that gauge is the dialog's first request, which differs between
      // toe and ride-height sensors.
      EXPECT_EQ(links[c.position].Sent().back(), HexBytes(c.firstRequest)) << c.parent;
    }
  }
  EXPECT_TRUE(dialogs.Messages.isEmpty()) << dialogs.Messages.join(' ').toStdString();
}

TEST_F(ProgramWiring, TheNamedItemsOpenTheirDialogs) {
  // Pointers to winMain's item getters, so one loop can trigger each item and check the dialog
  // class it opened.
  const std::pair<QAction* (winMain::*)() const, const char*> cases[] = {
      {&winMain::HelpAbout, "winAbout"},
      {&winMain::ConfigSystems, "winManageSystems"},
      {&winMain::ConfigVehicles, "winManageVehicles"},
      {&winMain::FactoryTest, "winFactoryTest"},
  };
  for (const auto& [item, dialog] : cases) {
    shown.clear();
    QAction* action = (Window().*item)();
    ASSERT_NE(action, nullptr) << dialog;
    action->trigger();
    ASSERT_EQ(shown.size(), 1u) << dialog;
    EXPECT_EQ(shown[0].dialog, dialog);
    EXPECT_EQ(shown[0].parent, window->get()) << dialog;
  }
}

class SaveSetup : public Commands {
 protected:
  void SetUp() override {
    Commands::SetUp();
    Open();
    Start("Formel QM");
    // The active vehicle must be this system's for the expected values in the table tests.
    ASSERT_EQ(Window().GetActiveVehicle()->Name, "Formel QM");
  }
  // What the window shows after the export, at the export's moment.
  QImage Save() {
    // The fixed clock names the suggested files and fills the date row.
    ManualClock clock(1.0e9, QDateTime(QDate(2024, 3, 3), QTime(9, 5)));
    ScopedClock scoped(clock);
    Window().pbSaveSetup()->click();
    // The window is grabbed after the click, so the saved picture can be compared pixel by pixel.
    return Window().grab().toImage().convertToFormat(QImage::Format_RGB32);
  }
  QTemporaryDir out;
  QString table = out.filePath("setup.csv");
  QString picture = out.filePath("setup.png");
};

TEST_F(SaveSetup, WritesTheTableAndThePictureOfTheDemonstrationSystem) {
  // Each save dialog is answered by its title, so the table and the picture go to separate files.
  dialogs.SavePaths = {{"Select a location", table}, {"Select a picture location", picture}};
  const QImage shown = Save();
  ASSERT_EQ(dialogs.Suggested.size(), 2);
  // The suggested names carry the clock's date and time.
  EXPECT_EQ(QFileInfo(dialogs.Suggested[0]).fileName(), "dataset_20240303_0905.csv");
  EXPECT_EQ(QFileInfo(dialogs.Suggested[1]).fileName(), "datapict_20240303_0905.png");
  EXPECT_EQ(dialogs.Filters, QStringList({"CSV File (*.csv)", "PNG File (*.png)"}));
  EXPECT_TRUE(dialogs.Messages.isEmpty());
  const QStringList lines = ReadLines(table);
  // Eight rows; every field is quoted, and the four wheel values fill the last four columns.
  ASSERT_EQ(lines.size(), 8) << lines.join('\n').toStdString();
  EXPECT_EQ(lines[0],
            R"("Name","Unit","Value","Value front-left","Value front-right","Value rear-left","Value rear-right")");
  EXPECT_TRUE(lines[1].startsWith(R"("Date and Time","",")"));
  EXPECT_EQ(lines[2], R"("Weight","kg","","499.9","500","750","749.9")");
  EXPECT_EQ(lines[4], R"("Camber","deg","","4.5","4.3","3.9","3.8")");
  EXPECT_EQ(lines[5], R"("Ride-height","mm","","20.34","19.98","20.76","19.62")");
  EXPECT_EQ(lines[7], R"("Toe","'","","-10.093968","-10.561536","-6.917256","-7.041024")");
  // The picture is the window as it shows.
  const QImage saved = QImage(picture).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(saved.size(), shown.size());
  EXPECT_GE(saved.height(), winMain::kHeight);
  // The saved picture equals the grab, so it is the window exactly as shown.
  EXPECT_TRUE(saved == shown);
}

TEST_F(SaveSetup, ATypedNameWithoutItsExtensionGetsIt) {
  dialogs.SavePaths = {{"Select a location", out.filePath("setup")}, {"Select a picture location", out.filePath("pict")}};
  Save();
  // Each name typed without an extension gets the one its filter names.
  EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList({"pict.png", "setup.csv"}));
  EXPECT_EQ(ReadLines(table).size(), 8);
  EXPECT_FALSE(QImage(out.filePath("pict.png")).isNull());
}

TEST_F(SaveSetup, AFullDiskIsReportedAndLeavesNoEmptyFiles) {
  SmallFileSystem full;
  // The test is skipped where the small file system cannot be mounted.
  if (!full.Mounted()) GTEST_SKIP() << full.Reason().toStdString();
  full.Fill();
  dialogs.SavePaths = {{"Select a location", full.FilePath("dataset_20240303_0905.csv")},
                       {"Select a picture location", full.FilePath("datapict_20240303_0905.png")}};
  Save();
  // Both writes fail, each failure is reported, and no empty file is left behind.
  EXPECT_EQ(dialogs.Messages, QStringList(2, "Could not write to file"));
  EXPECT_EQ(QDir(full.Path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList());
}

TEST_F(SaveSetup, InchesShowAsADoubledMarkAndACommentGetsItsRow) {
  Window().UnitMenuHeightInch()->trigger();
  Window().tfComment()->setText("front \"soft\", rear hard");
  dialogs.SavePaths = {{"Select a location", table}};
  Save();
  const QStringList lines = ReadLines(table);
  ASSERT_GE(lines.size(), 7);
  // Quotes inside the comment are doubled, and the comment row comes straight after the date row.
  EXPECT_EQ(lines[2], R"("Comment","","front ""soft"", rear hard","","","","")");
  // The inch unit is a double quote, so it is written doubled inside the quoted field.
  EXPECT_TRUE(lines[6].startsWith(R"("Ride-height","""","",")")) << lines[6].toStdString();
  // Only the table's dialog was answered, so no picture is written.
  EXPECT_FALSE(QFileInfo::exists(picture));
}

TEST_F(SaveSetup, ATableThatCannotBeWrittenIsReportedAndThePictureStays) {
  dialogs.SavePaths = {{"Select a location", out.filePath("no-such-folder/setup.csv")},
                       {"Select a picture location", picture}};
  Save();
  // A failed table write still lets the picture be written, and the second half checks the
  // reverse.
  EXPECT_EQ(dialogs.Messages, QStringList{"Could not write to file"});
  EXPECT_FALSE(QImage(picture).isNull());

  dialogs.Messages.clear();
  dialogs.SavePaths = {{"Select a location", table}, {"Select a picture location", out.filePath("none/x.png")}};
  Save();
  EXPECT_EQ(dialogs.Messages, QStringList{"Could not write to file"});
  EXPECT_EQ(ReadLines(table).size(), 8);
}

TEST_F(Commands, SaveSetupDoesNothingWhileIdle) {
  Open();
  dialogs.SavePaths = {{"Select a location", "/tmp/never.csv"}};
  // While idle, SaveMeasurement returns without asking for a path.
  Window().SaveMeasurement();
  EXPECT_TRUE(dialogs.Suggested.isEmpty());
}

}  // namespace
