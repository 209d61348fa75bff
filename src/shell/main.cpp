// QMAlignora: the application object, the message boxes on Qt Widgets, the
// start window, then the event loop until the last window has closed.
#include "commands/DialogOpeners.h"
#include "firmware/winFactory.h"
#include "firmware/winFactoryTest.h"
#include "firmware/winFirmwareUpdate.h"
#include "shell/Alignora.h"
#include "shell/QtUserDialogs.h"
#include "shell/winStart.h"

namespace {

void FillFirmwareOpeners(DialogOpeners& openers) {
  openers.FirmwareUpdate = [](QWidget* parent, std::shared_ptr<GaugeSystemClass> system) {
    winFirmwareUpdate::ShowModal(parent, std::move(system));
  };
  openers.WeightLimit = [](QWidget* parent, std::shared_ptr<WheelGaugeClass> gauge) {
    winFactory window(std::move(gauge), parent);
    window.exec();
  };
  openers.FactoryTest = [](QWidget* parent, std::shared_ptr<GaugeSystemClass> system) {
    winFactoryTest window(std::move(system), parent);
    window.exec();
  };
  openers.IsUpdateable = [](const WheelGaugeClass::tFWVersions& versions) {
    return winFirmwareUpdate::IsUpdateable(versions);
  };
  openers.FirmwareWindowOpen = [] { return winFirmwareUpdate::IsWindowOpen(); };
}

}  // namespace

int main(int argc, char** argv) {
  Alignora app(argc, argv);
  FillFirmwareOpeners(Openers());
  QtUserDialogs dialogs;
  SetDialogs(&dialogs);
  (new winStart)->show();
  const int exitCode = Alignora::exec();
  SetDialogs(nullptr);
  return exitCode;
}
