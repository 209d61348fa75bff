#include "ShellTestSupport.h"

#include "SimBluetooth.h"
#include "SimCanAdapter.h"
#include "SmallFileSystem.h"
#include "TestSupport.h"
#include "connections/BTCL_ConnClass.h"
#include "gauge/WheelGaugeClass.h"
#include "overview/IDataView.h"
#include "overview/ccDataOverview.h"
#include "overview/winFull.h"
#include "platform/Clock.h"
#include "views/ccCasterView.h"
#include "views/ccDebugDataView.h"

#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace {

using eConnType = GaugeSystemClass::eConnType;

QStringList ReadLines(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList LogLines(winMain& window) {
  return window.tfLog()->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString Quoted(const QStringList& cells) {
  QStringList quoted;
  for (const QString& cell : cells) quoted << QLatin1Char('"') + cell + QLatin1Char('"');
  return quoted.join(QLatin1Char(','));
}

// A main window whose gauge system "Sim" reaches the simulated CAN adapter,
// with the vehicle "Car" (camber offsets 0.5, -0.3, 0.0, 0.1). The timers are
// stopped: the tests tick by hand.
class CanMeasurement : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(adapter.Open());
    ExecuteOnDatabase(
        QStringLiteral("DELETE FROM systems; DELETE FROM vehicle_config; DELETE FROM vehicles;"
                       "INSERT INTO vehicles (name, icon) VALUES ('Car', '');"
                       "INSERT INTO vehicle_config (vehicleID, position, type, value) SELECT id, p, 8, v FROM vehicles,"
                       " (SELECT 0 AS p, 0.5 AS v UNION ALL SELECT 1, -0.3 UNION ALL SELECT 2, 0.0"
                       "  UNION ALL SELECT 3, 0.1);"
                       "INSERT INTO systems (name, can_interface, can_id) VALUES ('Sim', '%1', 0),"
                       " ('LE', '', 0), ('Plain', '', 0), ('Gone', '/dev/alignora-no-such-port', 0);"
                       "UPDATE systems SET gauge_0 = '00:18:DA:00:00:01' WHERE name = 'LE';")
            .arg(adapter.PortName()));
  }
  void TearDown() override { window.reset(); }

  void Open() {
    window = std::make_unique<MainWindowGuard>();
    ASSERT_TRUE(Window().IsOpen());
    Window().GUIUpdateTimer()->stop();
    Window().DebugLogTimer()->stop();
  }
  winMain& Window() { return *window->get(); }
  std::shared_ptr<GaugeSystemClass> System(const char* name) {
    for (const auto& system : Window().GetGaugeSystems()) {
      if (system->Name == QLatin1String(name)) return system;
    }
    ADD_FAILURE() << "no system " << name;
    return nullptr;
  }
  void Start() {
    Window().pmSystems()->setCurrentIndex(Window().pmSystems()->findText(QStringLiteral("Sim")));
    Window().pbStartSystemCAN()->click();
    ASSERT_TRUE(Window().GetActiveGaugeSystem()) << dialogs.Messages.join(' ').toStdString();
  }
  void Ticks(int count) {
    for (int i = 0; i < count; ++i) Window().GUIUpdateTimer_Action();
  }
  // Shows the page full screen, hands its dark copy to check while it is
  // shown and leaves by Escape: the copy comes after the main window's own
  // views and is gone again once full screen has ended.
  template <class View, class Check>
  void InFullScreen(int tab, Check check) {
    const std::vector<IDataView*> views = Window().GetDataViews();
    Window().tbMainPanel()->setCurrentIndex(tab);
    bool checked = false;
    QTimer::singleShot(50, [&] {
      winFull* full = Window().GetFullscreenChildWindow();
      ASSERT_NE(full, nullptr);
      const std::vector<IDataView*> shown = Window().GetDataViews();
      ASSERT_EQ(shown.size(), views.size() + 1);
      EXPECT_TRUE(std::equal(views.begin(), views.end(), shown.begin()));
      auto* copy = dynamic_cast<View*>(shown.back());
      ASSERT_NE(copy, nullptr);
      EXPECT_EQ(full->GetContainer(), copy);
      EXPECT_TRUE(copy->IsFullscreen());
      check(*copy);
      checked = true;
      QTest::keyClick(full, Qt::Key_Escape);
    });
    Window().pbFullscreen()->click();  // returns when full screen has ended
    EXPECT_TRUE(checked);
    EXPECT_EQ(Window().GetFullscreenChildWindow(), nullptr);
    EXPECT_EQ(Window().GetDataViews(), views);
  }

  SimCanAdapter adapter;
  RecordingDialogs dialogs;
  std::unique_ptr<MainWindowGuard> window;
};

TEST_F(CanMeasurement, StartPreparesTheWindowForTheMeasurement) {
  Open();
  Window().LogMessage(QStringLiteral("before the start"));
  Start();
  EXPECT_TRUE(dialogs.Messages.isEmpty());

  const QStringList lines = LogLines(Window());
  ASSERT_EQ(lines.size(), 1);
  EXPECT_TRUE(lines[0].endsWith(QStringLiteral(": winMain.winMain: Toe-angle for caster measurement: 15")))
      << lines[0].toStdString();

  const QString log = Window().GetDebugLogPath();
  EXPECT_TRUE(QFileInfo(log).fileName().contains(QRegularExpression(QStringLiteral("^log_\\d{8}_\\d{4}\\.csv$"))))
      << log.toStdString();
  EXPECT_EQ(QFileInfo(log).path(), DocumentFolder());
  EXPECT_EQ(ReadLines(log), QStringList{Quoted(winMain::DebugLogColumns())});
  ASSERT_EQ(winMain::DebugLogColumns().size(), 21);
  EXPECT_EQ(winMain::DebugLogColumns()[16], "BT Status hr");

  EXPECT_FALSE(Window().pmSystems()->isEnabled());
  EXPECT_FALSE(Window().pbStartSystemCAN()->isEnabled());
  for (QWidget* control : std::initializer_list<QWidget*>{Window().pbStopSystem(), Window().pbSaveSetup(),
                                                          Window().gpTara(), Window().gpLaser(),
                                                          Window().gpLaserTri(), Window().pbFullscreen()}) {
    EXPECT_TRUE(control->isEnabled());
  }
  const std::shared_ptr<GaugeSystemClass> running = Window().GetActiveGaugeSystem();
  ccDataOverview* const panels[] = {Window().ccAllDataOverview(), Window().ccWeightDataOverview(),
                                    Window().ccInclinationDataOverview()};
  for (ccDataOverview* panel : panels) EXPECT_EQ(panel->GetAssocGaugeSystem(), running);
  const double offsets[] = {0.5, -0.3, 0.0, 0.1};
  for (int position = 0; position < 4; ++position) {
    const WheelGaugeClass* gauge = Window().GetActiveGaugeSystem()->GetWheelGauge(position);
    ASSERT_NE(gauge, nullptr);
    EXPECT_DOUBLE_EQ(gauge->InclDeflCorrCalc(250.0), offsets[position]) << position;
  }

  // After the stop the panels keep the stopped system; the tick no longer
  // refreshes them.
  Window().pbStopSystem()->click();
  EXPECT_FALSE(Window().GetActiveGaugeSystem());
  for (ccDataOverview* panel : panels) EXPECT_EQ(panel->GetAssocGaugeSystem(), running);
  EXPECT_TRUE(Window().pmSystems()->isEnabled());
}

// The start button that was pressed goes out of use: the focus passes to
// the stop button, which comes into use with it, not on to the comment
// field, whose cursor would blink (and repaint) through the measurement.
TEST_F(CanMeasurement, TheFocusPassesFromTheStartButtonToTheStopButton) {
  Open();
  Window().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
  Window().pmSystems()->setCurrentIndex(Window().pmSystems()->findText(QStringLiteral("Sim")));
  Window().pbStartSystemCAN()->setFocus();
  ASSERT_TRUE(Window().pbStartSystemCAN()->hasFocus());
  Start();
  EXPECT_TRUE(Window().pbStopSystem()->hasFocus());
  EXPECT_FALSE(Window().tfComment()->hasFocus());
}

TEST_F(CanMeasurement, ARefusedStartShowsItsOneReasonAndChangesNothing) {
  Open();
  const struct {
    const char* system;
    eConnType type;
    const char* message;
  } cases[] = {
      {"Sim", eConnType::Bluetooth, "Error: This system is not configured to use BT"},
      // No Bluetooth gauge and no radio: the configuration is named.
      {"Plain", eConnType::Bluetooth, "Error: This system is not configured to use BT"},
      {"LE", eConnType::Bluetooth, "Error: Bluetooth is not activated on this device."},
      {"LE", eConnType::CAN, "Error: This system is not configured to use CAN"},
      {"Gone", eConnType::CAN, "Error: Failed opening connection"},
  };
  Window().LogMessage(QStringLiteral("kept"));
  for (const auto& c : cases) {
    dialogs.Messages.clear();
    Window().StartMeasurement(System(c.system), c.type);
    EXPECT_EQ(dialogs.Messages, QStringList{QLatin1String(c.message)}) << c.system;
    EXPECT_FALSE(Window().GetActiveGaugeSystem()) << c.system;
  }
  EXPECT_EQ(LogLines(Window()), QStringList{"kept"});
  EXPECT_TRUE(Window().GetDebugLogPath().isEmpty());
}

TEST_F(CanMeasurement, TheSteeringAngleIsLimitedAtTheStart) {
  for (const auto& [text, angle] : {std::pair{"40", "30"}, std::pair{"2", "5"}, std::pair{"12.5", "12.5"}}) {
    ScopedSettingsFile settings(QStringLiteral("[caster]\ntoe_angle = %1\n").arg(QLatin1String(text)));
    Open();
    Start();
    EXPECT_EQ(Window().GetCasterToeAngle(), QString::fromLatin1(angle).toDouble());
    EXPECT_TRUE(LogLines(Window()).value(0).endsWith(QStringLiteral("measurement: ") + QLatin1String(angle)))
        << text;
    window.reset();
  }
}

// The ride-height signs of "base" reach the panels that show heights when a
// measurement starts, and only those.
TEST_F(CanMeasurement, TheRideHeightSignsReachThePanelsThatShowHeights) {
  ScopedSettingsFile settings(QStringLiteral("[height]\nneg_height_front = 1\nneg_height_rear = 0\n"));
  Open();
  EXPECT_FALSE(Window().ccAllDataOverview()->GetDisp().NegativeHeightMeasurementFront);
  Start();
  for (ccDataOverview* panel : {Window().ccAllDataOverview(), Window().ccWeightDataOverview()}) {
    EXPECT_TRUE(panel->GetDisp().NegativeHeightMeasurementFront);
    EXPECT_FALSE(panel->GetDisp().NegativeHeightMeasurementRear);
  }
  EXPECT_FALSE(Window().ccInclinationDataOverview()->GetDisp().NegativeHeightMeasurementFront);
}

TEST_F(CanMeasurement, DebugLogRowsAndASecondLogInTheSameMinute) {
  ManualClock clock;
  ScopedClock scoped(clock);
  Open();
  Start();
  const QString first = Window().GetDebugLogPath();
  clock.AdvanceMs(12700);
  Window().DebugLogTimer_Action();
  const QStringList rows = ReadLines(first);
  ASSERT_EQ(rows.size(), 2);
  // Nothing was received: every gauge shows its link state and zeros.
  const QStringList cells = rows[1].mid(1, rows[1].size() - 2).split(QStringLiteral("\",\""));
  ASSERT_EQ(cells.size(), 21);
  EXPECT_EQ(cells[0], "12");
  for (int position = 0; position < 4; ++position) {
    const int state = cells[1 + 5 * position].toInt();
    EXPECT_TRUE(state >= 0 && state <= 7) << position;
    for (int cell = 2; cell <= 5; ++cell) EXPECT_EQ(cells[5 * position + cell], "0") << position << cell;
  }

  Window().pbStopSystem()->click();
  EXPECT_TRUE(Window().GetDebugLogPath().isEmpty());
  Window().DebugLogTimer_Action();  // after the stop nothing is written
  Start();
  const QString second = Window().GetDebugLogPath();
  EXPECT_NE(second, first);
  EXPECT_TRUE(second.endsWith(QFileInfo(first).completeBaseName() + QStringLiteral("_2.csv")))
      << second.toStdString();
  EXPECT_EQ(ReadLines(first), rows);
  EXPECT_EQ(ReadLines(second).size(), 1);
}

// What a debug log whose rows could not be written shows: one line on the log
// page and, once the tick is over, one box, each with the reason.
void ExpectToldOnce(winMain& window, RecordingDialogs& dialogs, const QString& log, const char* reason) {
  QCoreApplication::processEvents();
  const QString told = QStringLiteral("Error: The debug log could not be written: ") + QLatin1String(reason);
  const QStringList lines = LogLines(window).filter(QStringLiteral("debug log"));
  ASSERT_EQ(lines.size(), 1);
  EXPECT_TRUE(lines[0].contains(told)) << lines[0].toStdString();
  EXPECT_TRUE(lines[0].contains(log));
  EXPECT_EQ(dialogs.Messages, QStringList{told});
}

// Every row of the file is whole: it ends with an end of line and holds the
// 21 cells.
void ExpectWholeRows(const QString& path, qsizetype rows) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray contents = file.readAll();
  EXPECT_TRUE(contents.isEmpty() || contents.endsWith('\n')) << contents.right(40).toStdString();
  const QStringList lines = ReadLines(path);
  EXPECT_EQ(lines.size(), rows);
  for (const QString& line : lines) EXPECT_EQ(line.count(QStringLiteral("\",\"")), 20) << line.toStdString();
}

TEST_F(CanMeasurement, ARowThatCannotBeWrittenIsToldOnceAndTheLogGoesOnWhenItCanGrow) {
  Open();
  Start();
  const QString log = Window().GetDebugLogPath();
  // The file may grow no further: the next writes fail as on a full disk.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit previous{};
  getrlimit(RLIMIT_FSIZE, &previous);
  rlimit limit = previous;
  limit.rlim_cur = static_cast<rlim_t>(QFileInfo(log).size());
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  Window().DebugLogTimer_Action();
  Window().DebugLogTimer_Action();
  setrlimit(RLIMIT_FSIZE, &previous);

  EXPECT_TRUE(Window().GetActiveGaugeSystem());
  EXPECT_TRUE(dialogs.Messages.isEmpty());  // the box waits for the tick to end
  ExpectToldOnce(Window(), dialogs, log, "File too large");
  ExpectWholeRows(log, 1);  // the header stays whole
  Window().DebugLogTimer_Action();
  ExpectWholeRows(log, 2);
  EXPECT_EQ(dialogs.Messages.size(), 1);
}

// The document folder on a disk of its own that a test fills up: the debug
// log stops at a whole row, tells it once, and goes on once there is room.
TEST_F(CanMeasurement, OnAFullDiskTheDebugLogEndsAtAWholeRowAndGoesOnWhenThereIsRoom) {
  QFile database(DatabasePath());
  ASSERT_TRUE(database.open(QIODevice::ReadOnly));
  const QByteArray settings = database.readAll();
  database.close();
  SmallFileSystem disk(256, DocumentFolder());
  if (!disk.Mounted()) GTEST_SKIP() << disk.Reason().toStdString();
  ASSERT_TRUE(database.open(QIODevice::WriteOnly));
  database.write(settings);
  database.close();
  Open();
  Start();
  const QString log = Window().GetDebugLogPath();
  ASSERT_TRUE(log.startsWith(DocumentFolder()));

  Window().DebugLogTimer_Action();
  disk.Fill();
  // The rows fill what is left of the file's last page, then one fails.
  qsizetype rows = 2;  // the header and the first row
  bool full = false;
  for (int tick = 0; tick < 200 && !full; ++tick) {
    const qint64 before = QFileInfo(log).size();
    Window().DebugLogTimer_Action();
    full = QFileInfo(log).size() == before;
    if (!full) ++rows;
  }
  ASSERT_TRUE(full) << "the disk never filled";
  Window().DebugLogTimer_Action();
  EXPECT_TRUE(Window().GetActiveGaugeSystem());
  ExpectToldOnce(Window(), dialogs, log, "No space left on device");
  ExpectWholeRows(log, rows);
  disk.Free();
  Window().DebugLogTimer_Action();
  ExpectWholeRows(log, rows + 1);

  // No room at the start: the log is there but empty, which is told, and
  // begins with its header once there is room.
  Window().pbStopSystem()->click();
  disk.Fill();
  dialogs.Messages.clear();
  Start();
  const QString second = Window().GetDebugLogPath();
  ASSERT_NE(second, log);
  ExpectToldOnce(Window(), dialogs, second, "No space left on device");
  ExpectWholeRows(second, 0);
  Window().DebugLogTimer_Action();
  ExpectWholeRows(second, 0);
  disk.Free();
  Window().DebugLogTimer_Action();
  ExpectWholeRows(second, 2);
  const QStringList lines = ReadLines(second);
  ASSERT_FALSE(lines.isEmpty());
  EXPECT_EQ(lines[0], Quoted(winMain::DebugLogColumns()));
  EXPECT_EQ(dialogs.Messages.size(), 1);
}

TEST_F(CanMeasurement, PeriodicChecksComeOnEvery102ndTickOfAMeasurement) {
  Open();
  Ticks(5);  // idle: nothing counts
  EXPECT_EQ(Window().GetGUITimerCounter(), 0);
  adapter.Gauge(1).SetStreamToe(true);
  Start();
  WheelGaugeClass* gauge = Window().GetActiveGaugeSystem()->GetWheelGauge(1);
  ASSERT_TRUE(WaitUntil([&] {
    adapter.Gauge(1).StreamRound();
    RunEventsFor(20);
    return gauge->ToeIsSensorConnected();
  }));
  Ticks(101);
  EXPECT_FALSE(Window().gpLaser()->isVisible());
  Ticks(1);
  EXPECT_TRUE(Window().gpLaser()->isVisible());
  EXPECT_FALSE(Window().gpLaserTri()->isVisible());
  EXPECT_EQ(Window().GetGUITimerCounter(), 0);

  // Each group follows its own sensor.
  adapter.Gauge(3).SetStreamRideHeight(true);
  WheelGaugeClass* rear = Window().GetActiveGaugeSystem()->GetWheelGauge(3);
  ASSERT_TRUE(WaitUntil([&] {
    adapter.Gauge(3).StreamRound();
    RunEventsFor(20);
    return rear->RHIsSensorConnected();
  }));
  Ticks(102);
  EXPECT_TRUE(Window().gpLaserTri()->isVisible());
  EXPECT_TRUE(Window().gpLaser()->isVisible());

  // The count goes on across a stop and the next start.
  Ticks(50);
  Window().pbStopSystem()->click();
  EXPECT_TRUE(Window().gpLaser()->isVisible());  // kept, but disabled
  EXPECT_FALSE(Window().gpLaser()->isEnabled());
  Ticks(10);
  Start();
  EXPECT_EQ(Window().GetGUITimerCounter(), 50);
  Ticks(52);
  EXPECT_EQ(Window().GetGUITimerCounter(), 0);
}

// A view that, on its first refresh, opens a nested event loop with the
// display timer running (as a modal box of a periodic check does) and asks
// for ticks from inside it.
class NestingView final : public IDataView {
 public:
  explicit NestingView(winMain& window) : window_(window) {}
  void ClearGUI() override {}
  void SetBackgroundPicture(const QImage&) override {}
  void UpdateMeasuredData() override {
    ++calls;
    ++depth;
    deepest = std::max(deepest, depth);
    if (calls == 1) {
      window_.GUIUpdateTimer_Action();
      QEventLoop loop;
      QTimer::singleShot(300, &loop, &QEventLoop::quit);
      loop.exec();
      window_.GUIUpdateTimer_Action();
    }
    --depth;
  }
  void UpdateGaugeStatus() override {}
  void SetAssocGaugeSystem(std::shared_ptr<GaugeSystemClass>) override {}

  int calls = 0;
  int depth = 0;
  int deepest = 0;

 private:
  winMain& window_;
};

TEST_F(CanMeasurement, TheTickNeverRunsInsideItself) {
  Open();
  Start();
  NestingView view(Window());
  Window().AddDataView(&view);
  Window().GUIUpdateTimer()->start();
  EXPECT_TRUE(WaitUntil([&] { return view.calls >= 3; }));
  Window().GUIUpdateTimer()->stop();
  Window().RemoveDataView(&view);
  EXPECT_EQ(view.deepest, 1);
  EXPECT_EQ(Window().GetGUITimerCounter(), view.calls);  // one count per tick that ran
}

TEST_F(CanMeasurement, ZeroAdjustAndLasersActOnTheRunningSystem) {
  Open();
  // Idle: the buttons' handlers do nothing.
  Window().pbTaraSet_Action();
  Window().pbToeLaserOn_Action();
  adapter.StartStreaming(50);
  Start();
  GaugeSystemClass& system = *Window().GetActiveGaugeSystem();
  ASSERT_TRUE(WaitUntil([&] {
    for (int position = 0; position < 4; ++position) {
      const WheelGaugeClass* gauge = system.GetWheelGauge(position);
      if (gauge->GetConnState() != eConnState::Connected || gauge->Scale_Weight != 250.0) return false;
    }
    return true;
  }));
  Window().pbTaraSet_Action();
  EXPECT_EQ(system.GetWheelGauge(2)->Scale_Tara(), 250.0);
  Window().pbTaraClear_Action();
  EXPECT_EQ(system.GetWheelGauge(2)->Scale_Tara(), 0.0);

  Window().pbToeLaserOn_Action();
  Window().pbTriLaserOff_Action();
  EXPECT_TRUE(WaitUntil([&] {
    return adapter.Gauge(3).Values().ToeControl == 1 && adapter.Gauge(3).CommandCount(0x9E) == 1;
  }));
}

TEST_F(CanMeasurement, FullScreenShowsADarkCopyOfTheCurrentOverviewPage) {
  Open();
  Window().pbFullscreen_Action();  // idle: nothing
  EXPECT_EQ(Window().GetFullscreenChildWindow(), nullptr);
  Start();
  const std::vector<IDataView*> views = Window().GetDataViews();
  for (int tab : {4, 5}) {
    Window().tbMainPanel()->setCurrentIndex(tab);
    Window().pbFullscreen()->click();
    EXPECT_EQ(Window().GetFullscreenChildWindow(), nullptr) << tab;
    EXPECT_EQ(Window().GetDataViews(), views) << tab;
  }

  InFullScreen<ccDataOverview>(1, [&](ccDataOverview& copy) {
    EXPECT_EQ(copy.GetDataVisibility(), Window().ccWeightDataOverview()->GetDataVisibility());
    EXPECT_EQ(copy.GetAssocGaugeSystem(), Window().GetActiveGaugeSystem());
    Ticks(2);  // the display tick refreshes the copy with the others
  });
}

// The caster page's copy shares the running system's caster measurement: a
// step taken before full screen stays taken in it and after it; the stop
// forgets the steps.
TEST_F(CanMeasurement, FullScreenFromTheCasterPageKeepsTheStepsTaken) {
  Open();
  const std::vector<IDataView*> views = Window().GetDataViews();
  ASSERT_EQ(views.size(), 5u);
  EXPECT_EQ(views[3], static_cast<IDataView*>(Window().ccCasterView1()));
  EXPECT_EQ(views[4], static_cast<IDataView*>(Window().ccDebugDataView1()));
  adapter.StartStreaming(50);
  Start();
  const std::shared_ptr<GaugeSystemClass> system = Window().GetActiveGaugeSystem();
  ASSERT_TRUE(WaitUntil([&] {
    WheelGaugeDataClass data;
    system->GetWheelGaugeData(0, &data);
    return data.Incl_XAxisIsValid && data.Incl_YAxisIsValid;
  }));
  system->Zedize.TakeMeasurement(0, 0);
  ASSERT_TRUE(system->Zedize.MeasTaken(0, 0));

  InFullScreen<ccCasterView>(3, [&](ccCasterView& copy) {
    EXPECT_EQ(copy.GetAssocGaugeSystem(), system);
    EXPECT_TRUE(system->Zedize.MeasTaken(0, 0));
    Ticks(2);
    EXPECT_TRUE(system->Zedize.MeasTaken(0, 0));
  });
  EXPECT_TRUE(system->Zedize.MeasTaken(0, 0));

  Window().pbStopSystem()->click();
  EXPECT_FALSE(system->Zedize.MeasTaken(0, 0));
  EXPECT_EQ(Window().ccCasterView1()->GetDispCaster()[0].toStdString(), "---");
  EXPECT_EQ(Window().ccDebugDataView1()->lStatus(0)->text().toStdString(), "-");
}

TEST_F(CanMeasurement, TheMainWindowMayCloseWhileFullScreenIsShown) {
  Open();
  Start();
  QPointer<winMain> main(window->get());
  QTimer::singleShot(50, [&] { main->close(); });
  main->pbFullscreen_Action();
  DeleteClosedWindows();
  EXPECT_FALSE(main);
}

TEST_F(CanMeasurement, ClosingTheWindowStopsTheMeasurementWithoutWaiting) {
  ManualClock clock;  // time stands still: nothing can wait for it
  ScopedClock scoped(clock);
  Open();
  Window().pbStopSystem()->click();  // stop while idle only refreshes the controls
  EXPECT_TRUE(Window().pbStartSystemCAN()->isEnabled());
  Start();
  ASSERT_TRUE(WaitUntil([&] { return !adapter.HeartbeatTimesMs().empty(); }));
  QPointer<winMain> closing(window->get());
  closing->close();
  EXPECT_FALSE(closing->GetActiveGaugeSystem());
  EXPECT_EQ(closing->GetDB(), nullptr);
  const std::size_t heartbeats = adapter.HeartbeatTimesMs().size();
  RunEventsFor(1200);
  EXPECT_EQ(adapter.HeartbeatTimesMs().size(), heartbeats);
}

// A classic Bluetooth link whose worker is still connecting when the stop
// comes, with time standing still: a stop that waited for the worker, or for
// time to pass, would never return.
TEST(BluetoothStop, NeverWaitsForALinkThatIsStillConnecting) {
  ManualClock clock;
  ScopedClock scoped(clock);
  SimBluetooth bt;
  SimClassicGauge classic(QStringLiteral("00:06:66:00:00:04"));
  classic.SetConnectMode(SimClassicGauge::ConnectMode::WouldBlock);
  bt.Rfcomm.Add(classic);
  ExecuteOnDatabase(QStringLiteral("DELETE FROM systems; INSERT INTO systems (name, gauge_3) "
                                   "VALUES ('Classic', '00:06:66:00:00:04')"));
  RecordingDialogs dialogs;
  MainWindowGuard window;
  window->pbStartSystemBT()->click();
  ASSERT_TRUE(window->GetActiveGaugeSystem()) << dialogs.Messages.join(' ').toStdString();
  const std::shared_ptr<GaugeSystemClass> system = window->GetActiveGaugeSystem();
  RunEventsFor(100);
  ASSERT_TRUE(system->BTCLConnections[3]->IsRunning());
  window->pbStopSystem()->click();
  EXPECT_FALSE(window->GetActiveGaugeSystem());
  EXPECT_FALSE(system->BTCLConnections[3]->IsRunning());
}

}  // namespace
