/*
 * Wraps the SQLite C API in a connection class and a prepared-statement class that use QString.
 * The connection owns the database handle and the error of the last failed call. Statements keep a
 * reference to their connection and send every bind and step result through its Check, so a
 * statement must not outlive the connection. The usual order is Open, then ExecuteSQL or Prepare;
 * then bind, call Step once per row and read columns by case-insensitive name.
 */
#include "platform/SQLiteConnection.h"

#include <sqlite3.h>

SQLiteStatement::SQLiteStatement(SQLiteConnection& db, sqlite3_stmt* statement)
    : db_(db), statement_(statement) {
  // Names are lower-cased so lookup ignores case, and emplace keeps the first of any duplicates:
  // for SELECT a.ID, b.id the name "id" maps to column 0.
  const int count = sqlite3_column_count(statement_);
  for (int i = 0; i < count; ++i) {
    const char* name = sqlite3_column_name(statement_, i);
    if (name) columns_.emplace(QString::fromUtf8(name).toLower().toStdString(), i);
  }
}

SQLiteStatement::~SQLiteStatement() { sqlite3_finalize(statement_); }

bool SQLiteStatement::BindInteger(int index, std::int64_t value) {
  return db_.Check(sqlite3_bind_int64(statement_, index, value));
}

bool SQLiteStatement::BindDouble(int index, double value) {
  return db_.Check(sqlite3_bind_double(statement_, index, value));
}

bool SQLiteStatement::BindText(int index, const QString& value) {
  const QByteArray utf8 = value.toUtf8();
  // SQLITE_TRANSIENT makes SQLite copy the bytes, which it must because utf8 is destroyed when
  // this method returns.
  return db_.Check(sqlite3_bind_text(statement_, index, utf8.constData(), static_cast<int>(utf8.size()),
                                     SQLITE_TRANSIENT));
}

bool SQLiteStatement::BindNull(int index) { return db_.Check(sqlite3_bind_null(statement_, index)); }

bool SQLiteStatement::Step() {
  lastResult_ = sqlite3_step(statement_);
  if (lastResult_ == SQLITE_ROW) return true;
  // SQLITE_DONE is not an error, and any other code is recorded on the connection; ResultCode
  // still tells the caller which case it was.
  if (lastResult_ != SQLITE_DONE) db_.Check(lastResult_);
  return false;
}

bool SQLiteStatement::Execute() {
  while (Step()) {
  }
  // A statement that yields rows is stepped to its end; the result is true only when it finished
  // with SQLITE_DONE.
  return lastResult_ == SQLITE_DONE;
}

void SQLiteStatement::Reset() {
  sqlite3_reset(statement_);
  // With the result zeroed, the column readers return defaults until the next Step lands on a row.
  lastResult_ = 0;
}

std::optional<int> SQLiteStatement::ColumnIndex(const QString& name) const {
  auto it = columns_.find(name.toLower().toStdString());
  if (it == columns_.end()) return std::nullopt;
  return it->second;
}

bool SQLiteStatement::HasColumn(const QString& name) const { return ColumnIndex(name).has_value(); }

bool SQLiteStatement::IsNull(const QString& name) const {
  const auto index = ColumnIndex(name);
  // Also true for an unknown column or when no row is current, the same cases in which the readers
  // below return 0 or empty.
  return !index || lastResult_ != SQLITE_ROW || sqlite3_column_type(statement_, *index) == SQLITE_NULL;
}

std::int64_t SQLiteStatement::IntegerColumn(const QString& name) const {
  const auto index = ColumnIndex(name);
  if (!index || lastResult_ != SQLITE_ROW) return 0;
  return sqlite3_column_int64(statement_, *index);
}

double SQLiteStatement::DoubleColumn(const QString& name) const {
  const auto index = ColumnIndex(name);
  if (!index || lastResult_ != SQLITE_ROW) return 0.0;
  return sqlite3_column_double(statement_, *index);
}

QString SQLiteStatement::TextColumn(const QString& name) const {
  const auto index = ColumnIndex(name);
  if (!index || lastResult_ != SQLITE_ROW) return {};
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, *index));
  // The byte count is read after the text, so it counts the bytes of the converted UTF-8 text.
  const int size = sqlite3_column_bytes(statement_, *index);
  return text ? QString::fromUtf8(text, size) : QString();
}

SQLiteConnection::~SQLiteConnection() { Close(); }

bool SQLiteConnection::Open(const QString& path, bool create) {
  Close();
  ClearError();
  const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
  sqlite3* handle = nullptr;
  const int result = sqlite3_open_v2(path.toUtf8().constData(), &handle, flags, nullptr);
  if (result != SQLITE_OK) {
    errorCode_ = result;
    // SQLite may hand back a handle even when the open fails; it carries the detailed message and
    // is then closed. A null handle falls back to the generic text for the code.
    extendedErrorCode_ = handle ? sqlite3_extended_errcode(handle) : result;
    errorMessage_ = QString::fromUtf8(handle ? sqlite3_errmsg(handle) : sqlite3_errstr(result));
    sqlite3_close(handle);
    return false;
  }
  // Extended codes are off in return values; Check fetches the extended code separately.
  sqlite3_extended_result_codes(handle, 0);
  db_ = handle;
  path_ = path;
  return true;
}

void SQLiteConnection::Close() {
  if (!db_) return;
  // sqlite3_close_v2 keeps the handle alive until any statements still prepared on it are
  // finalized.
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

void SQLiteConnection::ClearError() {
  errorCode_ = 0;
  extendedErrorCode_ = 0;
  errorMessage_.clear();
}

bool SQLiteConnection::Check(int result) {
  if (result == SQLITE_OK || result == SQLITE_DONE || result == SQLITE_ROW) return true;
  // The low byte is the primary code, so an extended 2067 gives 19, kConstraintViolation.
  errorCode_ = result & 0xFF;
  extendedErrorCode_ = db_ ? sqlite3_extended_errcode(db_) : result;
  errorMessage_ = QString::fromUtf8(db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(result));
  return false;
}

bool SQLiteConnection::ExecuteSQL(const QString& sql) {
  ClearError();
  if (!db_) {
    errorCode_ = extendedErrorCode_ = SQLITE_MISUSE;
    errorMessage_ = QStringLiteral("database is not open");
    return false;
  }
  // sqlite3_exec runs the statements of the script in turn and stops at the first one that fails.
  return Check(sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, nullptr));
}

std::unique_ptr<SQLiteStatement> SQLiteConnection::Prepare(const QString& sql) {
  ClearError();
  if (!db_) {
    errorCode_ = extendedErrorCode_ = SQLITE_MISUSE;
    errorMessage_ = QStringLiteral("database is not open");
    return nullptr;
  }
  sqlite3_stmt* statement = nullptr;
  const QByteArray utf8 = sql.toUtf8();
  // Text that holds no statement, such as an empty string or only a comment, compiles to a null
  // statement; the result is then nullptr with ErrorCode left at 0.
  if (!Check(sqlite3_prepare_v2(db_, utf8.constData(), static_cast<int>(utf8.size()), &statement, nullptr)) ||
      !statement) {
    sqlite3_finalize(statement);
    return nullptr;
  }
  return std::unique_ptr<SQLiteStatement>(new SQLiteStatement(*this, statement));
}

bool SQLiteConnection::Begin() { return ExecuteSQL(QStringLiteral("BEGIN TRANSACTION;")); }
bool SQLiteConnection::Commit() { return ExecuteSQL(QStringLiteral("COMMIT;")); }

bool SQLiteConnection::Rollback() {
  // With no open transaction there is nothing to undo, and that counts as success.
  if (!InTransaction()) return true;
  // Keep the error that made the caller roll back.
  const int code = errorCode_, extended = extendedErrorCode_;
  const QString message = errorMessage_;
  if (!ExecuteSQL(QStringLiteral("ROLLBACK;"))) return false;
  errorCode_ = code;
  extendedErrorCode_ = extended;
  errorMessage_ = message;
  return true;
}

bool SQLiteConnection::InTransaction() const { return db_ && sqlite3_get_autocommit(db_) == 0; }

std::int64_t SQLiteConnection::LastRowID() const { return db_ ? sqlite3_last_insert_rowid(db_) : 0; }

int SQLiteConnection::Changes() const { return db_ ? sqlite3_changes(db_) : 0; }
