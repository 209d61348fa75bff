#pragma once

#include <QKeyEvent>
#include <Qt>

// The calibration and set-up dialogs end only by their own buttons or the close
// box: Return, Enter and Escape must neither press a default button nor close
// the window. Takes the key and returns true for those three; anything else is
// left to the dialog's own handling.
inline bool SwallowDialogKey(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      event->accept();
      return true;
    default:
      return false;
  }
}
