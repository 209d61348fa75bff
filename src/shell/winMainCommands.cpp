// The main window's menu commands: the handlers bound to the named items, the
// dialog openers, the display units, the service-interval reminder, the
// firmware offer and "Save Setup". The logic lives in commands/; what is here
// ties it to the window.
#include "shell/winMain.h"

#include "commands/DialogOpeners.h"
#include "commands/FirmwareCheck.h"
#include "commands/ManualLookup.h"
#include "commands/ServiceReminder.h"
#include "commands/SetupExport.h"
#include "gauge/WheelGaugeClass.h"
#include "platform/Clock.h"
#include "platform/Exceptions.h"
#include "platform/UserDialogs.h"
#include "systems/VehicleClass.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>

#include <functional>

namespace {

using Units = DataStoreOverviewClass;

// Ties one menu item name to a winMain handler that takes nothing and returns bool.
// AddMenuHandlers looks each name up in the menu bar and connects the item's triggered signal to
// the handler.
struct Binding {
  const char* item;
  bool (winMain::*handler)();
};

// The named leaf items and their handlers; no other name is bound.
constexpr Binding kBindings[] = {
    {"FileMenuExit", &winMain::_FileMenuExit_Action},
    {"ConfigSystems", &winMain::_ConfigSystems_Action},
    {"ConfigVehicles", &winMain::_ConfigVehicles_Action},
    {"ConfigFirmwareupdate", &winMain::_ConfigFirmwareupdate_Action},
    {"UnitMenuWeightKG", &winMain::_UnitMenuWeightKG_Action},
    {"UnitMenuWeightLBS", &winMain::_UnitMenuWeightLBS_Action},
    {"UnitMenuCamberDegree", &winMain::_UnitMenuCamberDegree_Action},
    {"UnitMenuCamberArcMinute", &winMain::_UnitMenuCamberArcMinute_Action},
    {"UnitMenuHeightMM", &winMain::_UnitMenuHeightMM_Action},
    {"UnitMenuHeightInch", &winMain::_UnitMenuHeightInch_Action},
    {"UnitMenuDropHeightMM", &winMain::_UnitMenuDropHeightMM_Action},
    {"UnitMenuDropHeightInch", &winMain::_UnitMenuDropHeightInch_Action},
    {"UnitMenuToeArcmin", &winMain::_UnitMenuToeArcmin_Action},
    {"UnitMenuToeMMB", &winMain::_UnitMenuToeMMB_Action},
    {"UnitMenuToeInchB", &winMain::_UnitMenuToeInchB_Action},
    {"UnitMenuToeMM", &winMain::_UnitMenuToeMM_Action},
    {"UnitMenuToeTATotal", &winMain::_UnitMenuToeTATotal_Action},
    {"UnitMenuToeTAAverage", &winMain::_UnitMenuToeTAAverage_Action},
    {"ServiceSetupCAN", &winMain::_ServiceSetupCAN_Action},
    {"ServiceResetServiceInterval", &winMain::_ServiceResetServiceInterval_Action},
    {"HelpManual", &winMain::_HelpManual_Action},
    {"HelpAbout", &winMain::_HelpAbout_Action},
    {"FactoryTest", &winMain::_FactoryTest_Action},
};

// The submenus whose aboutToShow signal runs EnableMenuItems, so the Systems and Vehicles items
// are checked again each time any of these menus opens. A name the menu bar does not have is
// skipped.
const char* const kMenus[] = {"FileMenu",       "ConfigMenu", "UnitsMenu",  "ServiceMenu",
                              "AdjustmentMenu", "HelpMenu",   "FactoryMenu"};

// The gauges of a system with what the reminder needs of them, by position.
std::vector<ServiceReminder::Gauge> ServiceGauges(const GaugeSystemClass& system,
                                                  std::vector<WheelGaugeClass*>* gauges = nullptr) {
  // Positions run from 0 to kPositionCount - 1 and empty ones are skipped, so the returned list
  // and the optional gauges vector grow together. Entry i of each is the same gauge, which
  // ResetServiceInterval relies on. For example, with gauges only at positions 0 and 3, both
  // vectors have two entries, in the order 0 then 3.
  std::vector<ServiceReminder::Gauge> listed;
  for (int position = 0; position < GaugeSystemClass::kPositionCount; ++position) {
    WheelGaugeClass* gauge = system.GetWheelGauge(position);
    if (!gauge) continue;
    // The level name is built from the gauge's UniqueID, the system's row id and the position, so
    // the same gauge gets a separate name in each system and at each position.
    listed.push_back({gauge->Name, ServiceReminder::LevelName(gauge->UniqueID, system.GetRowID(), position),
                      gauge->System_Revision});
    if (gauges) gauges->push_back(gauge);
  }
  return listed;
}

// A gauge command to a gauge the system holds without a transport (a
// position configured but never bound) is skipped, not raised into the menu.
template <class Command>
void SendSkippingUnbound(Command&& command) {
  // Only NilObjectException is swallowed; any other exception still reaches the caller. Whatever
  // the command would have set before the throw keeps its earlier value, so callers must set their
  // result variables before the call.
  try {
    command();
  } catch (const NilObjectException&) {
  }
}

// Runs a dialog that edits the database, then reloads the list it edits; the
// main window may have been closed while the dialog was open.
void EditDatabase(winMain* main, const std::function<void(QWidget*, SQLiteConnection&)>& open,
                  void (winMain::*reload)()) {
  // Without an opener or an open database, nothing runs and the list is not reloaded.
  if (!open || !main->GetDB()) return;
  // The dialog is modal, and the window can be destroyed while it is open. The QPointer goes null
  // in that case, so the reload and the enable-state update are skipped rather than run on a freed
  // window.
  const QPointer<winMain> self(main);
  open(main, *main->GetDB());
  if (!self) return;
  (main->*reload)();
  main->UpdateGUIEnableState();
}

}  // namespace

// --- Menu bar -----------------------------------------------------------------

QAction* winMain::MenuItem(const char* name) const {
  // Null until MainMenu_ exists, and also for a name the menu bar does not have, which is why
  // every caller checks the result.
  return MainMenu_ ? MainMenu_->Item(QString::fromLatin1(name)) : nullptr;
}

// MainMenu_ must already be set. Item lookups tolerate a null menu, but the submenu loop below
// dereferences MainMenu_ directly.
void winMain::AddMenuHandlers() {
  for (const Binding& binding : kBindings) {
    if (QAction* item = MenuItem(binding.item)) {
      // The handler pointer is captured by value and its bool result is dropped. Because this
      // window is the connection's context, the connection ends when the window is destroyed.
      connect(item, &QAction::triggered, this, [this, handler = binding.handler] { (this->*handler)(); });
    }
  }
  for (const char* name : kMenus) {
    if (QMenu* menu = MainMenu_->Submenu(QString::fromLatin1(name))) {
      connect(menu, &QMenu::aboutToShow, this, &winMain::EnableMenuItems);
    }
  }
}

// While a measurement runs (ActiveGaugeSystem is set), both items are disabled, so the system and
// vehicle lists cannot be edited under it. Either item may be missing from the bar.
void winMain::EnableMenuItems() {
  for (QAction* item : {ConfigSystems(), ConfigVehicles()}) {
    if (item) item->setEnabled(!ActiveGaugeSystem);
  }
}

// Each per-wheel opener holds only a QPointer to the window, so a menu callback that fires after
// the window is gone does nothing.
menuMain::PerWheelOpeners winMain::PerWheelOpeners() {
  const QPointer<winMain> self(this);
  auto opener = [self](void (winMain::*open)(int)) {
    return [self, open](int position) {
      if (self) (self.data()->*open)(position);
    };
  };
  // The order must match the fields of menuMain::PerWheelOpeners: load cell, toe sensor,
  // ride-height sensor, inclinometer, weight limit. This differs from the order in which the
  // openers are declared in the class.
  return {opener(&winMain::CalibrateLoadCell), opener(&winMain::AdjustToeSensor), opener(&winMain::AdjustRHSensor),
          opener(&winMain::AdjustInclinometer), opener(&winMain::SetWeightLimit)};
}

// --- Handlers -------------------------------------------------------------------

bool winMain::_FileMenuExit_Action() {
  // Closing goes through closeEvent like any other close of the window.
  close();
  return true;
}

bool winMain::_ConfigSystems_Action() {
  EditDatabase(this, Openers().ManageSystems, &winMain::UpdateSystemList);
  return true;
}

bool winMain::_ConfigVehicles_Action() {
  EditDatabase(this, Openers().ManageVehicles, &winMain::UpdateVehicleList);
  return true;
}

bool winMain::_ConfigFirmwareupdate_Action() {
  FirmwareUpdate();
  return true;
}

bool winMain::_UnitMenuWeightKG_Action() {
  SetUnitWeight(Units::eUnitWeight::Kilogram);
  return true;
}
bool winMain::_UnitMenuWeightLBS_Action() {
  SetUnitWeight(Units::eUnitWeight::Pound);
  return true;
}
bool winMain::_UnitMenuCamberDegree_Action() {
  SetUnitCamber(Units::eUnitCamber::Degree);
  return true;
}
bool winMain::_UnitMenuCamberArcMinute_Action() {
  SetUnitCamber(Units::eUnitCamber::ArcMinute);
  return true;
}
bool winMain::_UnitMenuHeightMM_Action() {
  SetUnitRideHeight(Units::eUnitRideHeight::RideHeightMillimetre);
  return true;
}
bool winMain::_UnitMenuHeightInch_Action() {
  SetUnitRideHeight(Units::eUnitRideHeight::RideHeightInch);
  return true;
}
bool winMain::_UnitMenuDropHeightMM_Action() {
  SetUnitRideHeight(Units::eUnitRideHeight::DropHeightMillimetre);
  return true;
}
bool winMain::_UnitMenuDropHeightInch_Action() {
  SetUnitRideHeight(Units::eUnitRideHeight::DropHeightInch);
  return true;
}
bool winMain::_UnitMenuToeArcmin_Action() {
  SetUnitToe(Units::eUnitToe::ArcMinute);
  return true;
}
bool winMain::_UnitMenuToeMMB_Action() {
  SetUnitToe(Units::eUnitToe::MillimetreAtRim);
  return true;
}
bool winMain::_UnitMenuToeInchB_Action() {
  SetUnitToe(Units::eUnitToe::InchAtRim);
  return true;
}
bool winMain::_UnitMenuToeMM_Action() {
  SetUnitToe(Units::eUnitToe::MillimetreMeasured);
  return true;
}
bool winMain::_UnitMenuToeTATotal_Action() {
  SetUnitToeTA(Units::eUnitToeTA::Total);
  return true;
}
bool winMain::_UnitMenuToeTAAverage_Action() {
  SetUnitToeTA(Units::eUnitToeTA::Average);
  return true;
}

bool winMain::_ServiceSetupCAN_Action() {
  SetupCAN();
  return true;
}

bool winMain::_ServiceResetServiceInterval_Action() {
  ResetServiceInterval();
  return true;
}

bool winMain::_HelpManual_Action() {
  // The lookup starts from the process's current directory and the language helper. If the manual
  // folder is missing, the command ends silently. Only a folder without a matching document
  // produces the error message.
  const ManualLookup::Found manual = ManualLookup::Find(QDir::currentPath(), kLanguageHelper());
  if (!manual.folderExists) return true;
  if (manual.path.isEmpty()) {
    Dialogs().ShowMessage(QStringLiteral("Could not open manual document"));
    return true;
  }
  ManualLookup::OpenDocument(manual.path);
  return true;
}

bool winMain::_HelpAbout_Action() {
  // The About opener is optional; without one the item does nothing.
  if (Openers().About) Openers().About(this);
  return true;
}

bool winMain::_FactoryTest_Action() {
  if (!Openers().FactoryTest) return true;
  // The factory test can change the stored systems, so the list is reloaded afterwards unless the
  // window was closed during the test.
  const QPointer<winMain> self(this);
  Openers().FactoryTest(this, ActiveGaugeSystem);
  if (!self) return true;
  UpdateSystemList();
  UpdateGUIEnableState();
  return true;
}

// --- Openers --------------------------------------------------------------------

// The dialog holds the gauge through the system: a measurement stopped while
// it is open does not free the gauge under it.
void winMain::OpenForGauge(const std::function<void(QWidget*, std::shared_ptr<WheelGaugeClass>)>& open,
                           int position) {
  // A missing opener ends the command quietly. A missing gauge shows the connection error: for
  // example, position 2 with no running system, or with that slot empty.
  if (!open) return;
  WheelGaugeClass* gauge = ActiveGaugeSystem ? ActiveGaugeSystem->GetWheelGauge(position) : nullptr;
  if (!gauge) {
    Dialogs().ShowMessage(kErrNoConnection());
    return;
  }
  // This is the aliasing constructor of std::shared_ptr. It points at the gauge but shares
  // ownership of ActiveGaugeSystem, so the dialog keeps the whole system alive.
  open(this, std::shared_ptr<WheelGaugeClass>(ActiveGaugeSystem, gauge));
}

void winMain::CalibrateLoadCell(int position) { OpenForGauge(Openers().LoadCellCalib, position); }
void winMain::AdjustInclinometer(int position) { OpenForGauge(Openers().InclinometerCalib, position); }
void winMain::AdjustToeSensor(int position) { OpenForGauge(Openers().ToeSensorAdjust, position); }
void winMain::AdjustRHSensor(int position) { OpenForGauge(Openers().RHSensorAdjust, position); }
void winMain::SetWeightLimit(int position) { OpenForGauge(Openers().WeightLimit, position); }

void winMain::FirmwareUpdate() {
  // A firmware update needs a running system whose Bluetooth side reports ready; anything else
  // shows the connection error.
  if (!ActiveGaugeSystem || !ActiveGaugeSystem->IsBTReady()) {
    Dialogs().ShowMessage(kErrNoConnection());
    return;
  }
  if (Openers().FirmwareUpdate) Openers().FirmwareUpdate(this, ActiveGaugeSystem);
}

// Success is reported only when every gauge of the system took the command;
// otherwise the gauges it did not reach are named.
void winMain::SetupCAN() {
  if (!ActiveGaugeSystem) {
    Dialogs().ShowMessage(kErrNoConnection());
    return;
  }
  QStringList missed;
  bool reachedAny = false;
  // Each gauge counts as reached only if the command returned true and the gauge reports Connected
  // after the send. A gauge without a transport throws, is skipped, and leaves sent false.
  // Example: four gauges where the one at position 2 is unbound. reachedAny becomes true, missed
  // holds only that gauge's name, and the message names it. If no gauge is reached, the generic
  // connection error is shown instead of a list.
  for (int position = 0; position < GaugeSystemClass::kPositionCount; ++position) {
    WheelGaugeClass* gauge = ActiveGaugeSystem->GetWheelGauge(position);
    if (!gauge) continue;
    bool sent = false;
    // Every gauge gets system id 0, and its position (0 to kPositionCount - 1) becomes the uint8_t
    // second argument.
    SendSkippingUnbound([&] { sent = gauge->SystemSetCanAddress(0, static_cast<std::uint8_t>(position)); });
    const bool reached = sent && gauge->GetConnState() == eConnState::Connected;
    reachedAny = reachedAny || reached;
    if (!reached) missed << gauge->Name;
  }
  if (!reachedAny) {
    Dialogs().ShowMessage(kErrNoConnection());
  } else if (missed.isEmpty()) {
    Dialogs().ShowMessage(QStringLiteral("CAN Identifier of all connected devices was set"));
  } else {
    Dialogs().ShowMessage(QStringLiteral("CAN Identifier was not set for: ") + missed.join(QStringLiteral(", ")));
  }
}

// --- Display units ----------------------------------------------------------------

void winMain::ApplyUnit(UnitKind kind, qint64 value, bool store) {
  // Marks the item whose value matches in the unit's menu group, stores the value only when asked,
  // then pushes the units to the panels. MainMenu_ must exist.
  MainMenu_->MarkUnit(QLatin1String(InfoOf(kind).groupName), value);
  if (store) StoreUnit(kind, value);
  UpdateUnits();
}

void winMain::SetUnitWeight(Units::eUnitWeight u) {
  // The field is set before ApplyUnit because its UpdateUnits call takes no unit of its own and
  // relies on the fields already holding the choice.
  UnitWeight = u;
  ApplyUnit(UnitKind::Weight, static_cast<qint64>(u), true);
}

void winMain::SetUnitCamber(Units::eUnitCamber u) {
  UnitCamber = u;
  ApplyUnit(UnitKind::Camber, static_cast<qint64>(u), true);
}

void winMain::SetUnitRideHeight(Units::eUnitRideHeight u) {
  UnitRideHeight = u;
  ApplyUnit(UnitKind::RideHeight, static_cast<qint64>(u), true);
}

void winMain::SetUnitToe(Units::eUnitToe u) {
  UnitToe = u;
  ApplyUnit(UnitKind::Toe, static_cast<qint64>(u), true);
}

void winMain::SetUnitToeTA(Units::eUnitToeTA u) {
  UnitToeTA = u;
  ApplyUnit(UnitKind::ToeTA, static_cast<qint64>(u), true);
}

// A store that cannot be read leaves the units at 0 for this run and is not
// written: writing the zeros back would replace the user's stored choices.
void winMain::SetInitialMeasurementUnits() {
  // Each value is read by indexing the stored array with the UnitKind as an int. A readable store
  // writes the same values back; a failed read gives a value-initialised array.
  const std::optional<UnitValues> stored = ReadStoredUnits();
  const UnitValues units = stored.value_or(UnitValues{});
  UnitWeight = static_cast<Units::eUnitWeight>(units[static_cast<int>(UnitKind::Weight)]);
  UnitCamber = static_cast<Units::eUnitCamber>(units[static_cast<int>(UnitKind::Camber)]);
  UnitRideHeight = static_cast<Units::eUnitRideHeight>(units[static_cast<int>(UnitKind::RideHeight)]);
  UnitToe = static_cast<Units::eUnitToe>(units[static_cast<int>(UnitKind::Toe)]);
  UnitToeTA = static_cast<Units::eUnitToeTA>(units[static_cast<int>(UnitKind::ToeTA)]);
  // Every ApplyUnit call runs UpdateUnits, so start-up hands units to the panels five times, once
  // per kind in this order.
  for (UnitKind kind : {UnitKind::Weight, UnitKind::Camber, UnitKind::Toe, UnitKind::ToeTA, UnitKind::RideHeight}) {
    ApplyUnit(kind, units[static_cast<int>(kind)], stored.has_value());
  }
}

// --- Periodic checks ------------------------------------------------------------------

// The boxes of the periodic checks open one at a time: each waits until the
// tick that asked for it has ended, the box before it has been answered and
// no other modal window (a question of a menu command, a dialog) is open.
void winMain::AfterTick(std::function<void()> work) {
  // Only the first request of a round schedules a run. While AfterTickBusy is true, later requests
  // are just appended. For example, two checks asking during one tick give one zero-delay timer
  // that runs both in order, once control is back in the event loop and after the tick's handler.
  AfterTickWork.push_back(std::move(work));
  if (AfterTickBusy) return;
  AfterTickBusy = true;
  QTimer::singleShot(0, this, &winMain::RunAfterTickWork);
}

void winMain::RunAfterTickWork() {
  // While any modal widget is open, the run retries every 200 ms. AfterTickBusy stays true
  // meanwhile, so no second timer chain starts.
  constexpr int kRetryMs = 200;
  const QPointer<winMain> self(this);
  while (!AfterTickWork.empty()) {
    if (QApplication::activeModalWidget()) {
      QTimer::singleShot(kRetryMs, this, &winMain::RunAfterTickWork);
      return;
    }
    // The work is taken off the queue before it runs. Work that itself queues more is then
    // appended behind it, and a box it shows cannot make it run twice.
    const std::function<void()> work = std::move(AfterTickWork.front());
    AfterTickWork.pop_front();
    work();
    // A box can outlive the window. If the window is gone, the run stops without touching its
    // members.
    if (!self) return;
  }
  AfterTickBusy = false;
}

void winMain::CheckGaugeRevision() {
  // GaugeRevisionChecked is set only once ServiceReminder::Ready accepts the gauges. Until then,
  // each call tries again.
  if (!ActiveGaugeSystem || GaugeRevisionChecked) return;
  const std::vector<ServiceReminder::Gauge> gauges = ServiceGauges(*ActiveGaugeSystem);
  if (!ServiceReminder::Ready(gauges)) return;
  GaugeRevisionChecked = true;
  const ServiceReminder::LevelCheck check = ServiceReminder::CheckLevels(gauges, TheClock().Now());
  // Nothing is queued when no level changed and no reminder is due.
  if (check.changed.empty() && !check.remind) return;
  // The text is built now, from the gauges as they are. The queued work captures only the check
  // and the text by value, so it touches neither the window nor the gauges. The levels are stored
  // before the reminder box is shown.
  const QString text = check.remind ? ServiceReminder::ReminderText(kMsgServiceInterval(), gauges) : QString();
  AfterTick([check, text] {
    ServiceReminder::StoreLevels(check);
    if (check.remind) Dialogs().ShowMessage(text);
  });
}

void winMain::ResetServiceInterval() {
  if (!ActiveGaugeSystem) {
    Dialogs().ShowMessage(kErrNoConnection());
    return;
  }
  // The gauges are held through their system while the question is open.
  const std::shared_ptr<GaugeSystemClass> system = ActiveGaugeSystem;
  std::vector<WheelGaugeClass*> listed;
  const std::vector<ServiceReminder::Gauge> gauges = ServiceGauges(*system, &listed);
  const QString question = ServiceReminder::ResetQuestion(
      {kCurrentDateIs(), kResetServiceIntervalFor(), kLastService(), kNextService()}, gauges, TheClock().Now());
  // Declining ends the command with nothing sent.
  if (!Dialogs().AskYesNo(question, kMsgTitleResetServiceInterval(), false)) return;
  // The order of listed matches the gauges named in the question. Unbound gauges are skipped, and
  // no result is reported to the user.
  for (WheelGaugeClass* gauge : listed) SendSkippingUnbound([gauge] { gauge->SystemSetInfo(); });
}

// Waits for the firmware window's part of the program: without its version
// test and its window there is nothing to offer.
void winMain::CheckFirmwareVersions() {
  const DialogOpeners& openers = Openers();
  if (!openers.IsUpdateable || !openers.FirmwareWindowOpen || !openers.FirmwareUpdate) return;
  if (!ActiveGaugeSystem || FirmwareUpdateChecked) return;
  // The update runs over Bluetooth: a measurement over the CAN adapter leaves
  // the offer open for one that can take it.
  if (ActiveGaugeSystem->GetConnType() != GaugeSystemClass::eConnType::Bluetooth) return;
  // An update already under way is not offered again on top of it.
  if (openers.FirmwareWindowOpen()) return;
  std::vector<WheelGaugeClass::tFWVersions> versions;
  for (int position = 0; position < GaugeSystemClass::kPositionCount; ++position) {
    if (const WheelGaugeClass* gauge = ActiveGaugeSystem->GetWheelGauge(position)) {
      versions.push_back(gauge->System_FWVersions);
    }
  }
  // Versions are collected only from positions that hold a gauge.
  const FirmwareJudgement judgement = JudgeFirmware(versions, openers.IsUpdateable);
  // NotAllReported leaves FirmwareUpdateChecked false, so a later call judges again. Any other
  // judgement settles the offer for this window.
  if (judgement == FirmwareJudgement::NotAllReported) return;
  FirmwareUpdateChecked = true;
  if (judgement != FirmwareJudgement::UpdateAvailable) return;
  const QPointer<winMain> self(this);
  AfterTick([self] {
    // The window is checked before the box and again after it, because it may close while the box
    // is open.
    if (self && Dialogs().AskYesNo(kMsgFirmwareUpdate(), kMsgTitleFirmwareUpdate(), true) && self) {
      self->FirmwareUpdate();
    }
  });
}

// --- Save Setup -------------------------------------------------------------------------

void winMain::pbSaveSetup_Action() { SaveMeasurement(); }

void winMain::SaveMeasurement() {
  // Needs both a running system and a chosen vehicle; otherwise it does nothing. The local copies
  // keep both alive through the modal save dialogs.
  if (!ActiveGaugeSystem || !ActiveVehicle) return;
  const std::shared_ptr<GaugeSystemClass> system = ActiveGaugeSystem;
  const std::shared_ptr<VehicleClass> vehicle = ActiveVehicle;
  const QDateTime now = TheClock().Now();
  // The picture shows the window as it was when the button was pressed.
  const QPixmap picture = grab();
  const QDir documents(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
  // Both file names are asked for before anything is written. An empty path after WithExtension
  // skips that file. The picture is written even when the table path is empty.
  const QString tablePath = SetupExport::WithExtension(
      Dialogs().SaveFileName(QStringLiteral("Select a location"), documents.filePath(SetupExport::TableFileName(now)),
                             QStringLiteral("CSV File (*.csv)")),
      QStringLiteral("csv"));
  const QString picturePath = SetupExport::WithExtension(
      Dialogs().SaveFileName(QStringLiteral("Select a picture location"),
                             documents.filePath(SetupExport::PictureFileName(now)), QStringLiteral("PNG File (*.png)")),
      QStringLiteral("png"));
  const QString kCouldNotWrite = QStringLiteral("Could not write to file");
  if (!picturePath.isEmpty() && !SetupExport::WritePicture(picturePath, picture)) Dialogs().ShowMessage(kCouldNotWrite);
  if (tablePath.isEmpty()) return;

  SetupExport::Inputs inputs;
  for (int position = 0; position < GaugeSystemClass::kPositionCount; ++position) {
    // Fills one wheel entry per position from the system copy, so inputs.wheels must hold
    // kPositionCount entries.
    system->GetWheelGaugeData(position, &inputs.wheels[position]);
  }
  inputs.vehicle = vehicle.get();
  inputs.tareSet = system->TaraIsSet();
  for (int side = 0; side < 2; ++side) {
    // Caster and SAI are filled only for sides whose measurement has been calculated; other sides
    // keep their default.
    if (system->Zedize.MeasCalculated(side)) {
      inputs.caster[side] = SetupExport::Caster{system->Zedize.GetCasterValue(side), system->Zedize.GetSAIValue(side)};
    }
  }
  inputs.unitWeight = UnitWeight;
  inputs.unitRideHeight = UnitRideHeight;
  inputs.unitToe = UnitToe;
  inputs.comment = tfComment_->text();
  inputs.dateAndTime = SetupExport::DateAndTimeText(now);
  // A failed table write shows the same message as a failed picture write.
  if (!SetupExport::WriteTable(tablePath, SetupExport::Rows(inputs))) Dialogs().ShowMessage(kCouldNotWrite);
}
