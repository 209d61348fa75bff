#include "shell/SettingsDatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>

#include <unistd.h>

namespace {

void RemoveWithJournal(const QString& path) {
  QFile::remove(path);
  QFile::remove(path + QStringLiteral("-journal"));
}

// A name beside path that no other instance builds under.
QString BuildingName(const QString& path) {
  return QStringLiteral("%1.new-%2-%3")
      .arg(path)
      .arg(QCoreApplication::applicationPid())
      .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
}

enum class Placed { Ours, Theirs, Failed };

// Gives the finished database at building the name path, unless another
// instance's database got there first. A link never replaces what is at
// path, so of two instances building at once one places its database and the
// other finds it there. An empty file at path is moved aside under a name of
// our own before it is removed, so that a database another instance placed
// meanwhile is never removed with it.
Placed PlaceDatabase(const QString& building, const QString& path) {
  const QByteArray from = QFile::encodeName(building);
  const QByteArray to = QFile::encodeName(path);
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (::link(from.constData(), to.constData()) == 0) return Placed::Ours;
    if (errno != EEXIST) {
      // A file system without hard links: a rename, which replaces nothing.
      if (QFile::rename(building, path)) return Placed::Ours;
      return SettingsDatabaseIsEmpty(path) ? Placed::Failed : Placed::Theirs;
    }
    if (!SettingsDatabaseIsEmpty(path)) return Placed::Theirs;
    const QString aside = building + QStringLiteral("-empty");
    if (!QFile::rename(path, aside)) continue;
    if (SettingsDatabaseIsEmpty(aside)) {
      QFile::remove(aside);
      continue;
    }
    // Another instance's database came in just now: it goes back.
    const bool restored = QFile::rename(aside, path);
    if (!restored) QFile::remove(aside);
    return restored || !SettingsDatabaseIsEmpty(path) ? Placed::Theirs : Placed::Failed;
  }
  return Placed::Failed;
}

}  // namespace

bool SettingsDatabaseIsEmpty(const QString& path) {
  const QFileInfo file(path);
  if (!file.exists() && !file.isSymLink()) return true;
  return file.isFile() && file.size() == 0 && !QFileInfo::exists(path + QStringLiteral("-journal")) &&
         !QFileInfo::exists(path + QStringLiteral("-wal"));
}

bool CreateSettingsDatabase(const QString& path, const QByteArray& schema, const QByteArray& defaultData) {
  // What an earlier version built under, left by a run that did not finish.
  RemoveWithJournal(path + QStringLiteral(".new"));
  const QString building = BuildingName(path);
  bool built = false;
  {
    SQLiteConnection db;
    if (db.Open(building, true)) {
      SQLiteTransaction transaction(db);
      built = transaction.Active() && db.ExecuteSQL(QString::fromUtf8(schema)) &&
              db.ExecuteSQL(QString::fromUtf8(defaultData)) && transaction.Commit();
    }
  }
  const Placed placed = built ? PlaceDatabase(building, path) : Placed::Failed;
  RemoveWithJournal(building);
  return placed != Placed::Failed;
}

std::unique_ptr<SQLiteConnection> OpenSettingsDatabase(const QString& path) {
  auto db = std::make_unique<SQLiteConnection>();
  if (!db->Open(path, false)) return nullptr;
  // Foreign keys take effect only outside a transaction. The writers of the
  // database commit their changes in transactions of their own.
  db->ExecuteSQL(QStringLiteral("PRAGMA FOREIGN_KEYS = ON;"));
  // SQLite opens any file; the first read tells whether it is a database.
  const auto probe = db->Prepare(QStringLiteral("SELECT count(*) AS n FROM sqlite_master"));
  if (!probe || !probe->Step()) return nullptr;
  return db;
}
