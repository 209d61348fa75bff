#include "ShellTestSupport.h"

#include "shell/Alignora.h"
#include "resources/ProjectResources.h"
#include "shell/SettingsDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

QString DocumentFolder() {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
      .filePath(QStringLiteral("QMVeltrano/QMAlignor"));
}

QString IconFolder() { return QDir(DocumentFolder()).filePath(QStringLiteral("car_images")); }

QString DatabasePath() { return QDir(DocumentFolder()).filePath(QStringLiteral("data_v2.sqlite")); }

ScopedSettingsFile::ScopedSettingsFile(const QString& text) {
  QFile file(QDir(folder_.path()).filePath(QStringLiteral("base")));
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text.toUtf8());
  Alignora::SetResourcesFolder(folder_.path());
}

ScopedSettingsFile::~ScopedSettingsFile() { Alignora::SetResourcesFolder(QString()); }

void CreateDefaultDatabase() {
  QDir().mkpath(DocumentFolder());
  ASSERT_TRUE(CreateSettingsDatabase(DatabasePath(), database_schema(), database_defaultdata()));
}

void ExecuteOnDatabase(const QString& sql) {
  if (!QFile::exists(DatabasePath())) CreateDefaultDatabase();
  SQLiteConnection db;
  ASSERT_TRUE(db.Open(DatabasePath(), false));
  ASSERT_TRUE(db.ExecuteSQL(sql)) << db.ErrorMessage().toStdString();
}

MainWindowGuard::MainWindowGuard() : window_(winMain::Instance()) {}

MainWindowGuard::~MainWindowGuard() {
  if (window_) window_->close();
  DeleteClosedWindows();
}

void DeleteClosedWindows() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
