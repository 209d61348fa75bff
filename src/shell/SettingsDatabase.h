#pragma once

#include "platform/SQLiteConnection.h"

#include <QByteArray>
#include <QString>

#include <memory>

// The settings database file "data_v2.sqlite" of the document folder.

// True when path holds no database to lose: no file, or an empty one without
// a journal beside it (as a copy that never got its contents leaves). Such a
// database is built anew, as at the first start.
bool SettingsDatabaseIsEmpty(const QString& path);

// Builds a new database at path from the two scripts, in one transaction and
// under a temporary name of this build's own; only a database built completely
// gets the name (in place of an empty file there), so a failed build leaves
// neither the file nor its temporary behind. When another instance's database
// is in place by the time this one is done, that one is kept and this one
// dropped: true, as the path then holds a whole database. False when the file
// cannot be created or a script fails.
bool CreateSettingsDatabase(const QString& path, const QByteArray& schema, const QByteArray& defaultData);

// Opens an existing database with foreign keys enforced; nothing when the file
// is missing, cannot be opened or is no database.
std::unique_ptr<SQLiteConnection> OpenSettingsDatabase(const QString& path);
