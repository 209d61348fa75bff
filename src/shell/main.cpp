// QMAlignora: the application object, the message boxes on Qt Widgets, the
// start window, then the event loop until the last window has closed.
#include "commands/DialogOpeners.h"
#include "dialogs/calibration/winInclinometerCalib.h"
#include "dialogs/calibration/winLoadCellCalib.h"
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
  (new winStart)->show();
  const int exitCode = Alignora::exec();
  SetDialogs(nullptr);
  return exitCode;
}
