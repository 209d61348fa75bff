#include "shell/SettingsDatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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

// Replaces the empty file at path by the database at building, unless the
// name no longer holds that empty file. Every instance that replaces the
// empty file does it under a lock on that file and only after seeing that
// path still names it, so a database another instance put there is never
// replaced.
bool ReplaceEmptyFile(const QByteArray& building, const QByteArray& path) {
  const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  struct stat locked {};
  struct stat named {};
  const bool replaced = ::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &locked) == 0 &&
                        ::stat(path.constData(), &named) == 0 && locked.st_dev == named.st_dev &&
                        locked.st_ino == named.st_ino && SettingsDatabaseIsEmpty(QFile::decodeName(path)) &&
                        ::rename(building.constData(), path.constData()) == 0;
  ::close(fd);
  return replaced;
}

// Gives the finished database at building the name path, unless another
// instance's database got there first. Neither a link nor a rename without
// replacing takes a name that is in use (QFile::rename is no help here: when
// the name is taken just after its check, it copies over what is there), so
// of two instances building at once one places its database and the other
// finds it there.
Placed PlaceDatabase(const QString& building, const QString& path) {
  const QByteArray from = QFile::encodeName(building);
  const QByteArray to = QFile::encodeName(path);
  for (int attempt = 0; attempt < 3; ++attempt) {
    // A file system without hard links takes a rename that replaces nothing.
    if (::link(from.constData(), to.constData()) == 0 ||
        (errno != EEXIST && ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)) {
      return Placed::Ours;
    }
    if (errno != EEXIST) return Placed::Failed;
    if (!SettingsDatabaseIsEmpty(path)) return Placed::Theirs;
    if (ReplaceEmptyFile(from, to)) return Placed::Ours;
  }
  return SettingsDatabaseIsEmpty(path) ? Placed::Failed : Placed::Theirs;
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
