#include "resources/ProjectResources.h"
#include "shell/SettingsDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <latch>
#include <thread>

namespace {

std::int64_t Count(SQLiteConnection& db, const QString& sql) {
  auto statement = db.Prepare(sql);
  EXPECT_TRUE(statement && statement->Step()) << sql.toStdString();
  return statement ? statement->IntegerColumn(QStringLiteral("n")) : -1;
}

class SettingsDatabase : public ::testing::Test {
 protected:
  QString Path() const { return QDir(folder.path()).filePath(QStringLiteral("data_v2.sqlite")); }
  QStringList Files() const { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System); }

  QTemporaryDir folder;
};

TEST_F(SettingsDatabase, BuiltFromTheProjectScripts) {
  ASSERT_TRUE(CreateSettingsDatabase(Path(), database_schema(), database_defaultdata()));
  EXPECT_EQ(Files(), QStringList{"data_v2.sqlite"});
  auto db = OpenSettingsDatabase(Path());
  ASSERT_TRUE(db);
  for (const char* table : {"systems", "vehicles", "vehicle_config", "measurements", "measurement_data"}) {
    EXPECT_EQ(Count(*db, QStringLiteral("SELECT count(*) AS n FROM sqlite_master WHERE type = 'table' AND name = '%1'")
                             .arg(QLatin1String(table))),
              1)
        << table;
  }
  EXPECT_GE(Count(*db, QStringLiteral("SELECT count(*) AS n FROM systems")), 1);
  EXPECT_GE(Count(*db, QStringLiteral("SELECT count(*) AS n FROM vehicles")), 1);
  // Names are unique: the system manager takes code 19 as a duplicate name.
  EXPECT_FALSE(db->ExecuteSQL(QStringLiteral("INSERT INTO systems (name) SELECT name FROM systems LIMIT 1")));
  EXPECT_EQ(db->ErrorCode(), SQLiteConnection::kConstraintViolation);
}

TEST_F(SettingsDatabase, OpenedWithForeignKeysOutsideATransaction) {
  ASSERT_TRUE(CreateSettingsDatabase(Path(), database_schema(), database_defaultdata()));
  auto db = OpenSettingsDatabase(Path());
  ASSERT_TRUE(db);
  EXPECT_FALSE(db->InTransaction());
  auto pragma = db->Prepare(QStringLiteral("PRAGMA foreign_keys"));
  ASSERT_TRUE(pragma && pragma->Step());
  EXPECT_EQ(pragma->IntegerColumn(QStringLiteral("foreign_keys")), 1);
}

TEST_F(SettingsDatabase, AFailedBuildLeavesNothingBehind) {
  const QByteArray broken("CREATE TABLE half_made (id INTEGER); INSERT INTO no_such_table VALUES (1);");
  const std::pair<QByteArray, QByteArray> scripts[] = {
      {database_schema(), broken},  // the default data fails after the schema ran
      {broken, database_defaultdata()},
      {database_schema(), database_schema()},  // tables that exist already
  };
  for (const auto& [schema, data] : scripts) {
    EXPECT_FALSE(CreateSettingsDatabase(Path(), schema, data));
    EXPECT_TRUE(Files().isEmpty()) << Files().join(' ').toStdString();
    EXPECT_FALSE(OpenSettingsDatabase(Path()));
    EXPECT_TRUE(Files().isEmpty()) << "opening must not create the file";
  }
}

TEST_F(SettingsDatabase, AFileThatIsNoDatabaseDoesNotOpen) {
  QFile file(Path());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QByteArray(4096, 'x'));
  file.close();
  EXPECT_FALSE(OpenSettingsDatabase(Path()));
}

TEST_F(SettingsDatabase, AStaleTemporaryFromAnEarlierRunIsReplaced) {
  QFile stale(Path() + QStringLiteral(".new"));
  ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  stale.write("left over");
  stale.close();
  ASSERT_TRUE(CreateSettingsDatabase(Path(), database_schema(), database_defaultdata()));
  EXPECT_EQ(Files(), QStringList{"data_v2.sqlite"});
}

// As an instance of the program opens its database at start-up.
std::unique_ptr<SQLiteConnection> BuildAndOpen(const QString& path) {
  if (SettingsDatabaseIsEmpty(path) && !CreateSettingsDatabase(path, database_schema(), database_defaultdata())) {
    return nullptr;
  }
  return OpenSettingsDatabase(path);
}

// Two instances started together on a first start: each finds no database
// (or the empty file of a copy that never got its contents) and builds one.
// Both open the one that ends up in place, whole, and nothing is left beside
// it.
TEST_F(SettingsDatabase, TwoBuildsAtOnceBothOpenOneWholeDatabase) {
  for (int round = 0; round < 60; ++round) {
    const QString path = QDir(folder.path()).filePath(QStringLiteral("%1/data_v2.sqlite").arg(round));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    const bool emptyFile = round % 2 == 1;
    if (emptyFile) {
      ASSERT_TRUE(QFile(path).open(QIODevice::WriteOnly));
    }
    std::unique_ptr<SQLiteConnection> opened[2];
    std::latch start(2);
    auto instance = [&](int i) {
      start.arrive_and_wait();
      opened[i] = BuildAndOpen(path);
    };
    std::thread other(instance, 1);
    instance(0);
    other.join();

    ASSERT_TRUE(opened[0] && opened[1]) << "round " << round << (emptyFile ? ", over an empty file" : "");
    for (auto& db : opened) EXPECT_EQ(Count(*db, QStringLiteral("SELECT count(*) AS n FROM systems")), 1);
    // One database, not two copies: what one writes the other reads.
    ASSERT_TRUE(opened[0]->ExecuteSQL(QStringLiteral("INSERT INTO vehicles (name, icon) VALUES ('Marker', '')")));
    EXPECT_EQ(Count(*opened[1], QStringLiteral("SELECT count(*) AS n FROM vehicles WHERE name = 'Marker'")), 1);
    EXPECT_EQ(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList{"data_v2.sqlite"})
        << "round " << round;
  }
}

// A database that another instance put in place while this one was building
// is kept; this build is dropped.
TEST_F(SettingsDatabase, ADatabaseAlreadyInPlaceIsKept) {
  {
    auto other = BuildAndOpen(Path());
    ASSERT_TRUE(other);
    ASSERT_TRUE(other->ExecuteSQL(QStringLiteral("INSERT INTO vehicles (name, icon) VALUES ('Marker', '')")));
  }
  EXPECT_TRUE(CreateSettingsDatabase(Path(), database_schema(), database_defaultdata()));
  EXPECT_EQ(Files(), QStringList{"data_v2.sqlite"});
  auto db = OpenSettingsDatabase(Path());
  ASSERT_TRUE(db);
  EXPECT_EQ(Count(*db, QStringLiteral("SELECT count(*) AS n FROM vehicles WHERE name = 'Marker'")), 1);
}

}  // namespace
