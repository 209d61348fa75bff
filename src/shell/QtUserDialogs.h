#pragma once

#include "platform/UserDialogs.h"

// The program's message boxes and file dialogs on Qt Widgets, installed by the
// program entry. Boxes are application-modal and belong to the active window.
class QtUserDialogs final : public IUserDialogs {
 public:
  void ShowMessage(const QString& text) override;
  bool AskYesNo(const QString& text, const QString& title, bool defaultYes) override;
  QString SaveFileName(const QString& title, const QString& suggestedName, const QString& filter) override;
};
