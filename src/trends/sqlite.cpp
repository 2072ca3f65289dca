/*
 * Wraps SQLite's C interface in two owning classes, a connection and a prepared statement, and
 * turns error codes into exceptions. A statement keeps a pointer to its database for reporting
 * errors, so the database object must stay in place and outlive it. Use runs from binding values
 * through stepping and reading columns to a reset before the next round.
 */
#include "trends/sqlite.h"

#include <sqlite3.h>

#include "platform/files.h"

namespace velk::trends::sql {

Database::Database(const std::filesystem::path& file, Mode mode) {
  // One connection serves one thread at a time: SQLite's own locks per call are not needed.
  int flags = SQLITE_OPEN_NOMUTEX;
  switch (mode) {
    // Only this mode makes a missing file; the other two fail on it.
    case Mode::create:
      flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
      break;
    case Mode::write:
      flags |= SQLITE_OPEN_READWRITE;
      break;
    case Mode::read:
      flags |= SQLITE_OPEN_READONLY;
      break;
  }
  const int code = sqlite3_open_v2(platform::path_to_utf8(file).c_str(), &db_, flags, nullptr);
  if (code != SQLITE_OK) {
    // A failed open usually still leaves a handle, which holds the message and must be closed. The
    // message is copied before that.
    const std::string message = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
    sqlite3_close(db_);
    db_ = nullptr;
    throw SqliteError(code & 0xff, "cannot open " + platform::path_to_utf8(file) + ": " + message);
  }
  sqlite3_extended_result_codes(db_, 1);
}

Database::~Database() {
  close();
}

Database& Database::operator=(Database&& other) noexcept {
  if (this != &other) {
    close();
    db_ = other.db_;
    // Leaves the source without a handle, so its destructor closes nothing.
    other.db_ = nullptr;
  }
  return *this;
}

void Database::close() {
  // Every statement is finalized by its owner before its database goes: close_v2 would otherwise keep
  // the file open behind our back.
  if (db_ != nullptr) sqlite3_close_v2(db_);
  db_ = nullptr;
}

// Never returns. The low byte is the primary result code: the extended code 266 becomes 10, a
// general I/O error.
void Database::fail(int code, std::string_view doing) const {
  const std::string message = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
  throw SqliteError(code & 0xff, std::string(doing) + ": " + message);
}

void Database::execute(std::string_view sql) {
  // sqlite3_exec needs a terminated string, which a view does not promise.
  const std::string text(sql);
  const int code = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, nullptr);
  if (code != SQLITE_OK) fail(code, text);
}

// Reads the first column of the first row; no row and NULL both give an empty string.
std::string Database::text_of(std::string_view sql) {
  Statement statement(*this, sql);
  return statement.step() ? statement.text(0) : std::string();
}

std::int64_t Database::integer_of(std::string_view sql) {
  Statement statement(*this, sql);
  return statement.step() ? statement.integer(0) : 0;
}

void Database::busy_timeout(int milliseconds) {
  sqlite3_busy_timeout(db_, milliseconds);
}

Statement::Statement(const Database& db, std::string_view sql) : db_(&db) {
  // The length is passed, so the view needs no terminator. Only the first statement in `sql` is
  // compiled; anything after it is ignored.
  const int code = sqlite3_prepare_v3(db.handle(), sql.data(), static_cast<int>(sql.size()),
                                      SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
  if (code != SQLITE_OK) db.fail(code, sql);
}

Statement::~Statement() {
  sqlite3_finalize(stmt_);
}

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    sqlite3_finalize(stmt_);
    db_ = other.db_;
    stmt_ = other.stmt_;
    // Finalizing null does nothing, so the moved-from statement can be destroyed.
    other.stmt_ = nullptr;
  }
  return *this;
}

// Parameters count from 1, whereas result columns count from 0. Returning the statement lets calls
// be chained.
Statement& Statement::bind(int index, std::int64_t value) {
  const int code = sqlite3_bind_int64(stmt_, index, value);
  if (code != SQLITE_OK) db_->fail(code, "bind");
  return *this;
}

Statement& Statement::bind(int index, double value) {
  const int code = sqlite3_bind_double(stmt_, index, value);
  if (code != SQLITE_OK) db_->fail(code, "bind");
  return *this;
}

Statement& Statement::bind(int index, std::string_view value) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so the caller's text may go before the
  // statement runs.
  const int code =
      sqlite3_bind_text64(stmt_, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  if (code != SQLITE_OK) db_->fail(code, "bind");
  return *this;
}

bool Statement::step() {
  const int code = sqlite3_step(stmt_);
  if (code == SQLITE_ROW) return true;
  if (code == SQLITE_DONE) return false;
  // The statement must be reset before its next use either way.
  sqlite3_reset(stmt_);
  // The error carries the statement's own SQL; fail() throws, so no return value is needed here.
  db_->fail(code, sqlite3_sql(stmt_));
}

void Statement::run() {
  // Rows are discarded. If a step throws, it has already reset the statement.
  while (step()) {
  }
  reset();
}

void Statement::reset() {
  // Bindings stay: every use binds all it needs again.
  sqlite3_reset(stmt_);
}

std::int64_t Statement::integer(int column) const {
  return sqlite3_column_int64(stmt_, column);
}

double Statement::real(int column) const {
  return sqlite3_column_double(stmt_, column);
}

std::string Statement::text(int column) const {
  // The text must be fetched before its length, since the fetch may convert the value and the
  // count must fit the converted bytes.
  const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  if (bytes == nullptr) return {};
  return std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
}

// Ask before reading the column as another type: SQLite leaves the reported type undefined after a
// conversion.
bool Statement::is_real(int column) const {
  return sqlite3_column_type(stmt_, column) == SQLITE_FLOAT;
}

}  // namespace velk::trends::sql
