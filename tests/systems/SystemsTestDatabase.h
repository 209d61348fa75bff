/*
 * Gives each test a fresh SQLite database in its own temporary folder. SetUp turns foreign keys on
 * and applies the resource schema script. Default data loads only when a test calls
 * LoadDefaultData.
 */
#pragma once

#include "platform/SQLiteConnection.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A settings database in a temporary folder, made by the project's own
// schema script (and, on request, its default data).
class SystemsTestDatabase : public ::testing::Test {
 protected:
  static QByteArray ResourceScript(const char* name) {
    QFile file(QStringLiteral(ALIGNORA_RESOURCES "/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
  }

  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(db.Open(dir.filePath("data_v2.sqlite"), true));
    ASSERT_TRUE(db.ExecuteSQL("PRAGMA FOREIGN_KEYS = ON;"));
    ASSERT_TRUE(db.ExecuteSQL(QString::fromUtf8(ResourceScript("database_schema.sql")))) << db.ErrorMessage().toStdString();
  }

  void LoadDefaultData() {
    ASSERT_TRUE(db.ExecuteSQL(QString::fromUtf8(ResourceScript("database_defaultdata.sql"))))
        << db.ErrorMessage().toStdString();
  }

  // The query must name its count n. A failed prepare or an empty result gives -1.
  std::int64_t Count(const QString& sql) {
    auto q = db.Prepare(sql);
    if (!q || !q->Step()) return -1;
    return q->IntegerColumn("n");
  }

  QTemporaryDir dir;
  SQLiteConnection db;
};
