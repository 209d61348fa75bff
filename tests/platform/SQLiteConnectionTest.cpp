/*
 * Tests SQLiteConnection on a real database file in a temporary folder. Each fixture test starts
 * from a systems table that holds one row named first. The tests cover value binding, reading
 * columns by name, constraint error codes, transaction rollback, multi-statement scripts and
 * failed opens. Prepare returns a statement and Step advances it before columns are read by name.
 * Error codes and messages are read back from the connection, not from the statement.
 */
#include "platform/SQLiteConnection.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class SQLiteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // The second argument lets Open create the file; the later test that passes false shows that a
    // missing file is then refused.
    ASSERT_TRUE(db.Open(dir.filePath("t.sqlite"), true));
    ASSERT_TRUE(db.ExecuteSQL(
        "CREATE TABLE systems (id INTEGER PRIMARY KEY, name TEXT UNIQUE NOT NULL, can_id INTEGER, factor REAL);"
        "INSERT INTO systems (name, can_id) VALUES ('first', 1);"));
  }

  std::int64_t Count() {
    auto q = db.Prepare("SELECT COUNT(*) AS n FROM systems");
    EXPECT_TRUE(q && q->Step());
    // A failed Prepare yields -1, so a broken query shows as a wrong count instead of a null
    // dereference.
    return q ? q->IntegerColumn("n") : -1;
  }

  QTemporaryDir dir;
  SQLiteConnection db;
};

TEST_F(SQLiteTest, BoundValuesRoundTripAndColumnsAreReadByName) {
  auto insert = db.Prepare("INSERT INTO systems (name, can_id, factor) VALUES (?1, ?2, ?3)");
  ASSERT_TRUE(insert);
  // The text holds a quote, a semicolon, a comment marker and a non-ASCII letter. It reads back
  // unchanged, which shows the value was bound as data rather than spliced into the SQL, and that
  // the text survives the encoding round trip.
  ASSERT_TRUE(insert->BindText(1, QStringLiteral("O'Neil; DROP TABLE systems; -- ü")));
  ASSERT_TRUE(insert->BindInteger(2, 300));
  ASSERT_TRUE(insert->BindDouble(3, 0.125));
  ASSERT_TRUE(insert->Execute());
  const auto id = db.LastRowID();

  auto q = db.Prepare("SELECT * FROM systems WHERE id = ?1");
  ASSERT_TRUE(q);
  q->BindInteger(1, id);
  ASSERT_TRUE(q->Step());
  EXPECT_EQ(q->TextColumn("name"), QStringLiteral("O'Neil; DROP TABLE systems; -- ü"));
  // Column names match without regard to case, so CAN_ID finds the can_id column.
  EXPECT_EQ(q->IntegerColumn("CAN_ID"), 300);
  EXPECT_DOUBLE_EQ(q->DoubleColumn("factor"), 0.125);
  EXPECT_FALSE(q->HasColumn("missing"));
  // An absent column reads as 0 instead of failing the call.
  EXPECT_EQ(q->IntegerColumn("missing"), 0);
  EXPECT_FALSE(q->Step());
  EXPECT_EQ(q->ResultCode(), 101);  // SQLITE_DONE
  EXPECT_EQ(Count(), 2);
}

TEST_F(SQLiteTest, UniqueViolationAnswersConstraintCode19) {
  auto insert = db.Prepare("INSERT INTO systems (name) VALUES (?1)");
  ASSERT_TRUE(insert);
  insert->BindText(1, QStringLiteral("first"));
  EXPECT_FALSE(insert->Execute());
  EXPECT_EQ(db.ErrorCode(), SQLiteConnection::kConstraintViolation);
  EXPECT_EQ(db.ExtendedErrorCode(), 2067);
  EXPECT_FALSE(db.ErrorMessage().isEmpty());
}

TEST_F(SQLiteTest, AFailedStatementInsideATransactionRollsEverythingBack) {
  {
    SQLiteTransaction transaction(db);
    ASSERT_TRUE(transaction.Active());
    ASSERT_TRUE(db.ExecuteSQL("INSERT INTO systems (name) VALUES ('second')"));
    ASSERT_FALSE(db.ExecuteSQL("INSERT INTO systems (name) VALUES ('first')"));
    EXPECT_EQ(db.ErrorCode(), 19);
  }
  // Leaving the block without Commit ends the transaction. The count of 1 below shows that the
  // successful 'second' insert was undone as well.
  EXPECT_FALSE(db.InTransaction());
  EXPECT_EQ(db.ErrorCode(), 19);  // the rollback keeps the cause
  EXPECT_EQ(Count(), 1);

  SQLiteTransaction transaction(db);
  ASSERT_TRUE(db.ExecuteSQL("INSERT INTO systems (name) VALUES ('second')"));
  ASSERT_TRUE(transaction.Commit());
  EXPECT_EQ(Count(), 2);
}

TEST_F(SQLiteTest, ScriptStopsAtItsFirstError) {
  // Only the first insert runs before the syntax error stops the script; the third statement never
  // runs.
  EXPECT_FALSE(db.ExecuteSQL("INSERT INTO systems (name) VALUES ('a'); SELEC nonsense; INSERT INTO systems (name) VALUES ('b');"));
  EXPECT_EQ(db.ErrorCode(), 1);
  EXPECT_FALSE(db.Prepare("SELECT FROM"));
  EXPECT_EQ(db.ErrorCode(), 1);
}

TEST(SQLiteConnection, OpeningAMissingFileWithoutCreateFails) {
  QTemporaryDir dir;
  SQLiteConnection db;
  EXPECT_FALSE(db.Open(dir.filePath("absent.sqlite"), false));
  EXPECT_FALSE(db.IsOpen());
  EXPECT_NE(db.ErrorCode(), 0);
  EXPECT_FALSE(db.ExecuteSQL("SELECT 1"));
  // A connection that failed to open hands out no statement at all.
  EXPECT_EQ(db.Prepare("SELECT 1"), nullptr);
}

TEST(SQLiteConnection, AFileThatIsNoDatabaseFailsOnFirstUse) {
  QTemporaryDir dir;
  QFile junk(dir.filePath("junk.sqlite"));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write(QByteArray(4096, 'x'));
  junk.close();
  SQLiteConnection db;
  ASSERT_TRUE(db.Open(junk.fileName(), false));  // SQLite reads lazily
  // Open succeeded, so the bad file is only detected when the first statement reads it.
  EXPECT_FALSE(db.ExecuteSQL("SELECT * FROM sqlite_master"));
  EXPECT_EQ(db.ErrorCode(), 26);  // SQLITE_NOTADB
}

}  // namespace
