#pragma once

#include "platform/UserDialogs.h"
#include "shell/winMain.h"

#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

// Message boxes and questions answered by the test and recorded in order.
// Installed for its lifetime.
class RecordingDialogs final : public IUserDialogs {
 public:
  RecordingDialogs();
  ~RecordingDialogs() override;

  void ShowMessage(const QString& text) override;
  bool AskYesNo(const QString& text, const QString& title, bool defaultYes) override;
  QString SaveFileName(const QString& title, const QString& suggestedName, const QString& filter) override;

  QStringList Messages;
  QStringList Questions;
  bool AnswerYes = false;
  // Runs inside the box, as a user would act while it is open.
  std::function<void(const QString& text)> WhileShown;
};

// The main window's folders in the test's home.
QString DocumentFolder();
QString IconFolder();
QString DatabasePath();

// A settings file "base" with this text in a resources folder of the test's
// own, used by every main window opened while it lives.
class ScopedSettingsFile {
 public:
  explicit ScopedSettingsFile(const QString& text);
  ~ScopedSettingsFile();

 private:
  QTemporaryDir folder_;
};

// Creates the settings database as a first start would, ahead of the window.
void CreateDefaultDatabase();
// Runs statements on the settings database (creating it first when missing).
void ExecuteOnDatabase(const QString& sql);

// The main window of one test: opened through winMain::Instance, closed and
// gone when the guard ends.
class MainWindowGuard {
 public:
  MainWindowGuard();
  ~MainWindowGuard();
  MainWindowGuard(const MainWindowGuard&) = delete;
  MainWindowGuard& operator=(const MainWindowGuard&) = delete;

  winMain* operator->() const { return window_.data(); }
  winMain* get() const { return window_.data(); }

 private:
  QPointer<winMain> window_;
};

// Lets deferred deletions (closed windows) happen.
void DeleteClosedWindows();
