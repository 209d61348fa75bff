// QMAlignora: the application object, the message boxes on Qt Widgets, the
// start window, then the event loop until the last window has closed.
#include "commands/DialogOpeners.h"
#include "dialogs/calibration/winInclinometerCalib.h"
#include "dialogs/calibration/winLoadCellCalib.h"
#include "dialogs/setup/winAbout.h"
#include "dialogs/setup/winManageSystems.h"
#include "dialogs/setup/winManageVehicles.h"
#include "shell/Alignora.h"
#include "shell/QtUserDialogs.h"
#include "shell/winStart.h"

int main(int argc, char** argv) {
  Alignora app(argc, argv);
  QtUserDialogs dialogs;
  SetDialogs(&dialogs);
  Openers().LoadCellCalib = [](QWidget* parent, std::shared_ptr<WheelGaugeClass> gauge) {
    winLoadCellCalib dialog(std::move(gauge), parent);
    dialog.exec();
  };
  Openers().InclinometerCalib = [](QWidget* parent, std::shared_ptr<WheelGaugeClass> gauge) {
    winInclinometerCalib dialog(std::move(gauge), parent);
    dialog.exec();
  };
  Openers().About = [](QWidget* parent) {
    winAbout(Alignora::kMajorVersion, Alignora::kMinorVersion, Alignora::kBugVersion, parent).exec();
  };
  Openers().ManageSystems = [](QWidget* parent, SQLiteConnection& db) { winManageSystems(db, parent).exec(); };
  Openers().ManageVehicles = [](QWidget* parent, SQLiteConnection& db) { winManageVehicles(db, parent).exec(); };
  (new winStart)->show();
  const int exitCode = Alignora::exec();
  SetDialogs(nullptr);
  return exitCode;
}
