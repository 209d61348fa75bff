#pragma once

#include "platform/SQLiteConnection.h"

#include <QByteArray>
#include <QString>

#include <memory>

// The settings database file "data_v2.sqlite" of the document folder.

// Builds a new database at path from the two scripts, under a temporary name
// and in one transaction; only a database built completely gets the name, so a
// failed build leaves neither the file nor its temporary behind. False when
// the file cannot be created or a script fails.
bool CreateSettingsDatabase(const QString& path, const QByteArray& schema, const QByteArray& defaultData);

// Opens an existing database with foreign keys enforced; nothing when the file
// is missing, cannot be opened or is no database.
std::unique_ptr<SQLiteConnection> OpenSettingsDatabase(const QString& path);
