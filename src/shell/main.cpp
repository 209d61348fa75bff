// QMAlignora: the application object, the message boxes on Qt Widgets, the
// start window, then the event loop until the last window has closed.
#include "commands/DialogOpeners.h"
#include "dialogs/calibration/winInclinometerCalib.h"
#include "dialogs/calibration/winLoadCellCalib.h"
#include "dialogs/calibration/winToeAndRHSensorAdjust.h"
#include "dialogs/setup/winAbout.h"
#include "dialogs/setup/winManageSystems.h"
#include "dialogs/setup/winManageVehicles.h"
#include "firmware/winFactory.h"
#include "firmware/winFactoryTest.h"
#include "firmware/winFirmwareUpdate.h"
#include "shell/Alignora.h"
#include "shell/QtUserDialogs.h"
#include "shell/winStart.h"

#include <QPointer>

namespace {

// One showing of a dialog. On the heap: a parent that goes while the dialog
// runs takes it along, and the pointer then knows.
template <class Dialog, class... Args>
void ShowModal(Args&&... args) {
  QPointer<Dialog> dialog = new Dialog(std::forward<Args>(args)...);
  dialog->exec();
  delete dialog;
}

// Every dialog the menu opens.
void FillOpeners(DialogOpeners& openers) {
  using Gauge = std::shared_ptr<WheelGaugeClass>;
  using System = std::shared_ptr<GaugeSystemClass>;
  using SensType = winToeAndRHSensorAdjust::eBasicSensType;
  openers.About = [](QWidget* parent) {
    ShowModal<winAbout>(Alignora::kMajorVersion, Alignora::kMinorVersion, Alignora::kBugVersion, parent);
  };
  openers.ManageSystems = [](QWidget* parent, SQLiteConnection& db) { ShowModal<winManageSystems>(db, parent); };
  openers.ManageVehicles = [](QWidget* parent, SQLiteConnection& db) { ShowModal<winManageVehicles>(db, parent); };
  openers.LoadCellCalib = [](QWidget* parent, Gauge gauge) { ShowModal<winLoadCellCalib>(std::move(gauge), parent); };
  openers.InclinometerCalib = [](QWidget* parent, Gauge gauge) {
    ShowModal<winInclinometerCalib>(std::move(gauge), parent);
  };
  openers.ToeSensorAdjust = [](QWidget* parent, Gauge gauge) {
    ShowModal<winToeAndRHSensorAdjust>(parent, std::move(gauge), SensType::Toe);
  };
  openers.RHSensorAdjust = [](QWidget* parent, Gauge gauge) {
    ShowModal<winToeAndRHSensorAdjust>(parent, std::move(gauge), SensType::RideHeight);
  };
  openers.WeightLimit = [](QWidget* parent, Gauge gauge) { ShowModal<winFactory>(std::move(gauge), parent); };
  openers.FirmwareUpdate = [](QWidget* parent, System system) {
    if (!winFirmwareUpdate::IsWindowOpen()) ShowModal<winFirmwareUpdate>(std::move(system), parent);
  };
  openers.FactoryTest = [](QWidget* parent, System system) { ShowModal<winFactoryTest>(std::move(system), parent); };
  openers.IsUpdateable = [](const WheelGaugeClass::tFWVersions& versions) {
    return winFirmwareUpdate::IsUpdateable(versions);
  };
  openers.FirmwareWindowOpen = [] { return winFirmwareUpdate::IsWindowOpen(); };
}

}  // namespace

int main(int argc, char** argv) {
  Alignora app(argc, argv);
  QtUserDialogs dialogs;
  SetDialogs(&dialogs);
  FillOpeners(Openers());
  (new winStart)->show();
  const int exitCode = Alignora::exec();
  SetDialogs(nullptr);
  return exitCode != 0 ? exitCode : app.ExitStatus();
}
