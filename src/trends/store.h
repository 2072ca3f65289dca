#pragma once

#include <chrono>
#include <compare>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/text/json.h"
#include "trends/events.h"
#include "trends/values.h"

namespace velk::trends {

// One curve: a field of one object's state records on one controller.
struct SeriesKey {
  std::string serial;
  std::int64_t object = 0;
  std::string field;  // "curr_temp", "ot.bt", "status.boiler_fail"
  auto operator<=>(const SeriesKey&) const = default;
};

struct Series {
  SeriesKey key;
  bool boolean = false;  // a truth value: the points hold 0 and 1
  bool operator==(const Series&) const = default;
};

struct Point {
  Millis time = 0;
  Value value;
  bool operator==(const Point&) const = default;
};

// From `from` to `to`, both included. The default span holds every time.
struct Span {
  Millis from = std::numeric_limits<Millis>::min();
  Millis to = std::numeric_limits<Millis>::max();
};

// A state record as it arrived: the object's record (parse_state's), when, from which controller.
struct StateRecord {
  Millis time = 0;
  std::string serial;
  std::int64_t object = 0;
  Json record;
};

struct ObjectName {
  std::int64_t object = 0;
  std::string name;
  bool operator==(const ObjectName&) const = default;
};

// The names of a controller's objects in the configuration read last: they replace the ones known
// before, so that a renamed object shows its new name and a removed one none.
struct ObjectNames {
  std::string serial;
  std::vector<ObjectName> names;
};

// What one transaction writes.
struct Batch {
  std::vector<StateRecord> records;
  std::vector<Event> events;
  std::vector<ObjectNames> names;
  bool empty() const { return records.empty() && events.empty() && names.empty(); }
};

// The store keeps the newest `max_age` and at most `max_bytes` of pages in use, whichever is less; the
// oldest values and events go first.
struct Retention {
  Millis max_age = 90LL * 24 * 60 * 60 * 1000;
  std::int64_t max_bytes = std::int64_t{1} << 30;
};

struct StoreOptions {
  Retention retention;
  // How long a write waits for the other program's transaction before the file counts as locked.
  std::chrono::milliseconds busy_timeout{5000};
};

// Why the store stopped using a file. The caller shows it once: recording goes on in `now_file`, or, when
// that is empty, is off until the program starts again.
struct Notice {
  enum class Reason {
    locked,      // another program holds it and did not let go within the busy time-out
    unwritable,  // no permission, a read-only file or folder, a full disk
    damaged,     // no database, not a trend store, or a failed integrity check
    failed,      // anything else: the values of that write are lost, the file stays in use
  };
  Reason reason = Reason::failed;
  std::filesystem::path file;      // the file set aside
  std::filesystem::path kept_as;   // a damaged file's new name beside itself; empty for the others
  std::filesystem::path now_file;  // where recording goes on
  std::string detail;              // SQLite's own words
  // One sentence for a technician, in English: what happened, where the old file is, where recording
  // goes on.
  std::string text() const;
};

// A reading's result; on failure `value` is empty and `error` says why.
template <class T>
struct Read {
  T value{};
  std::string error;
  bool ok() const { return error.empty(); }
};

// The trend store: one SQLite file in WAL mode, which velk-utility and velk write at the same time.
// Every number and truth value of each state record is kept per controller, object and field with its
// time; events lie on the same axis. Nothing here throws: a file that cannot be used is set aside with
// a Notice and recording goes on in a new one, and a reading that fails says so in its Read.
// One thread at a time uses a store.
class TrendStore {
 public:
  // Opens `file` for recording, creating it and its folder when missing. A file that is locked,
  // cannot be written or is damaged (not a database, or its integrity check fails) is set aside: a
  // damaged one is renamed beside itself with the time in its name, never deleted, and recording goes on
  // in a new file at `file`; for the others a new file beside it, or in the temporary folder.
  static TrendStore for_recording(const std::filesystem::path& file, StoreOptions options = {});
  // Opens `file` for reading only; a missing file reads as an empty store.
  static TrendStore for_reading(const std::filesystem::path& file);

  TrendStore(TrendStore&&) noexcept;
  TrendStore& operator=(TrendStore&&) noexcept;
  ~TrendStore();

  // The file in use now.
  const std::filesystem::path& file() const;
  // Whether values are written at all: false for a reading store and when every file failed.
  bool recording() const;

  // Writes the batch in one transaction, then keeps the retention limits. false when it was not written
  // (a Notice says why). A file that fails is set aside and the batch written to the next one.
  bool write(const Batch& batch);
  // Drops what is older than `now` minus the age limit, then the oldest until the size limit is kept.
  // write() does this by itself, the age limit once a minute.
  void enforce_retention(Millis now);
  // The next notice not yet taken, in the order they came.
  std::optional<Notice> take_notice();

  // Bytes of the file's pages in use (free pages, which the next values take, not counted).
  Read<std::int64_t> used_bytes();
  // The controllers with values or events.
  Read<std::vector<std::string>> serials();
  // The series of a controller that hold values, by object id, then in the order they first came.
  Read<std::vector<Series>> series_of(const std::string& serial);
  Read<std::vector<Point>> points(const SeriesKey& key, Span span = {});
  // Events in time order, of one controller or, without `serial`, of all.
  Read<std::vector<Event>> events(Span span = {}, const std::optional<std::string>& serial = std::nullopt);
  // The object names of the configuration recorded last for the controller.
  Read<std::map<std::int64_t, std::string>> names(const std::string& serial);
  // Calls visit for every value in the span, of one controller or of all, in time order; values of one
  // time in the order their series first came. Gives an error text, empty when all went well.
  // Exceptions of `visit` pass through.
  std::string for_each_value(Span span, const std::optional<std::string>& serial,
                             const std::function<void(const Series&, const Point&)>& visit);

 private:
  struct Impl;
  explicit TrendStore(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace velk::trends
