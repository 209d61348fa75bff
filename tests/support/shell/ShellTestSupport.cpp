#include "ShellTestSupport.h"

#include "shell/Alignora.h"
#include "resources/ProjectResources.h"
#include "shell/SettingsDatabase.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Every test of the windows starts as on a new computer, whether its binary
// runs it alone or all tests in one process: a home of its own (document
// folder, registry) and a fresh application object (log, stage, switches).
class FreshHomePerTest final : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override {
    savedHome_ = qgetenv("HOME");
    savedConfig_ = qgetenv("XDG_CONFIG_HOME");
    home_ = std::make_unique<QTemporaryDir>();
    const QString config = QDir(home_->path()).filePath(QStringLiteral(".config"));
    qputenv("HOME", home_->path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", config.toLocal8Bit());
    // QSettings reads the configuration folder once per process.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config);
    app_ = std::make_unique<ApplicationCore>();
    app_->Open();
    RegisterApplication(app_.get());
    Alignora::SetResourcesFolder(QString());
  }

  void OnTestEnd(const ::testing::TestInfo&) override {
    // A window a test left open must not reach into the next one's home.
    for (QWidget* widget : QApplication::topLevelWidgets()) widget->close();
    DeleteClosedWindows();
    RegisterApplication(nullptr);
    app_.reset();
    qputenv("HOME", savedHome_);
    qputenv("XDG_CONFIG_HOME", savedConfig_);
    const QString config = QString::fromLocal8Bit(savedConfig_);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config);
    home_.reset();
  }

 private:
  QByteArray savedHome_;
  QByteArray savedConfig_;
  std::unique_ptr<QTemporaryDir> home_;
  std::unique_ptr<ApplicationCore> app_;
};

// Linked into every binary that uses these helpers; gtest owns the listener.
[[maybe_unused]] const bool freshHomeInstalled = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshHomePerTest);
  return true;
}();

}  // namespace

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
