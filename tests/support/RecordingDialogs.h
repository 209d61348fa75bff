#pragma once

#include "platform/UserDialogs.h"

#include <QString>
#include <QStringList>

#include <functional>

// Message boxes and questions answered by the test and recorded in order.
// Installed for its lifetime.
class RecordingDialogs final : public IUserDialogs {
 public:
  RecordingDialogs() { SetDialogs(this); }
  ~RecordingDialogs() override { SetDialogs(nullptr); }

  void ShowMessage(const QString& text) override {
    Messages << text;
    if (WhileShown) WhileShown(text);
  }
  bool AskYesNo(const QString& text, const QString&, bool defaultYes) override {
    Questions << text;
    QuestionDefaults << defaultYes;
    if (WhileShown) WhileShown(text);
    return AnswerYes;
  }
  QString SaveFileName(const QString&, const QString& suggestedName, const QString&) override {
    SuggestedNames << suggestedName;
    return SavePath;
  }

  QStringList Messages;
  QStringList Questions;
  QList<bool> QuestionDefaults;
  QStringList SuggestedNames;
  bool AnswerYes = false;
  QString SavePath;  // the answer of a save-file dialog; empty cancels
  // Runs inside the box, as a user would act while it is open.
  std::function<void(const QString& text)> WhileShown;
};
