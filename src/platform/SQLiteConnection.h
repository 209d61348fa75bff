#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

class SQLiteConnection;

// A prepared statement. Parameters are numbered from 1 as in SQLite; columns
// of the current row are read by name.
class SQLiteStatement {
 public:
  ~SQLiteStatement();
  SQLiteStatement(const SQLiteStatement&) = delete;
  SQLiteStatement& operator=(const SQLiteStatement&) = delete;

  bool BindInteger(int index, std::int64_t value);
  bool BindDouble(int index, double value);
  bool BindText(int index, const QString& value);
  bool BindNull(int index);

  // Advances to the next row: true while a row is there. False at the end or on
  // an error; ResultCode tells which (SQLITE_DONE at the end).
  bool Step();
  // Runs a statement that returns no rows; true when it completed.
  bool Execute();
  // Back to before the first row; bindings stay.
  void Reset();

  int ResultCode() const { return lastResult_; }

  bool HasColumn(const QString& name) const;
  bool IsNull(const QString& name) const;
  std::int64_t IntegerColumn(const QString& name) const;
  double DoubleColumn(const QString& name) const;
  QString TextColumn(const QString& name) const;

 private:
  friend class SQLiteConnection;
  SQLiteStatement(SQLiteConnection& db, sqlite3_stmt* statement);
  std::optional<int> ColumnIndex(const QString& name) const;

  SQLiteConnection& db_;
  sqlite3_stmt* statement_;
  int lastResult_ = 0;
  std::unordered_map<std::string, int> columns_;
};

// One SQLite database file. Not copyable; closes itself when destroyed.
class SQLiteConnection {
 public:
  SQLiteConnection() = default;
  ~SQLiteConnection();
  SQLiteConnection(const SQLiteConnection&) = delete;
  SQLiteConnection& operator=(const SQLiteConnection&) = delete;

  // Opens an existing file, or creates it when create is true.
  bool Open(const QString& path, bool create);
  void Close();
  bool IsOpen() const { return db_ != nullptr; }
  QString Path() const { return path_; }

  // Runs one or more statements (a whole script) without results.
  bool ExecuteSQL(const QString& sql);
  // Nothing when the text does not compile; ErrorCode tells why.
  std::unique_ptr<SQLiteStatement> Prepare(const QString& sql);

  bool Begin();
  bool Commit();
  bool Rollback();
  bool InTransaction() const;

  std::int64_t LastRowID() const;
  int Changes() const;

  // Of the last failed call: SQLite's primary code (19 for a constraint
  // violation), its extended code (2067 for UNIQUE) and its text.
  int ErrorCode() const { return errorCode_; }
  int ExtendedErrorCode() const { return extendedErrorCode_; }
  QString ErrorMessage() const { return errorMessage_; }

  static constexpr int kConstraintViolation = 19;

 private:
  friend class SQLiteStatement;
  bool Check(int result);
  void ClearError();

  sqlite3* db_ = nullptr;
  QString path_;
  int errorCode_ = 0;
  int extendedErrorCode_ = 0;
  QString errorMessage_;
};

// Rolls the transaction back unless Commit was called: every multi-statement
// change runs in one of these, so a failure in the middle keeps the old rows.
class SQLiteTransaction {
 public:
  explicit SQLiteTransaction(SQLiteConnection& db) : db_(db), active_(db.Begin()) {}
  ~SQLiteTransaction() {
    if (active_) db_.Rollback();
  }
  SQLiteTransaction(const SQLiteTransaction&) = delete;
  SQLiteTransaction& operator=(const SQLiteTransaction&) = delete;

  bool Active() const { return active_; }
  // A commit that fails (the file is locked by another reader, say) leaves
  // SQLite inside the transaction: roll back, or every later change on the
  // connection would fail and its reads would see the uncommitted rows.
  bool Commit() {
    if (!active_) return false;
    active_ = false;
    if (db_.Commit()) return true;
    db_.Rollback();
    return false;
  }

 private:
  SQLiteConnection& db_;
  bool active_;
};
