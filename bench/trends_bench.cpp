// The trend store. Recording: polls of a burst of state records of every type that reports state,
// queued to the recorder and written on its thread, against SQLite inserting the very rows the recorder
// writes (series, time, value) with one prepared statement into the same table, in transactions of the
// same size. Both sides count the CPU time of the whole process, the recorder's thread included. The
// store's file size per value is a counter of both. Reading: one series of a week at 2-second polls, as
// a chart asks for it, against stepping through the same rows with SQLite alone.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/config_generator.h"
#include "core/parser/config_document.h"
#include "core/state/parse_state.h"
#include "trends/recorder.h"
#include "trends/store.h"

namespace velk::bench {
namespace {

namespace fs = std::filesystem;
using trends::Millis;

constexpr std::size_t RECORDS_PER_POLL = 1000;
constexpr int POLLS = 20;
constexpr Millis POLL_PERIOD = 2000;
constexpr Millis START = 1797328800000;  // 2026-12-15T10:00:00Z
// A week at one value each 2 seconds.
constexpr Millis WEEK = 7LL * 24 * 60 * 60 * 1000;
constexpr std::int64_t WEEK_POINTS = WEEK / POLL_PERIOD;

fs::path temporary_file(const std::string& name) {
  std::random_device random;
  return fs::temp_directory_path() / ("velk-trends-bench-" + std::to_string(random()) + "-" + name);
}

void remove_store(const fs::path& file) {
  for (const char* companion : {"", "-wal", "-shm"}) fs::remove(file.string() + companion);
}

// The decoded records of one poll of a burst of every type.
const std::vector<state::ObjectState>& poll_records() {
  static const std::vector<state::ObjectState> records = [] {
    const StateBurst burst = generate_state_burst(RECORDS_PER_POLL);
    const Json config = parser::config_dict_from_text(burst.config_text).document;
    const state::StateIndex index(config);
    std::vector<state::ObjectState> decoded;
    for (const std::string& line : burst.lines) {
      if (auto state = state::parse_state(index, line)) decoded.push_back(std::move(*state));
    }
    return decoded;
  }();
  return records;
}

// The rows the store writes for POLLS polls: series numbered in the order they first come.
struct Row {
  std::int64_t series;
  Millis time;
  trends::Value value;
};

const std::vector<Row>& poll_rows() {
  static const std::vector<Row> rows = [] {
    std::vector<Row> made;
    std::unordered_map<std::string, std::int64_t> ids;
    for (int poll = 0; poll < POLLS; ++poll) {
      for (const state::ObjectState& record : poll_records()) {
        trends::for_each_field(record.record, [&](std::string_view field, const trends::Value& value) {
          const std::string key = std::to_string(record.object_id) + "/" + std::string(field);
          const auto id = ids.emplace(key, static_cast<std::int64_t>(ids.size()) + 1).first->second;
          made.push_back({id, START + poll * POLL_PERIOD, value});
        });
      }
    }
    return made;
  }();
  return rows;
}

std::int64_t file_size_after_close(const fs::path& file) {
  return static_cast<std::int64_t>(fs::file_size(file));
}

void velk_record(benchmark::State& state) {
  poll_rows();
  const fs::path file = temporary_file("record.sqlite");
  std::int64_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    remove_store(file);
    std::vector<Json> copies;
    copies.reserve(poll_records().size() * POLLS);
    for (int poll = 0; poll < POLLS; ++poll) {
      for (const state::ObjectState& record : poll_records()) copies.push_back(record.record);
    }
    auto recorder = std::make_unique<trends::Recorder>(file);
    recorder->file();  // opened
    state.ResumeTiming();

    std::size_t next = 0;
    for (int poll = 0; poll < POLLS; ++poll) {
      for (const state::ObjectState& record : poll_records())
        recorder->record("BENCH", record.object_id, std::move(copies[next++]), START + poll * POLL_PERIOD);
    }
    recorder->flush();

    state.PauseTiming();
    if (recorder->take_notice()) state.SkipWithError("the recorder gave a notice");
    recorder.reset();
    bytes = file_size_after_close(file);
    state.ResumeTiming();
  }
  remove_store(file);
  const auto values = static_cast<double>(poll_rows().size());
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(values));
  state.counters["values"] = values;
  state.counters["bytes_per_value"] = static_cast<double>(bytes) / values;
}

void check(int code, const char* what, benchmark::State& state) {
  if (code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW) state.SkipWithError(what);
}

void sqlite_record(benchmark::State& state) {
  const std::vector<Row>& rows = poll_rows();
  const fs::path file = temporary_file("raw.sqlite");
  // Rows per transaction: as many as the recorder's full batch of records gives.
  const std::size_t rows_per_transaction = rows.size() / POLLS * 2;
  std::int64_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    remove_store(file);
    trends::TrendStore::for_recording(file);  // the same tables, WAL mode and all
    sqlite3* db = nullptr;
    check(sqlite3_open(file.string().c_str(), &db), "open", state);
    check(sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr), "synchronous", state);
    state.ResumeTiming();

    sqlite3_stmt* insert = nullptr;
    check(sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO sample(series, time, value) VALUES(?1, ?2, ?3)", -1,
                             &insert, nullptr),
          "prepare", state);
    for (std::size_t start = 0; start < rows.size(); start += rows_per_transaction) {
      sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
      for (std::size_t i = start; i < std::min(rows.size(), start + rows_per_transaction); ++i) {
        const Row& row = rows[i];
        sqlite3_bind_int64(insert, 1, row.series);
        sqlite3_bind_int64(insert, 2, row.time);
        if (row.value.kind == trends::Value::Kind::real) {
          sqlite3_bind_double(insert, 3, row.value.real);
        } else {
          sqlite3_bind_int64(insert, 3, row.value.integer);
        }
        check(sqlite3_step(insert), "insert", state);
        sqlite3_reset(insert);
      }
      check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), "commit", state);
    }
    sqlite3_finalize(insert);

    state.PauseTiming();
    sqlite3_close(db);
    bytes = file_size_after_close(file);
    state.ResumeTiming();
  }
  remove_store(file);
  const auto values = static_cast<double>(rows.size());
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(values));
  state.counters["values"] = values;
  state.counters["bytes_per_value"] = static_cast<double>(bytes) / values;
}

// A store with three series of a week each, a boiler temperature between two others; made once, and
// removed when the program ends.
class WeekStore {
 public:
  WeekStore() : file_(temporary_file("week.sqlite")) {
    {
      trends::TrendStore store = trends::TrendStore::for_recording(file_);
      trends::Batch first;
      for (const char* field : {"ot.bt", "ot.dt", "ot.rwt"})
        first.records.push_back({START, "BENCH", 601, Json{{field, 45.5}}});
      store.write(first);
    }
    // The points themselves go in by hand: a week of them through the recorder would take longer than
    // every benchmark here.
    sqlite3* db = nullptr;
    sqlite3_open(file_.string().c_str(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO sample(series, time, value) VALUES(?1, ?2, ?3)", -1,
                       &insert, nullptr);
    for (std::int64_t series = 1; series <= 3; ++series) {
      for (std::int64_t i = 0; i < WEEK_POINTS; ++i) {
        sqlite3_bind_int64(insert, 1, series);
        sqlite3_bind_int64(insert, 2, START + i * POLL_PERIOD);
        sqlite3_bind_double(insert, 3, 40.0 + static_cast<double>(i % 512) / 256.0);
        sqlite3_step(insert);
        sqlite3_reset(insert);
      }
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  ~WeekStore() { remove_store(file_); }
  WeekStore(const WeekStore&) = delete;
  WeekStore& operator=(const WeekStore&) = delete;
  const fs::path& file() const { return file_; }

 private:
  fs::path file_;
};

const fs::path& week_store() {
  static const WeekStore store;
  return store.file();
}

void velk_read_week(benchmark::State& state) {
  trends::TrendStore store = trends::TrendStore::for_reading(week_store());
  std::size_t points = 0;
  for (auto _ : state) {
    auto read = store.points({"BENCH", 601, "ot.dt"}, {START, START + WEEK});
    if (!read.ok()) state.SkipWithError(read.error.c_str());
    points = read.value.size();
    benchmark::DoNotOptimize(read);
  }
  state.counters["points"] = static_cast<double>(points);
}

void sqlite_read_week(benchmark::State& state) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(week_store().string().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  std::size_t points = 0;
  for (auto _ : state) {
    std::vector<std::pair<Millis, double>> read;
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(db, "SELECT time, value FROM sample WHERE series = 2 AND time BETWEEN ?1 AND ?2", -1,
                       &query, nullptr);
    sqlite3_bind_int64(query, 1, START);
    sqlite3_bind_int64(query, 2, START + WEEK);
    while (sqlite3_step(query) == SQLITE_ROW)
      read.emplace_back(sqlite3_column_int64(query, 0), sqlite3_column_double(query, 1));
    sqlite3_finalize(query);
    points = read.size();
    benchmark::DoNotOptimize(read);
  }
  sqlite3_close(db);
  state.counters["points"] = static_cast<double>(points);
}

BENCHMARK(velk_record)
    ->Name("record 20 polls of 1000 records/velk")
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK(sqlite_record)
    ->Name("record 20 polls of 1000 records/sqlite")
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK(velk_read_week)->Name("read a week of one series/velk")->Unit(benchmark::kMillisecond);
BENCHMARK(sqlite_read_week)->Name("read a week of one series/sqlite")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velk::bench
