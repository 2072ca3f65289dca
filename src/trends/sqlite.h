#pragma once

// A thin hold on SQLite for the store's own use: every failure becomes a SqliteError carrying SQLite's
// primary result code, which the store sorts into locked, unwritable and damaged files. Nothing here is
// part of the store's interface, and nothing of it leaves the store.
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace velk::trends::sql {

class SqliteError : public std::runtime_error {
 public:
  SqliteError(int code, const std::string& what) : std::runtime_error(what), code_(code) {}
  // The primary result code (SQLITE_BUSY, SQLITE_NOTADB...), the extended bits stripped.
  int code() const { return code_; }

 private:
  int code_;
};

class Database {
 public:
  enum class Mode { create, write, read };
  Database() = default;
  Database(const std::filesystem::path& file, Mode mode);
  ~Database();
  Database(Database&& other) noexcept : db_(other.db_) { other.db_ = nullptr; }
  Database& operator=(Database&& other) noexcept;
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  bool is_open() const { return db_ != nullptr; }
  sqlite3* handle() const { return db_; }
  void close();

  void execute(std::string_view sql);
  // The first column of the first row, as text; empty when there is no row.
  std::string text_of(std::string_view sql);
  std::int64_t integer_of(std::string_view sql);
  void busy_timeout(int milliseconds);
  // Fails with the connection's last error, `doing` in front.
  [[noreturn]] void fail(int code, std::string_view doing) const;

 private:
  sqlite3* db_ = nullptr;
};

class Statement {
 public:
  Statement() = default;
  Statement(const Database& db, std::string_view sql);
  ~Statement();
  Statement(Statement&& other) noexcept : db_(other.db_), stmt_(other.stmt_) { other.stmt_ = nullptr; }
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool is_ready() const { return stmt_ != nullptr; }
  Statement& bind(int index, std::int64_t value);
  Statement& bind(int index, double value);
  Statement& bind(int index, std::string_view value);
  // Steps once: true when a row is there to read.
  bool step();
  // Steps to the end, for statements that give no rows.
  void run();
  void reset();

  std::int64_t integer(int column) const;
  double real(int column) const;
  std::string text(int column) const;
  bool is_real(int column) const;

 private:
  const Database* db_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace velk::trends::sql
