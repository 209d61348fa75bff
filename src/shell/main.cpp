// QMAlignora: the application object, the message boxes on Qt Widgets, the
// start window, then the event loop until the last window has closed.
#include "commands/DialogOpeners.h"
#include "dialogs/calibration/winToeAndRHSensorAdjust.h"
#include "shell/Alignora.h"
#include "shell/QtUserDialogs.h"
#include "shell/winStart.h"

#include <QPointer>

namespace {

void OpenSensorAdjust(QWidget* parent, std::shared_ptr<WheelGaugeClass> gauge,
                      winToeAndRHSensorAdjust::eBasicSensType kind) {
  // On the heap: a parent that goes while the dialog runs takes it along.
  QPointer<winToeAndRHSensorAdjust> dialog = new winToeAndRHSensorAdjust(parent, std::move(gauge), kind);
  dialog->exec();
  delete dialog;
}

void FillOpeners() {
  DialogOpeners& openers = Openers();
  openers.ToeSensorAdjust = [](QWidget* parent, std::shared_ptr<WheelGaugeClass> gauge) {
    OpenSensorAdjust(parent, std::move(gauge), winToeAndRHSensorAdjust::eBasicSensType::Toe);
  };
  openers.RHSensorAdjust = [](QWidget* parent, std::shared_ptr<WheelGaugeClass> gauge) {
    OpenSensorAdjust(parent, std::move(gauge), winToeAndRHSensorAdjust::eBasicSensType::RideHeight);
  };
}

}  // namespace

int main(int argc, char** argv) {
  Alignora app(argc, argv);
  QtUserDialogs dialogs;
  SetDialogs(&dialogs);
  FillOpeners();
  (new winStart)->show();
  const int exitCode = Alignora::exec();
  SetDialogs(nullptr);
  return exitCode;
}
