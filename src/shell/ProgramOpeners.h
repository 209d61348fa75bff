#pragma once

#include "commands/DialogOpeners.h"

#include <functional>

class QDialog;

// How a menu command's dialog is shown once it has been made. The program
// runs it modally; the call returns when it has closed.
using ShowDialog = std::function<void(QDialog& dialog)>;
void RunModal(QDialog& dialog);

// Fills every slot with the program's own dialogs, each shown through show.
void FillProgramOpeners(DialogOpeners& openers, ShowDialog show = RunModal);
