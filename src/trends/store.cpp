#include "trends/store.h"

#include <sqlite3.h>

#include <algorithm>
#include <deque>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "platform/files.h"
#include "trends/sqlite.h"
#include "trends/time_text.h"

namespace velk::trends {
namespace {

using sql::Database;
using sql::SqliteError;
using sql::Statement;
namespace fs = std::filesystem;

// "VELK" in the file's header: a database of another program at the store's path is no trend store.
constexpr std::int64_t APPLICATION_ID = 0x56454C4B;
constexpr std::int64_t SCHEMA_VERSION = 1;

// A value costs its series id (1 or 2 bytes for the first few thousand series), its time (6 bytes for
// milliseconds of this century) and the value itself: nothing for 0 and 1, which most values are
// (flags), 1 to 4 bytes for the usual integers, 8 for a real. The value column has no type, so no
// affinity turns an integer into a real or back. Keyed by (series, time) without a rowid, a series over
// a span is one range of the table, and no second index doubles the size.
constexpr std::string_view SCHEMA = R"(
CREATE TABLE IF NOT EXISTS series(
  id INTEGER PRIMARY KEY,
  serial TEXT NOT NULL,
  object INTEGER NOT NULL,
  field TEXT NOT NULL,
  boolean INTEGER NOT NULL,
  UNIQUE(serial, object, field));
CREATE TABLE IF NOT EXISTS sample(
  series INTEGER NOT NULL,
  time INTEGER NOT NULL,
  value NOT NULL,
  PRIMARY KEY(series, time)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS event(
  time INTEGER NOT NULL,
  serial TEXT NOT NULL,
  kind TEXT NOT NULL,
  detail TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS event_by_time ON event(time);
CREATE TABLE IF NOT EXISTS object_name(
  serial TEXT NOT NULL,
  object INTEGER NOT NULL,
  name TEXT NOT NULL,
  PRIMARY KEY(serial, object)) WITHOUT ROWID;
)";

// The write-ahead log is cut back to this after a checkpoint, so that a burst of retention does not
// leave a log as large as what it deleted.
constexpr std::int64_t WAL_SIZE_LIMIT = 16 << 20;
constexpr Millis AGE_CHECK_PERIOD = 60'000;
// Pruning by size goes down to this share of the limit, so that it does not run again at every write.
constexpr double PRUNED_SHARE = 0.9;
// Series whose old values one retention transaction deletes: keeps the other writer's waits short.
constexpr std::size_t SERIES_PER_PRUNING = 64;

Notice::Reason reason_of(int code) {
  switch (code) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return Notice::Reason::locked;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
      return Notice::Reason::damaged;
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_AUTH:
      return Notice::Reason::unwritable;
    default:
      return Notice::Reason::failed;
  }
}

// The time in a file name: UTC to the millisecond, without the colons Windows refuses.
std::string file_time(Millis time) {
  std::string text = utc_text(time);
  std::replace(text.begin(), text.end(), ':', '-');
  return text;
}

fs::path with_suffix(const fs::path& file, std::string_view suffix) {
  fs::path named = file;
  named += platform::path_from_utf8(suffix);
  return named;
}

// The files SQLite keeps beside a database in WAL mode. A log left beside a new file of the same name
// would be read into it, so they move with their database.
constexpr std::string_view COMPANIONS[] = {"-wal", "-shm"};

bool rename_with_companions(const fs::path& from, const fs::path& to) {
  std::error_code error;
  fs::rename(from, to, error);
  if (error) return false;
  for (const std::string_view companion : COMPANIONS) {
    const fs::path beside = with_suffix(from, companion);
    if (fs::exists(beside, error)) fs::rename(beside, with_suffix(to, companion), error);
  }
  return true;
}

}  // namespace

std::string Notice::text() const {
  const std::string name = platform::path_to_utf8(file);
  std::string out;
  switch (reason) {
    case Reason::locked:
      out = "The trend store " + name + " is locked by another program (" + detail + ")";
      break;
    case Reason::unwritable:
      out = "The trend store " + name + " cannot be written (" + detail + ")";
      break;
    case Reason::damaged:
      out = "The trend store " + name + " is damaged (" + detail + ")";
      if (!kept_as.empty()) out += "; it is kept as " + platform::path_to_utf8(kept_as);
      break;
    case Reason::failed:
      return "Recording in the trend store " + name + " failed (" + detail +
             "); the values of that moment are lost.";
  }
  if (now_file.empty()) return out + "; values are not recorded until the program starts again.";
  return out + "; recording goes on in " + platform::path_to_utf8(now_file) + ".";
}

struct TrendStore::Impl {
  // The series of one object's records, in the order its records give their fields. Every record of an
  // object has the fields of the one before, so finding a record's series costs one comparison a field.
  struct ObjectSeries {
    std::vector<std::pair<std::string, std::int64_t>> fields;
  };

  fs::path file;
  StoreOptions options;
  bool for_recording = false;
  Database db;
  Statement insert_sample;
  Statement find_series;
  Statement add_series;
  Statement insert_event;
  Statement delete_names;
  Statement insert_name;
  std::unordered_map<std::string, std::unordered_map<std::int64_t, ObjectSeries>> known_series;
  std::deque<Notice> notices;
  std::optional<Millis> last_age_check;  // none before the first check
  bool told_failure = false;             // a write failed, and the notice of it is out

  void close() {
    insert_sample = {};
    find_series = {};
    add_series = {};
    insert_event = {};
    delete_names = {};
    insert_name = {};
    known_series.clear();
    db.close();
  }

  // Opens `path` as a store to write, with the checks that find a file not to write into. Fails with
  // SqliteError, or with a filesystem error for a folder that cannot be made.
  void open_recording(const fs::path& path) {
    close();
    file = path;
    if (path.has_parent_path()) {
      std::error_code error;
      fs::create_directories(path.parent_path(), error);
      if (error) throw SqliteError(SQLITE_CANTOPEN, "cannot create the folder: " + error.message());
    }
    db = Database(path, Database::Mode::create);
    db.busy_timeout(static_cast<int>(options.busy_timeout.count()));
    // Whether the file is one to write into is decided before anything in it changes, WAL mode
    // included: a file that is no database fails the first read with SQLITE_NOTADB, a locked one with
    // SQLITE_BUSY, and another program's database stays as it was. The header is read in one statement,
    // one snapshot: the tables of a store that another program is creating at this moment must not
    // show without their application id.
    Statement header(db,
                     "SELECT (SELECT count(*) FROM sqlite_schema), (SELECT application_id FROM "
                     "pragma_application_id), (SELECT user_version FROM pragma_user_version)");
    header.step();
    const bool has_tables = header.integer(0) > 0;
    const std::int64_t application_id = header.integer(1);
    const std::int64_t schema_version = header.integer(2);
    header = {};
    if (has_tables && application_id != APPLICATION_ID)
      throw SqliteError(SQLITE_NOTADB, "a database of another program");
    if (sqlite3_db_readonly(db.handle(), "main") == 1)
      throw SqliteError(SQLITE_READONLY, "the file is read-only");
    const std::string check = db.text_of("PRAGMA quick_check");
    if (check != "ok") throw SqliteError(SQLITE_CORRUPT, "integrity check: " + check);
    use_wal();
    db.execute("PRAGMA synchronous=NORMAL");
    db.execute("PRAGMA journal_size_limit=" + std::to_string(WAL_SIZE_LIMIT));
    if (!has_tables || schema_version != SCHEMA_VERSION) {
      db.execute("BEGIN IMMEDIATE");
      try {
        db.execute(SCHEMA);
        db.execute("PRAGMA application_id=" + std::to_string(APPLICATION_ID));
        db.execute("PRAGMA user_version=" + std::to_string(SCHEMA_VERSION));
        db.execute("COMMIT");
      } catch (...) {
        sqlite3_exec(db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
      }
    }
    insert_sample = Statement(db, "INSERT OR REPLACE INTO sample(series, time, value) VALUES(?1, ?2, ?3)");
    find_series = Statement(db, "SELECT id FROM series WHERE serial = ?1 AND object = ?2 AND field = ?3");
    add_series = Statement(db, "INSERT INTO series(serial, object, field, boolean) VALUES(?1, ?2, ?3, ?4)");
    insert_event = Statement(db, "INSERT INTO event(time, serial, kind, detail) VALUES(?1, ?2, ?3, ?4)");
    delete_names = Statement(db, "DELETE FROM object_name WHERE serial = ?1");
    insert_name =
        Statement(db, "INSERT OR REPLACE INTO object_name(serial, object, name) VALUES(?1, ?2, ?3)");
  }

  // Puts a file in WAL mode, which lets two programs write it. The switch needs the file to itself and
  // SQLite answers it "busy" at once rather than waiting, so it is tried again for the busy time-out:
  // two programs starting on a new store at the same moment must not take each other for a lock.
  void use_wal() {
    const auto deadline = std::chrono::steady_clock::now() + options.busy_timeout;
    for (;;) {
      try {
        if (db.text_of("PRAGMA journal_mode") == "wal" || db.text_of("PRAGMA journal_mode=WAL") == "wal")
          return;
        throw SqliteError(SQLITE_CANTOPEN, "the file cannot be shared between two programs (no WAL mode)");
      } catch (const SqliteError& e) {
        if (e.code() != SQLITE_BUSY || std::chrono::steady_clock::now() >= deadline) throw;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  // Opens `path` for recording, or the next file after it when it cannot be used; leaves the store
  // closed when no file can be used. Every file set aside gives a notice.
  void open_with_fallback(const fs::path& path) {
    try {
      open_recording(path);
    } catch (const SqliteError& e) {
      set_aside(reason_of(e.code()), e.what());
    }
  }

  // Leaves the file in use for a new one, for `reason`.
  void set_aside(Notice::Reason reason, const std::string& detail) {
    const fs::path old = file;
    close();
    Notice notice{reason, old, {}, {}, detail};
    const Millis now = now_millis();
    std::vector<fs::path> next;
    if (reason == Notice::Reason::damaged &&
        rename_with_companions(old, with_suffix(old, ".damaged-" + file_time(now)))) {
      notice.kept_as = with_suffix(old, ".damaged-" + file_time(now));
      next.push_back(old);
    }
    // Beside it, named after the time; in the temporary folder when its own folder takes no file.
    fs::path stem = old.stem();
    stem += platform::path_from_utf8("-" + file_time(now));
    stem += old.extension();
    next.push_back(old.parent_path() / stem);
    std::error_code error;
    const fs::path temporary = fs::temp_directory_path(error);
    if (!error)
      next.push_back(temporary / platform::path_from_utf8("velk-utility-" + platform::path_to_utf8(stem)));
    for (const fs::path& candidate : next) {
      try {
        open_recording(candidate);
        notice.now_file = candidate;
        break;
      } catch (const SqliteError&) {
        close();
      }
    }
    notices.push_back(std::move(notice));
  }

  // The id of a series in the file, which is added when it is new.
  std::int64_t stored_series_id(std::string_view serial, std::int64_t object, std::string_view field,
                                bool boolean) {
    find_series.bind(1, serial).bind(2, object).bind(3, field);
    std::int64_t id = 0;
    if (find_series.step()) {
      id = find_series.integer(0);
      find_series.reset();
    } else {
      find_series.reset();
      add_series.bind(1, serial).bind(2, object).bind(3, field).bind(4, std::int64_t{boolean});
      add_series.run();
      id = sqlite3_last_insert_rowid(db.handle());
    }
    return id;
  }

  std::int64_t series_id(const StateRecord& record, ObjectSeries& known, std::size_t position,
                         std::string_view field, bool boolean) {
    if (position < known.fields.size() && known.fields[position].first == field)
      return known.fields[position].second;
    const std::int64_t id = stored_series_id(record.serial, record.object, field, boolean);
    // A transaction rolled back takes its new series with it, and write_batch() forgets the cache then.
    if (position < known.fields.size()) {
      known.fields[position] = {std::string(field), id};
    } else {
      known.fields.emplace_back(std::string(field), id);
    }
    return id;
  }

  void write_batch(const Batch& batch) {
    db.execute("BEGIN IMMEDIATE");
    try {
      for (const StateRecord& record : batch.records) {
        ObjectSeries& known = known_series[record.serial][record.object];
        std::size_t position = 0;
        for_each_field(record.record, [&](std::string_view field, const Value& value) {
          const std::int64_t id =
              series_id(record, known, position++, field, value.kind == Value::Kind::boolean);
          insert_sample.bind(1, id).bind(2, record.time);
          if (value.kind == Value::Kind::real) {
            insert_sample.bind(3, value.real);
          } else {
            insert_sample.bind(3, value.integer);
          }
          insert_sample.run();
        });
      }
      for (const Event& event : batch.events) {
        insert_event.bind(1, event.time).bind(2, event.serial).bind(3, event.kind).bind(4, event.detail);
        insert_event.run();
      }
      for (const ObjectNames& names : batch.names) {
        delete_names.bind(1, names.serial);
        delete_names.run();
        for (const ObjectName& name : names.names) {
          insert_name.bind(1, names.serial).bind(2, name.object).bind(3, name.name);
          insert_name.run();
        }
      }
      db.execute("COMMIT");
    } catch (...) {
      sqlite3_exec(db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
      known_series.clear();
      throw;
    }
  }

  std::int64_t used_bytes() {
    return (db.integer_of("PRAGMA page_count") - db.integer_of("PRAGMA freelist_count")) *
           db.integer_of("PRAGMA page_size");
  }

  std::vector<std::int64_t> series_ids_in_file() {
    std::vector<std::int64_t> ids;
    Statement all(db, "SELECT id FROM series ORDER BY id");
    while (all.step()) ids.push_back(all.integer(0));
    return ids;
  }

  // Deletes every value and event before `cut`, a few series per transaction.
  void delete_before(Millis cut) {
    const std::vector<std::int64_t> ids = series_ids_in_file();
    Statement drop(db, "DELETE FROM sample WHERE series = ?1 AND time < ?2");
    for (std::size_t start = 0; start < ids.size(); start += SERIES_PER_PRUNING) {
      db.execute("BEGIN IMMEDIATE");
      try {
        for (std::size_t i = start; i < std::min(ids.size(), start + SERIES_PER_PRUNING); ++i) {
          drop.bind(1, ids[i]).bind(2, cut);
          drop.run();
        }
        db.execute("COMMIT");
      } catch (...) {
        sqlite3_exec(db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
      }
    }
    Statement events(db, "DELETE FROM event WHERE time < ?1");
    events.bind(1, cut);
    events.run();
  }

  // The oldest and the newest time of any value, each found at the ends of every series' range.
  std::optional<std::pair<Millis, Millis>> time_range() {
    Statement first(db, "SELECT time FROM sample WHERE series = ?1 ORDER BY time LIMIT 1");
    Statement last(db, "SELECT time FROM sample WHERE series = ?1 ORDER BY time DESC LIMIT 1");
    std::optional<std::pair<Millis, Millis>> range;
    for (const std::int64_t id : series_ids_in_file()) {
      first.bind(1, id);
      if (first.step()) {
        last.bind(1, id);
        last.step();
        const Millis oldest = first.integer(0);
        const Millis newest = last.integer(0);
        last.reset();
        if (!range) range = std::pair{oldest, newest};
        range->first = std::min(range->first, oldest);
        range->second = std::max(range->second, newest);
      }
      first.reset();
    }
    return range;
  }

  void retain(Millis now, bool check_age) {
    if (check_age) {
      last_age_check = now;
      delete_before(now - options.retention.max_age);
    }
    std::int64_t used = used_bytes();
    if (used <= options.retention.max_bytes) return;
    const auto target =
        static_cast<std::int64_t>(static_cast<double>(options.retention.max_bytes) * PRUNED_SHARE);
    // The time that splits off the share of the values to drop, assuming they are spread evenly over
    // time; a few rounds make up for a spread that is not.
    for (int round = 0; round < 16 && used > target; ++round) {
      const auto range = time_range();
      if (!range) break;
      const double share = static_cast<double>(used - target) / static_cast<double>(used);
      const auto length = static_cast<double>(range->second - range->first);
      const Millis cut = range->first + std::max<Millis>(1, static_cast<Millis>(length * share));
      delete_before(cut);
      used = used_bytes();
    }
  }

  // Runs `work` on the file in use; a failure sets the file aside and runs it once more on the next.
  template <class Work>
  bool with_fallback(Work&& work) {
    for (int attempt = 0; attempt < 2 && db.is_open(); ++attempt) {
      try {
        work();
        told_failure = false;
        return true;
      } catch (const SqliteError& e) {
        const Notice::Reason reason = reason_of(e.code());
        if (reason == Notice::Reason::failed) {
          if (!told_failure) notices.push_back({reason, file, {}, file, e.what()});
          told_failure = true;
          return false;
        }
        set_aside(reason, e.what());
      } catch (const std::exception& e) {
        if (!told_failure) notices.push_back({Notice::Reason::failed, file, {}, file, e.what()});
        told_failure = true;
        return false;
      }
    }
    return false;
  }

  template <class T, class Work>
  Read<T> read(Work&& work) {
    Read<T> result;
    if (!db.is_open()) {
      if (for_recording) result.error = "the trend store is closed";
      return result;
    }
    try {
      result.value = work();
    } catch (const std::exception& e) {
      result.value = T{};
      result.error = e.what();
    }
    return result;
  }
};

TrendStore::TrendStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
TrendStore::TrendStore(TrendStore&&) noexcept = default;
TrendStore& TrendStore::operator=(TrendStore&&) noexcept = default;
TrendStore::~TrendStore() = default;

TrendStore TrendStore::for_recording(const fs::path& file, StoreOptions options) {
  auto impl = std::make_unique<Impl>();
  impl->options = options;
  impl->for_recording = true;
  impl->file = file;
  try {
    impl->open_with_fallback(file);
  } catch (const std::exception& e) {
    impl->close();
    impl->notices.push_back({Notice::Reason::failed, file, {}, {}, e.what()});
  }
  return TrendStore(std::move(impl));
}

TrendStore TrendStore::for_reading(const fs::path& file) {
  auto impl = std::make_unique<Impl>();
  impl->file = file;
  std::error_code error;
  if (!fs::exists(file, error)) return TrendStore(std::move(impl));
  // Read and write, though nothing is written: a reader of a file in WAL mode shares the log's index
  // with the writers. A file this user may only read is read without it.
  try {
    impl->db = Database(file, Database::Mode::write);
  } catch (const SqliteError&) {
    try {
      impl->db = Database(file, Database::Mode::read);
    } catch (const SqliteError&) {
      // Every reading says it: the store stays closed.
    }
  }
  if (impl->db.is_open()) impl->db.busy_timeout(static_cast<int>(impl->options.busy_timeout.count()));
  return TrendStore(std::move(impl));
}

const fs::path& TrendStore::file() const {
  return impl_->file;
}

bool TrendStore::recording() const {
  return impl_->for_recording && impl_->db.is_open();
}

bool TrendStore::write(const Batch& batch) {
  Impl& impl = *impl_;
  if (!recording()) return false;
  if (batch.empty()) return true;
  const bool written = impl.with_fallback([&] { impl.write_batch(batch); });
  if (written) {
    const Millis now = now_millis();
    // Also when the clock went back: the next check would wait for as long.
    const bool check_age =
        !impl.last_age_check || now - *impl.last_age_check >= AGE_CHECK_PERIOD || now < *impl.last_age_check;
    impl.with_fallback([&] { impl.retain(now, check_age); });
  }
  return written;
}

void TrendStore::enforce_retention(Millis now) {
  if (!recording()) return;
  impl_->with_fallback([&] { impl_->retain(now, true); });
}

std::optional<Notice> TrendStore::take_notice() {
  if (impl_->notices.empty()) return std::nullopt;
  Notice notice = std::move(impl_->notices.front());
  impl_->notices.pop_front();
  return notice;
}

Read<std::int64_t> TrendStore::used_bytes() {
  return impl_->read<std::int64_t>([&] { return impl_->used_bytes(); });
}

Read<std::vector<std::string>> TrendStore::serials() {
  return impl_->read<std::vector<std::string>>([&] {
    std::vector<std::string> serials;
    Statement query(impl_->db,
                    "SELECT serial FROM series s WHERE EXISTS (SELECT 1 FROM sample WHERE series = s.id) "
                    "UNION SELECT serial FROM event ORDER BY 1");
    while (query.step()) serials.push_back(query.text(0));
    return serials;
  });
}

Read<std::vector<Series>> TrendStore::series_of(const std::string& serial) {
  return impl_->read<std::vector<Series>>([&] {
    std::vector<Series> series;
    Statement query(impl_->db,
                    "SELECT object, field, boolean FROM series s WHERE serial = ?1 AND "
                    "EXISTS (SELECT 1 FROM sample WHERE series = s.id) ORDER BY object, id");
    query.bind(1, serial);
    while (query.step()) series.push_back({{serial, query.integer(0), query.text(1)}, query.integer(2) != 0});
    return series;
  });
}

namespace {

Value stored_value(const Statement& row, int column, bool boolean) {
  if (row.is_real(column)) return Value::of_real(row.real(column));
  const std::int64_t integer = row.integer(column);
  return boolean ? Value::of_boolean(integer != 0) : Value::of_integer(integer);
}

}  // namespace

Read<std::vector<Point>> TrendStore::points(const SeriesKey& key, Span span) {
  return impl_->read<std::vector<Point>>([&] {
    std::vector<Point> points;
    Statement find(impl_->db,
                   "SELECT id, boolean FROM series WHERE serial = ?1 AND object = ?2 AND field = ?3");
    find.bind(1, key.serial).bind(2, key.object).bind(3, key.field);
    if (!find.step()) return points;
    const bool boolean = find.integer(1) != 0;
    Statement query(
        impl_->db,
        "SELECT time, value FROM sample WHERE series = ?1 AND time BETWEEN ?2 AND ?3 ORDER BY time");
    query.bind(1, find.integer(0)).bind(2, span.from).bind(3, span.to);
    while (query.step()) points.push_back({query.integer(0), stored_value(query, 1, boolean)});
    return points;
  });
}

Read<std::vector<Event>> TrendStore::events(Span span, const std::optional<std::string>& serial) {
  return impl_->read<std::vector<Event>>([&] {
    std::vector<Event> events;
    Statement query(impl_->db,
                    "SELECT time, serial, kind, detail FROM event WHERE time BETWEEN ?1 AND ?2 "
                    "AND (?3 IS NULL OR serial = ?3) ORDER BY time, rowid");
    query.bind(1, span.from).bind(2, span.to);
    if (serial) query.bind(3, *serial);
    while (query.step()) events.push_back({query.integer(0), query.text(1), query.text(2), query.text(3)});
    return events;
  });
}

Read<std::map<std::int64_t, std::string>> TrendStore::names(const std::string& serial) {
  return impl_->read<std::map<std::int64_t, std::string>>([&] {
    std::map<std::int64_t, std::string> names;
    Statement query(impl_->db, "SELECT object, name FROM object_name WHERE serial = ?1");
    query.bind(1, serial);
    while (query.step()) names.emplace(query.integer(0), query.text(1));
    return names;
  });
}

std::string TrendStore::for_each_value(Span span, const std::optional<std::string>& serial,
                                       const std::function<void(const Series&, const Point&)>& visit) {
  if (!impl_->db.is_open()) return impl_->for_recording ? "the trend store is closed" : "";
  try {
    std::unordered_map<std::int64_t, Series> series;
    Statement all(impl_->db,
                  "SELECT id, serial, object, field, boolean FROM series WHERE ?1 IS NULL OR serial = ?1");
    if (serial) all.bind(1, *serial);
    while (all.step())
      series[all.integer(0)] = {{all.text(1), all.integer(2), all.text(3)}, all.integer(4) != 0};
    // SQLite sorts what no index orders; its sorter spills to temporary files, so a whole store passes
    // in bounded memory.
    Statement query(
        impl_->db,
        "SELECT series, time, value FROM sample WHERE time BETWEEN ?1 AND ?2 AND "
        "(?3 IS NULL OR series IN (SELECT id FROM series WHERE serial = ?3)) ORDER BY time, series");
    query.bind(1, span.from).bind(2, span.to);
    if (serial) query.bind(3, *serial);
    while (query.step()) {
      const auto found = series.find(query.integer(0));
      if (found == series.end()) continue;  // a series another program added after the list was read
      visit(found->second, {query.integer(1), stored_value(query, 2, found->second.boolean)});
    }
  } catch (const SqliteError& e) {
    return e.what();
  }
  return {};
}

}  // namespace velk::trends
