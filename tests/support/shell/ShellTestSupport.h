#pragma once

#include "RecordingDialogs.h"
#include "shell/winMain.h"

#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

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
