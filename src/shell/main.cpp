// QMAlignora: the application object, the message boxes on Qt Widgets, the
// start window, then the event loop until the last window has closed.
#include "commands/DialogOpeners.h"
#include "shell/Alignora.h"
#include "shell/ProgramOpeners.h"
#include "shell/QtUserDialogs.h"
#include "shell/winStart.h"

int main(int argc, char** argv) {
  Alignora app(argc, argv);
  QtUserDialogs dialogs;
  SetDialogs(&dialogs);
  FillProgramOpeners(Openers());
  (new winStart)->show();
  const int exitCode = Alignora::exec();
  SetDialogs(nullptr);
  return exitCode != 0 ? exitCode : app.ExitStatus();
}
