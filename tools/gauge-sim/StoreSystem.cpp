/*
 * Locates the program's settings database and writes the Simulator gauge system into it, turning
 * each failure into a readable sentence instead of an error code.
 */
#include "StoreSystem.h"

#include "platform/SQLiteConnection.h"
#include "systems/GaugeSystemClass.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace {

constexpr const char* kSystemName = "Simulator";

}  // namespace

QString ProgramDatabasePath() {
  return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/QMVeltrano/QMAlignor/data_v2.sqlite";
}

QString StoreSimulatorSystem(const QString& databasePath, const QString& port, std::int64_t canID) {
  // An empty file is what the program builds anew at its next start.
  const QFileInfo file(databasePath);
  // A missing path, a directory or a zero-byte file all count as not made yet; nothing is opened
  // or created then.
  if (!file.isFile() || file.size() == 0) {
    return QStringLiteral("there is no database at %1 yet: start the program once (its first start makes it), "
                          "close it and run this again")
        .arg(databasePath);
  }
  SQLiteConnection db;
  // A failed open skips the store; either failure reports the connection's own error message.
  if (!db.Open(databasePath, false) ||
      !GaugeSystemClass::StoreCANSystemToDatabase(db, QLatin1String(kSystemName), port, canID)) {
    return QStringLiteral("the system \"%1\" could not be written into %2: %3")
        .arg(QLatin1String(kSystemName), databasePath, db.ErrorMessage());
  }
  return QString();
}
