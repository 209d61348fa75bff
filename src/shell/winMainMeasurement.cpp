// A measurement in the main window: start and stop, zero adjustment and the
// lasers, the 50 ms display tick, the 5 s debug log and full screen.
#include "shell/winMain.h"

#include "connections/BTLE_ConnClass.h"
#include "gauge/WheelGaugeClass.h"
#include "overview/IDataView.h"
#include "overview/ccDataOverview.h"
#include "overview/winFull.h"
#include "platform/ApplicationCore.h"
#include "platform/Clock.h"
#include "platform/UserDialogs.h"
#include "shell/NumberText.h"
#include "systems/CSVLogWriter.h"
#include "systems/VehicleClass.h"
#include "views/ccCasterView.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabWidget>

#include <algorithm>
#include <cmath>

namespace {

// The checks and signal-strength requests come on every 102nd tick: the
// counter runs 0 ... 101.
constexpr std::int64_t kPeriodicTick = 100;

// The full-screen copy's colours: background, text background, text.
constexpr Color kFullscreenBackground = 0x404040;
constexpr Color kFullscreenTextBackground = 0x606060;
constexpr Color kFullscreenText = 0xFFFFFF;

const char* const kPositionShortNames[] = {"vl", "vr", "hl", "hr"};

}  // namespace

QStringList winMain::DebugLogColumns() {
  QStringList columns{QStringLiteral("DeltaTime")};
  for (const char* position : kPositionShortNames) {
    for (const char* group : {"BT Status", "Temperature", "Camber X", "Weight", "Voltage"}) {
      columns << QStringLiteral("%1 %2").arg(QLatin1String(group), QLatin1String(position));
    }
  }
  return columns;
}

QString winMain::GetDebugLogPath() const { return DebugCSVLog && ActiveGaugeSystem ? DebugLogPath : QString(); }

// --- Start and stop -----------------------------------------------------------

// Either start button starts the system of the selected row, if any.
void winMain::StartSelectedSystem(GaugeSystemClass::eConnType type) {
  if (const auto system = SelectedSystem()) StartMeasurement(system, type);
}

void winMain::pbStartSystemBT_Action() { StartSelectedSystem(GaugeSystemClass::eConnType::Bluetooth); }

void winMain::pbStartSystemCAN_Action() { StartSelectedSystem(GaugeSystemClass::eConnType::CAN); }

void winMain::pbStopSystem_Action() { StopMeasurement(); }

// The readiness checks in their order; the first that fails is shown.
bool winMain::StartChecksPass(const GaugeSystemClass& system, GaugeSystemClass::eConnType type) {
  using eConnType = GaugeSystemClass::eConnType;
  if (type == eConnType::Bluetooth && !system.IsBTReady()) {
    Dialogs().ShowMessage(kErrBTNotConfigured());
    return false;
  }
  if (type == eConnType::Bluetooth && !GaugeSystemClass::IsRadioTurnedOn()) {
    Dialogs().ShowMessage(kErrBTRadioTurnedOff());
    return false;
  }
  if (type == eConnType::CAN && !system.IsCANReady()) {
    Dialogs().ShowMessage(kErrCANNotConfigured());
    return false;
  }
  return true;
}

void winMain::StartMeasurement(const std::shared_ptr<GaugeSystemClass>& system, GaugeSystemClass::eConnType type) {
  if (!system || !StartChecksPass(*system, type)) return;
  if (!system->Start(type, ActiveVehicle)) {
    Dialogs().ShowMessage(kErrConnectionError());
    return;
  }
  StartTime = Microseconds();
  GaugeRevisionChecked = false;
  tfLog_->clear();
  OpenDebugLog();
  ActiveGaugeSystem = system;
  for (IDataView* view : DataViews) view->SetAssocGaugeSystem(system);
  UpdateGUIEnableState();
  UpdateUnits();
  CasterToeAngle = system->Zedize.SetToeAngle(CasterToeAngle);
  App().LogMessage(this, QStringLiteral("Toe-angle for caster measurement: ") + NumberText(CasterToeAngle), 0);
  for (int position = 0; ActiveVehicle && position < GaugeSystemClass::kPositionCount; ++position) {
    if (WheelGaugeClass* gauge = system->GetWheelGauge(position)) {
      gauge->InclDeflCorrSetCoeffs({ActiveVehicle->CamberOffset[position], 0.0, 0.0});
    }
  }
}

void winMain::UpdateUnits() {
  if (!ActiveGaugeSystem) return;
  ccAllDataOverview_->SetUnitWeight(UnitWeight);
  ccAllDataOverview_->SetUnitCamber(UnitCamber);
  ccAllDataOverview_->SetUnitToe(UnitToe);
  ccAllDataOverview_->SetUnitToeTA(UnitToeTA);
  ccAllDataOverview_->SetUnitRideHeight(UnitRideHeight);
  ccAllDataOverview_->SetRideHeightSign(NegativeHeightMeasurementFront, NegativeHeightMeasurementRear);
  ccInclinationDataOverview_->SetUnitCamber(UnitCamber);
  ccInclinationDataOverview_->SetUnitToe(UnitToe);
  ccInclinationDataOverview_->SetUnitToeTA(UnitToeTA);
  ccWeightDataOverview_->SetUnitWeight(UnitWeight);
  ccWeightDataOverview_->SetUnitRideHeight(UnitRideHeight);
  ccWeightDataOverview_->SetRideHeightSign(NegativeHeightMeasurementFront, NegativeHeightMeasurementRear);
}

void winMain::StopMeasurement() {
  if (DebugCSVLog) DebugCSVLog->Close();
  if (ActiveGaugeSystem) {
    // The timers see the measurement ended from here on.
    const std::shared_ptr<GaugeSystemClass> stopped = std::exchange(ActiveGaugeSystem, nullptr);
    for (IDataView* view : DataViews) view->ClearGUI();
    stopped->Stop();
  }
  UpdateGUIEnableState();
}

// --- Debug log ------------------------------------------------------------------

// "log_yyyyMMdd_HHmm.csv"; a second start within the same minute must not
// overwrite the first log, so a name that exists gets a suffix "_2", "_3" ...
QString winMain::NewDebugLogPath(const QDateTime& now) const {
  const QDir folder(DocFolder);
  const QString stem = QStringLiteral("log_") + now.toString(QStringLiteral("yyyyMMdd_HHmm"));
  QString path = folder.filePath(stem + QStringLiteral(".csv"));
  for (int suffix = 2; QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++suffix) {
    path = folder.filePath(QStringLiteral("%1_%2.csv").arg(stem).arg(suffix));
  }
  return path;
}

// Without a document folder or when the file cannot be created the
// measurement runs without a debug log; nothing is shown. A file created on a
// full disk gets its header with the first row that finds room.
void winMain::OpenDebugLog() {
  const QDateTime now = TheClock().Now();
  DebugCSVLog = std::make_unique<CSVLogWriter>(DebugLogColumns());
  DebugLogFailing = false;
  DebugLogPath.clear();
  if (!DocFolder.isEmpty()) DebugLogPath = NewDebugLogPath(now);
  if (!DebugLogPath.isEmpty() && DebugCSVLog->Open(DebugLogPath)) return;
  if (!DebugLogPath.isEmpty() && QFileInfo::exists(DebugLogPath)) {
    NoteDebugLogWrite(false);
    return;
  }
  DebugCSVLog.reset();
  DebugLogPath.clear();
}

// A failed write is told once, on the log page and in a box shown after the
// tick; every later row tries again, so the log goes on once there is room.
void winMain::NoteDebugLogWrite(bool written) {
  if (written || DebugLogFailing) {
    DebugLogFailing = !written;
    return;
  }
  DebugLogFailing = true;
  const QString text = kErrDebugLogNotWritten() + QStringLiteral(": ") + DebugCSVLog->ErrorString();
  App().LogMessage(this, text + QStringLiteral(" (") + DebugLogPath + QLatin1Char(')'), 0);
  AfterTick([text] { Dialogs().ShowMessage(text); });
}

QStringList winMain::DebugLogRow() const {
  const double seconds = std::floor((Microseconds() - StartTime) / 1.0e6);
  QStringList row{NumberText(seconds)};
  for (int position = 0; position < GaugeSystemClass::kPositionCount; ++position) {
    const WheelGaugeClass* gauge = ActiveGaugeSystem->GetWheelGauge(position);
    if (!gauge) {
      for (int cell = 0; cell < 5; ++cell) row << QStringLiteral("-");
      continue;
    }
    row << QString::number(static_cast<std::int64_t>(gauge->GetConnState())) << NumberText(gauge->System_Temperature)
        << NumberText(gauge->Incl_XAxis) << NumberText(gauge->Scale_Weight)
        << NumberText(gauge->System_Status.BatteryVoltage / 1000.0);
  }
  return row;
}

void winMain::DebugLogTimer_Action() {
  if (!DebugCSVLog || !ActiveGaugeSystem) return;
  // A row that cannot be written (disk full, file gone) leaves the log at its
  // last whole row; the measurement goes on.
  const bool open = DebugCSVLog->IsOpen() || DebugCSVLog->Open(DebugLogPath);
  NoteDebugLogWrite(open && DebugCSVLog->WriteRow(DebugLogRow()));
}

// --- Display tick ---------------------------------------------------------------

void winMain::GUIUpdateTimer_Action() {
  // The periodic checks may show modal boxes, during which the timer goes on
  // firing; a tick never runs inside another.
  if (!ActiveGaugeSystem || InsideTick) return;
  InsideTick = true;
  const std::vector<IDataView*> views = DataViews;
  for (IDataView* view : views) {
    view->UpdateMeasuredData();
    view->UpdateGaugeStatus();
  }
  const bool periodic = GUITimerCounter > kPeriodicTick;
  GUITimerCounter = periodic ? 0 : GUITimerCounter + 1;
  if (periodic) RunPeriodicChecks();
  // A check may have ended the measurement (a box that closed the window).
  if (ActiveGaugeSystem) StepBluetoothLE(periodic && ShowSignalStrength);
  InsideTick = false;
}

void winMain::RunPeriodicChecks() {
  CheckGaugeRevision();
  CheckToeSensorPresence();
  CheckRHSensorPresence();
  CheckFirmwareVersions();
}

// Bluetooth LE links have no timer of their own: this tick steps them, only
// while the measurement runs over Bluetooth. In a CAN measurement the same
// gauges answer through the adapter; their LE links stay closed.
void winMain::StepBluetoothLE(bool askSignalStrength) {
  // The system is held, so a link step that ends the measurement cannot free
  // the links being walked.
  const std::shared_ptr<GaugeSystemClass> system = ActiveGaugeSystem;
  if (system->GetConnType() != GaugeSystemClass::eConnType::Bluetooth) return;
  for (const auto& link : system->BTLEConnections) {
    if (!link) continue;
    link->run_bt();
    if (askSignalStrength) link->GetRSSI();
  }
}

void winMain::AddDataView(IDataView* view) { DataViews.push_back(view); }

void winMain::RemoveDataView(IDataView* view) {
  DataViews.erase(std::remove(DataViews.begin(), DataViews.end(), view), DataViews.end());
}

// --- Zero adjustment and lasers -------------------------------------------------

void winMain::pbTaraSet_Action() {
  if (!ActiveGaugeSystem) return;
  ActiveGaugeSystem->TaraSet();
  for (IDataView* view : DataViews) view->UpdateMeasuredData();
}

void winMain::pbTaraClear_Action() {
  if (!ActiveGaugeSystem) return;
  ActiveGaugeSystem->TaraClear();
  for (IDataView* view : DataViews) view->UpdateMeasuredData();
}

void winMain::pbToeLaserOn_Action() {
  if (ActiveGaugeSystem) ActiveGaugeSystem->ToeLaserEnabled(true);
}

void winMain::pbToeLaserOff_Action() {
  if (ActiveGaugeSystem) ActiveGaugeSystem->ToeLaserEnabled(false);
}

void winMain::pbTriLaserOn_Action() {
  if (ActiveGaugeSystem) ActiveGaugeSystem->TriLaserEnabled(true);
}

void winMain::pbTriLaserOff_Action() {
  if (ActiveGaugeSystem) ActiveGaugeSystem->TriLaserEnabled(false);
}

// --- Full screen ----------------------------------------------------------------

void winMain::pbFullscreen_Action() { EnableFullscreenMode(); }

// A dark copy of the current overview or caster page, alone in a full-screen
// window and refreshed by the display tick until the window closes. The
// status and log pages have none.
void winMain::EnableFullscreenMode() {
  if (!ActiveGaugeSystem || FullscreenChildWindow) return;
  ccDataOverview* const sources[] = {ccAllDataOverview_, ccWeightDataOverview_, ccInclinationDataOverview_};
  constexpr int kCasterPage = 3;
  const int tab = tbMainPanel_->currentIndex();
  QWidget* copy = nullptr;
  IDataView* view = nullptr;
  if (tab >= 0 && tab < static_cast<int>(std::size(sources))) {
    auto* overview = new ccDataOverview;
    overview->ImportSettings(*sources[tab]);
    overview->SetColors(kFullscreenBackground, kFullscreenTextBackground, kFullscreenText);
    overview->SetFullscreen(true);
    copy = overview;
    view = overview;
  } else if (tab == kCasterPage) {
    // It shares the running system's caster measurement with the page, so
    // the steps taken there stay taken; it gets no unit settings.
    auto* caster = new ccCasterView;
    caster->SetAssocGaugeSystem(ActiveGaugeSystem);
    caster->SetColors(kFullscreenBackground, kFullscreenTextBackground, kFullscreenText);
    caster->SetFullscreen(true);
    copy = caster;
    view = caster;
  } else {
    return;
  }
  // The main window may go while full screen is shown (it is closed from
  // elsewhere); then nothing of it is touched afterwards.
  const QPointer<winMain> self(this);
  const QPointer<winFull> window = new winFull(this);
  FullscreenChildWindow = window;
  window->AddContainerControl(copy);  // the window owns the copy from here
  AddDataView(view);
  window->resize(window->width(), 1000);
  window->resize(1000, window->height());
  window->exec();
  if (!self) return;
  RemoveDataView(view);
  FullscreenChildWindow = nullptr;
  delete window;
}
