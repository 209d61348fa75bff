// QMAlignora: the application object, the message boxes on Qt Widgets, the
// start window, then the event loop until the last window has closed.
#include "commands/DialogOpeners.h"
#include "dialogs/calibration/winInclinometerCalib.h"
#include "dialogs/calibration/winLoadCellCalib.h"
#include "dialogs/setup/winAbout.h"
#include "dialogs/setup/winManageSystems.h"
#include "dialogs/setup/winManageVehicles.h"
#include "firmware/winFactory.h"
#include "firmware/winFactoryTest.h"
#include "firmware/winFirmwareUpdate.h"
#include "shell/Alignora.h"
#include "shell/QtUserDialogs.h"
#include "shell/winStart.h"

namespace {

// Every dialog the menu opens, each created for one showing.
void FillOpeners(DialogOpeners& openers) {
  openers.About = [](QWidget* parent) {
    winAbout(Alignora::kMajorVersion, Alignora::kMinorVersion, Alignora::kBugVersion, parent).exec();
  };
  openers.ManageSystems = [](QWidget* parent, SQLiteConnection& db) { winManageSystems(db, parent).exec(); };
  openers.ManageVehicles = [](QWidget* parent, SQLiteConnection& db) { winManageVehicles(db, parent).exec(); };
  openers.LoadCellCalib = [](QWidget* parent, std::shared_ptr<WheelGaugeClass> gauge) {
    winLoadCellCalib(std::move(gauge), parent).exec();
  };
  openers.InclinometerCalib = [](QWidget* parent, std::shared_ptr<WheelGaugeClass> gauge) {
    winInclinometerCalib(std::move(gauge), parent).exec();
  };
  openers.WeightLimit = [](QWidget* parent, std::shared_ptr<WheelGaugeClass> gauge) {
    winFactory(std::move(gauge), parent).exec();
  };
  openers.FirmwareUpdate = [](QWidget* parent, std::shared_ptr<GaugeSystemClass> system) {
    winFirmwareUpdate::ShowModal(parent, std::move(system));
  };
  openers.FactoryTest = [](QWidget* parent, std::shared_ptr<GaugeSystemClass> system) {
    winFactoryTest(std::move(system), parent).exec();
  };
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
  return exitCode;
}
