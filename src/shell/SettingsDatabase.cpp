#include "shell/SettingsDatabase.h"

#include <QFile>
#include <QFileInfo>

namespace {

void RemoveWithJournal(const QString& path) {
  QFile::remove(path);
  QFile::remove(path + QStringLiteral("-journal"));
}

}  // namespace

bool SettingsDatabaseIsEmpty(const QString& path) {
  const QFileInfo file(path);
  if (!file.exists() && !file.isSymLink()) return true;
  return file.isFile() && file.size() == 0 && !QFileInfo::exists(path + QStringLiteral("-journal")) &&
         !QFileInfo::exists(path + QStringLiteral("-wal"));
}

bool CreateSettingsDatabase(const QString& path, const QByteArray& schema, const QByteArray& defaultData) {
  const QString building = path + QStringLiteral(".new");
  RemoveWithJournal(building);
  bool built = false;
  {
    SQLiteConnection db;
    if (db.Open(building, true)) {
      SQLiteTransaction transaction(db);
      built = transaction.Active() && db.ExecuteSQL(QString::fromUtf8(schema)) &&
              db.ExecuteSQL(QString::fromUtf8(defaultData)) && transaction.Commit();
    }
  }
  if (built && QFileInfo::exists(path) && SettingsDatabaseIsEmpty(path)) QFile::remove(path);
  built = built && QFile::rename(building, path);
  if (!built) RemoveWithJournal(building);
  return built;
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
