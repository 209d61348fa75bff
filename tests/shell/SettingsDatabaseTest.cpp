#include "resources/ProjectResources.h"
#include "shell/SettingsDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <latch>
#include <string>
#include <thread>
#include <vector>

namespace {

std::int64_t Count(SQLiteConnection& db, const QString& sql) {
  auto statement = db.Prepare(sql);
  EXPECT_TRUE(statement && statement->Step()) << sql.toStdString();
  return statement ? statement->IntegerColumn(QStringLiteral("n")) : -1;
}

class SettingsDatabase : public ::testing::Test {
 protected:
  QString Path() const { return QDir(folder.path()).filePath(QStringLiteral("data_v2.sqlite")); }
  // Every file of the folder (the test's own without one), hidden ones too.
  QStringList Files(const QString& in = QString()) const {
    return QDir(in.isEmpty() ? folder.path() : in).entryList(QDir::Files | QDir::Hidden | QDir::System);
  }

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

// Instances started together on a first start (two, as a double click on
// the icon does, and four to stir the order more): each finds no database,
// or the empty file of a copy that never got its contents, and builds one.
// All open the one that ends up in place, whole, and nothing is left beside
// it.
TEST_F(SettingsDatabase, InstancesBuildingAtOnceAllOpenOneWholeDatabase) {
  for (int round = 0; round < 80; ++round) {
    const int instances = round % 4 < 2 ? 2 : 4;
    const bool emptyFile = round % 2 == 1;
    const std::string what = "round " + std::to_string(round) + ", " + std::to_string(instances) + " instances" +
                             (emptyFile ? ", over an empty file" : "");
    const QString path = QDir(folder.path()).filePath(QStringLiteral("%1/data_v2.sqlite").arg(round));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    if (emptyFile) {
      ASSERT_TRUE(QFile(path).open(QIODevice::WriteOnly));
    }
    std::vector<std::unique_ptr<SQLiteConnection>> opened(instances);
    std::latch start(instances);
    auto instance = [&](int i) {
      start.arrive_and_wait();
      opened[i] = BuildAndOpen(path);
    };
    std::vector<std::thread> others;
    for (int i = 1; i < instances; ++i) others.emplace_back(instance, i);
    instance(0);
    for (std::thread& other : others) other.join();

    for (const auto& db : opened) ASSERT_TRUE(db) << what;
    for (const auto& db : opened) EXPECT_EQ(Count(*db, QStringLiteral("SELECT count(*) AS n FROM systems")), 1);
    // One database, not copies: what one writes the others read.
    ASSERT_TRUE(opened[0]->ExecuteSQL(QStringLiteral("INSERT INTO vehicles (name, icon) VALUES ('Marker', '')")));
    for (int i = 1; i < instances; ++i) {
      EXPECT_EQ(Count(*opened[i], QStringLiteral("SELECT count(*) AS n FROM vehicles WHERE name = 'Marker'")), 1)
          << what;
    }
    EXPECT_EQ(Files(QFileInfo(path).path()), QStringList{"data_v2.sqlite"}) << what;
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
