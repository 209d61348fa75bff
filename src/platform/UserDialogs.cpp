/*
 * Holds the process-wide dialogs pointer behind Dialogs. It starts at a headless fallback that
 * logs texts as warnings, answers No and cancels saves, and SetDialogs(nullptr) returns to it.
 */
#include "platform/UserDialogs.h"

#include <QDebug>

namespace {

class HeadlessDialogs final : public IUserDialogs {
 public:
  void ShowMessage(const QString& text) override { qWarning().noquote() << text; }
  bool AskYesNo(const QString& text, const QString&, bool) override {
    qWarning().noquote() << text;
    return false;
  }
  QString SaveFileName(const QString&, const QString&, const QString&) override { return {}; }
};

HeadlessDialogs headless;
IUserDialogs* current = &headless;

}  // namespace

IUserDialogs& Dialogs() { return *current; }

void SetDialogs(IUserDialogs* dialogs) { current = dialogs ? dialogs : &headless; }
