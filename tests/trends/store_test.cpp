// The trend store: what goes in comes out by series and span, old values go by age and by size, two
// programs write one file at once, and a file that cannot be used is set aside for a new one.
#include "trends/store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <thread>

#include "trend_folder.h"
#include "trends/time_text.h"

namespace velk::trends {
namespace {

using test::pump_batch;
using test::RawConnection;
using test::T0;
namespace fs = std::filesystem;

// Exercises TrendStore against real SQLite files: batches go in through a store opened
// for_recording and are often read back through another opened for_reading, so that the checks see
// what the file holds. Opening for recording is also where an unusable file is dealt with, and the
// outcome is told through take_notice and file(). Retention is tested by a direct call of
// enforce_retention and, for size, through writes alone. Several tests end a scope to close a
// store before they look at its file or alter it.
constexpr Millis DAY = 24LL * 60 * 60 * 1000;

std::vector<Millis> times_of(const std::vector<Point>& points) {
  std::vector<Millis> times;
  for (const Point& point : points) times.push_back(point.time);
  return times;
}

// Sets both limits together, so that a test can make one of them tight and leave the other too
// wide to matter; the remaining options keep their defaults.
StoreOptions with_retention(Millis max_age, std::int64_t max_bytes) {
  StoreOptions options;
  options.retention.max_age = max_age;
  options.retention.max_bytes = max_bytes;
  return options;
}

class TrendStoreTest : public test::TrendFolder {};

TEST_F(TrendStoreTest, GivesBackWhatWasRecordedBySeriesAndSpan) {
  {
    TrendStore store = TrendStore::for_recording(store_file());
    Batch batch;
    // Four polls at T0, +2000, +4000 and +6000 ms, with curr_temp 25.0, 25.1, 25.2 and 25.3.
    // Object 7 is queued before object 3, which lets the checks below tell sorted order from order
    // of arrival.
    for (int i = 0; i < 4; ++i) {
      const Millis time = T0 + i * 2000;
      batch.records.push_back(
          {time, "SIM001", 7, Json{{"curr_temp", 25.0 + i / 10.0}, {"flag", i}, {"sensor_ok", i % 2 == 0}}});
      // Nested objects become dotted field names: these two values are read back as "ot.bt" and
      // "status.boiler_fail".
      batch.records.push_back(
          {time, "SIM001", 3, Json{{"ot", {{"bt", 45.5}}}, {"status", {{"boiler_fail", false}}}}});
      batch.records.push_back({time, "SIM002", 7, Json{{"curr_temp", -1.5}}});
    }
    // The events are queued out of time order on purpose: +3000 comes before -1000, and reading
    // must sort them.
    batch.events.push_back(
        make_event(T0 + 3000, "SIM001", EventKind::command_sent, command_detail(5, "test")));
    batch.events.push_back(make_event(T0 - 1000, "SIM001", EventKind::connected, "Velk controller#SIM001"));
    batch.events.push_back(make_event(T0, "SIM002", EventKind::login));
    batch.names.push_back({"SIM001", {{7, "Датчик, подвал"}, {3, "Котёл"}}});
    ASSERT_TRUE(store.write(batch));
    // A later configuration replaces the names of the one before; the other controller's stay.
    Batch renamed;
    // The new map leaves out object 3, whose name must then be gone: names are replaced per
    // controller as a whole, not merged object by object.
    renamed.names.push_back({"SIM001", {{7, "Подвал"}}});
    renamed.names.push_back({"SIM002", {{7, "Улица"}}});
    ASSERT_TRUE(store.write(renamed));
    // A second record of one object within the same millisecond: the later one stands.
    Batch again;
    // Only curr_temp is given again. It replaces 25.3 with 99.0, while flag and sensor_ok of the
    // same object and time stay, so replacement goes by series and not by record.
    again.records.push_back({T0 + 6000, "SIM001", 7, Json{{"curr_temp", 99.0}}});
    ASSERT_TRUE(store.write(again));
    EXPECT_EQ(store.take_notice(), std::nullopt);
  }

  TrendStore store = TrendStore::for_reading(store_file());
  // Both ends of a span are included: the values at +2000 and at +6000 are returned, the one at T0
  // is not.
  const auto temperatures = store.points({"SIM001", 7, "curr_temp"}, {T0 + 2000, T0 + 6000});
  ASSERT_TRUE(temperatures.ok()) << temperatures.error;
  EXPECT_EQ(temperatures.value, (std::vector<Point>{{T0 + 2000, Value::of_real(25.1)},
                                                    {T0 + 4000, Value::of_real(25.2)},
                                                    {T0 + 6000, Value::of_real(99.0)}}));
  EXPECT_EQ(store.points({"SIM001", 7, "sensor_ok"}, {T0, T0 + 2000}).value,
            (std::vector<Point>{{T0, Value::of_boolean(true)}, {T0 + 2000, Value::of_boolean(false)}}));
  EXPECT_EQ(times_of(store.points({"SIM001", 7, "flag"}).value),
            (std::vector<Millis>{T0, T0 + 2000, T0 + 4000, T0 + 6000}));
  // The span starts one millisecond after the last value, at +6000, so the series exists but
  // nothing of it falls inside. An unknown controller likewise gives an empty list.
  EXPECT_EQ(store.points({"SIM001", 3, "ot.bt"}, {T0 + 6001, T0 + 9000}).value, std::vector<Point>{});
  EXPECT_EQ(store.points({"SIM003", 7, "curr_temp"}).value, std::vector<Point>{});

  // Series come sorted by object and then by field, although object 7 was written first. The flag
  // beside the key is true for the fields that were recorded as JSON booleans; "flag" holds
  // integers and so gets false.
  EXPECT_EQ(store.series_of("SIM001").value, (std::vector<Series>{{{"SIM001", 3, "ot.bt"}, false},
                                                                  {{"SIM001", 3, "status.boiler_fail"}, true},
                                                                  {{"SIM001", 7, "curr_temp"}, false},
                                                                  {{"SIM001", 7, "flag"}, false},
                                                                  {{"SIM001", 7, "sensor_ok"}, true}}));
  EXPECT_EQ(store.serials().value, (std::vector<std::string>{"SIM001", "SIM002"}));
  EXPECT_EQ(store.names("SIM001").value, (std::map<std::int64_t, std::string>{{7, "Подвал"}}));
  EXPECT_EQ(store.names("SIM002").value, (std::map<std::int64_t, std::string>{{7, "Улица"}}));

  // Without a serial the events of both controllers count, so the login of SIM002 at T0 is the one
  // in the middle.
  const auto events = store.events({T0 - 1000, T0 + 3000});
  ASSERT_EQ(events.value.size(), 3u);
  EXPECT_EQ(events.value[0], (Event{T0 - 1000, "SIM001", "connected", "Velk controller#SIM001"}));
  EXPECT_EQ(events.value[2], (Event{T0 + 3000, "SIM001", "command-sent", "object 5: test"}));
  // SIM001 has events at -1000 and +3000, both just outside this span, and the login at T0 belongs
  // to SIM002.
  EXPECT_EQ(store.events({T0, T0 + 2999}, "SIM001").value, std::vector<Event>{});

  // Every value of one controller: in time order, within a time in the order the series came.
  std::vector<std::string> seen;
  const std::string error =
      store.for_each_value({T0 + 2000, T0 + 2000}, "SIM001", [&](const Series& s, const Point& p) {
        // One line per value: object, field, value and offset from T0. The span is the single time
        // +2000, where i is 1, hence 25.1, flag 1 and sensor_ok false. Object 7 comes before 3
        // here, unlike in series_of.
        seen.push_back(std::to_string(s.key.object) + " " + s.key.field + " " + value_text(p.value) + " " +
                       std::to_string(p.time - T0));
      });
  EXPECT_EQ(error, "");
  EXPECT_EQ(seen,
            (std::vector<std::string>{"7 curr_temp 25.1 2000", "7 flag 1 2000", "7 sensor_ok false 2000",
                                      "3 ot.bt 45.5 2000", "3 status.boiler_fail false 2000"}));
}

TEST_F(TrendStoreTest, ReadingAStoreThatIsNotThereGivesNothing) {
  // A missing file counts as an empty store and not as an error, and reading must not create it.
  TrendStore missing = TrendStore::for_reading(folder_ / "none.sqlite");
  EXPECT_TRUE(missing.serials().ok());
  EXPECT_TRUE(missing.serials().value.empty());
  EXPECT_EQ(missing.for_each_value({}, std::nullopt, [](const Series&, const Point&) { FAIL(); }), "");
  EXPECT_FALSE(fs::exists(folder_ / "none.sqlite"));

  // A file that is there but is no database does give an error, unlike a missing one. A store
  // opened for reading refuses to write and leaves the bytes as they were; setting a file aside
  // belongs to for_recording.
  write_bytes(store_file(), std::string(5000, 'x'));
  TrendStore garbage = TrendStore::for_reading(store_file());
  EXPECT_FALSE(garbage.serials().ok());
  EXPECT_NE(garbage.for_each_value({}, std::nullopt, [](const Series&, const Point&) {}), "");
  EXPECT_FALSE(garbage.write(pump_batch(T0)));
  EXPECT_EQ(read_bytes(store_file()), std::string(5000, 'x'));
}

TEST_F(TrendStoreTest, DropsValuesAndEventsOlderThanTheAgeLimit) {
  // The size limit of 1 GiB is far beyond what four small batches need, so only age can remove
  // anything.
  TrendStore store = TrendStore::for_recording(store_file(), with_retention(90 * DAY, std::int64_t{1} << 30));
  const Millis now = now_millis();
  // The middle two ages straddle the limit: a value of exactly 90 days is kept, one a millisecond
  // older goes.
  for (const Millis age : {100 * DAY, 90 * DAY + 1, 90 * DAY, DAY}) {
    Batch batch = pump_batch(now - age);
    batch.events.push_back(make_event(now - age, "SIM001", EventKind::restart));
    ASSERT_TRUE(store.write(batch));
  }
  // Takes the same `now` that the ages were counted from; a fresh clock reading would push the
  // value of exactly 90 days over the limit.
  store.enforce_retention(now);
  EXPECT_EQ(times_of(store.points({"SIM001", 5, "run"}).value),
            (std::vector<Millis>{now - 90 * DAY, now - DAY}));
  const auto events = store.events();
  ASSERT_EQ(events.value.size(), 2u);
  EXPECT_EQ(events.value.front().time, now - 90 * DAY);
}

TEST_F(TrendStoreTest, KeepsTheNewestValuesWithinTheSizeLimit) {
  constexpr std::int64_t LIMIT = 256 * 1024;
  TrendStore store = TrendStore::for_recording(store_file(), with_retention(90 * DAY, LIMIT));
  // Forty objects of five fields each at one poll a second: about 5 kB a poll, so that the limit holds
  // some fifty polls of the four hundred written.
  constexpr int POLLS = 400;
  // The polls end about now and reach back only 400 seconds, so the age limit of 90 days removes
  // none of them and size alone decides.
  const Millis start = now_millis() - POLLS * 1000;
  std::int64_t largest = 0;
  for (int poll = 0; poll < POLLS; ++poll) {
    Batch batch;
    for (int object = 0; object < 40; ++object) {
      batch.records.push_back({start + poll * 1000, "SIM001", object,
                               Json{{"temp", 20.0 + poll * 0.01 + object},
                                    {"value", poll * 7},
                                    {"ok", true},
                                    {"flag", poll % 3},
                                    {"raw", 1000 + poll}}});
    }
    ASSERT_TRUE(store.write(batch));
    // Measured after each write, because the limit has to hold all the way through and not just at
    // the end.
    largest = std::max(largest, store.used_bytes().value);
  }
  EXPECT_EQ(store.take_notice(), std::nullopt);
  EXPECT_LE(largest, LIMIT + 16 * 1024);  // at most one poll's pages before it is pruned
  // One series of the last object stands for a whole poll: its times show which polls are left.
  const std::vector<Millis> kept = times_of(store.points({"SIM001", 39, "temp"}).value);
  ASSERT_FALSE(kept.empty());
  EXPECT_EQ(kept.back(), start + (POLLS - 1) * 1000);
  EXPECT_GT(kept.front(), start);
  // What is kept is the newest, without gaps, and no less than a third of what the limit allows.
  EXPECT_EQ(kept.size(), static_cast<std::size_t>((kept.back() - kept.front()) / 1000 + 1));
  EXPECT_GT(kept.size(), 15u);
  // The file does not grow past the limit: the pages freed take the new values.
  const std::int64_t file_size = static_cast<std::int64_t>(fs::file_size(store_file()));
  EXPECT_LE(file_size, LIMIT + 64 * 1024);
}

TEST_F(TrendStoreTest, TwoProgramsWriteOneFileAtOnce) {
  constexpr int BATCHES = 150;
  // Each thread opens a store of its own on the shared file, as two programs would. The result of
  // write is not checked here; a batch that failed shows up later as a count below 150.
  const auto write_from = [&](const std::string& serial, std::vector<Notice>& notices) {
    TrendStore store = TrendStore::for_recording(store_file());
    for (int i = 0; i < BATCHES; ++i) {
      Batch batch = pump_batch(T0 + i, serial);
      batch.events.push_back(make_event(T0 + i, serial, EventKind::command_sent));
      store.write(batch);
    }
    while (auto notice = store.take_notice()) notices.push_back(*notice);
  };
  // One list per thread, read only after both joins, so the lists need no lock.
  std::vector<Notice> window_notices;
  std::vector<Notice> velk_notices;
  std::thread window([&] { write_from("WINDOW", window_notices); });
  std::thread velk([&] { write_from("VELK", velk_notices); });
  window.join();
  velk.join();
  // The streamed text is evaluated only when the expectation fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(window_notices.empty()) << window_notices.front().text();
  EXPECT_TRUE(velk_notices.empty()) << velk_notices.front().text();

  TrendStore store = TrendStore::for_reading(store_file());
  for (const char* serial : {"WINDOW", "VELK"}) {
    EXPECT_EQ(store.points({serial, 5, "run"}).value.size(), static_cast<std::size_t>(BATCHES)) << serial;
    EXPECT_EQ(store.events({}, serial).value.size(), static_cast<std::size_t>(BATCHES)) << serial;
  }
  // Neither took the other's lock for a locked file: no file beside the store.
  for (const auto& entry : fs::directory_iterator(folder_))
    EXPECT_EQ(entry.path().filename().string().rfind("trends.sqlite", 0), 0u) << entry.path();
}

TEST_F(TrendStoreTest, ADamagedFileIsKeptBesideItselfAndANewOneTakesItsPlace) {
  // A store with enough values to fill a few pages, closed so that everything is in the file itself.
  const auto corrupted_store = [&] {
    {
      // The objects rotate through 50 numbers, which spreads the values over many series. The
      // scope closes the store, so the bytes read next are complete.
      TrendStore store = TrendStore::for_recording(store_file());
      for (int i = 0; i < 500; ++i) store.write(pump_batch(T0 + i * 1000, "SIM001", i % 50));
    }
    // A page in the middle overwritten as a failing disk might: its kind and its cells are gone.
    std::string bytes = read_bytes(store_file());
    // Counts in pages of 4096 bytes and takes the middle one: a file of 40 pages gives 20, and
    // bytes 81,920 to 86,015 are overwritten.
    const std::size_t page = bytes.size() / 4096 / 2;
    // Keeps the damage away from the start of the file. The header stays valid, so the file still
    // looks like a database and the fault has to be found by checking its contents.
    EXPECT_GT(page, 2u);
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(page * 4096),
              bytes.begin() + static_cast<std::ptrdiff_t>((page + 1) * 4096), '\x7f');
    write_bytes(store_file(), bytes);
    return bytes;
  };
  const auto foreign_database = [&] {
    {
      // A sound SQLite file with a table that is not the store's: it opens without error, so it
      // has to be recognised by what it contains.
      RawConnection other(store_file());
      other.execute("CREATE TABLE contacts(name TEXT); INSERT INTO contacts VALUES('x')");
    }
    return read_bytes(store_file());
  };
  struct Case {
    const char* what;
    std::function<std::string()> make;  // leaves the file at store_file() and gives its bytes
  };
  const Case cases[] = {
      {"no database at all",
       [&] {
         write_bytes(store_file(), "not a database, just some text\n" + std::string(3000, '#'));
         return read_bytes(store_file());
       }},
      {"a failed integrity check", corrupted_store},
      {"another program's database", foreign_database},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Empties the folder so that a file set aside in the previous case cannot be mistaken for this
    // one's. The store of that case was already closed at the end of its round.
    for (const auto& entry : fs::directory_iterator(folder_)) fs::remove_all(entry.path());
    const std::string damaged = c.make();

    // Opening alone must find the damage and move the file away; the notice is expected before
    // anything is written.
    TrendStore store = TrendStore::for_recording(store_file());
    const auto notice = store.take_notice();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->reason, Notice::Reason::damaged) << notice->text();
    // The new store takes over the usual name, so file and now_file agree and only kept_as
    // differs.
    EXPECT_EQ(notice->file, store_file());
    EXPECT_EQ(notice->now_file, store_file());
    EXPECT_EQ(notice->kept_as.parent_path(), folder_);
    EXPECT_EQ(notice->kept_as.filename().string().rfind("trends.sqlite.damaged-", 0), 0u) << notice->kept_as;
    // Compared inside EXPECT_TRUE, so that a mismatch does not print two whole binary files.
    EXPECT_TRUE(read_bytes(notice->kept_as) == damaged);  // unchanged, byte for byte
    EXPECT_NE(notice->text().find(notice->kept_as.string()), std::string::npos) << notice->text();
    EXPECT_EQ(store.take_notice(), std::nullopt);  // told once

    ASSERT_TRUE(store.write(pump_batch(T0)));
    EXPECT_EQ(TrendStore::for_reading(store_file()).points({"SIM001", 5, "run"}).value.size(), 1u);
  }
}

TEST_F(TrendStoreTest, ALockedFileIsLeftAloneAndRecordingGoesOnBesideIt) {
  // Declared before the store, so this connection outlives it and the lock is held for as long as
  // the store is in use.
  RawConnection other(store_file());
  // A program that holds the file in exclusive locking mode, in the middle of a write.
  ASSERT_EQ(other.execute("PRAGMA locking_mode=EXCLUSIVE; CREATE TABLE mine(a); BEGIN EXCLUSIVE; "
                          "INSERT INTO mine VALUES(1)"),
            SQLITE_OK);
  StoreOptions options;
  // The lock is not released while the store opens, so a short wait is enough to reach the point
  // where it gives up.
  options.busy_timeout = std::chrono::milliseconds(50);
  TrendStore store = TrendStore::for_recording(store_file(), options);
  const auto notice = store.take_notice();
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->reason, Notice::Reason::locked) << notice->text();
  // Nothing was set aside: a locked file is in use by someone and not damaged, so it keeps its
  // name and the store goes to another file in the same folder.
  EXPECT_TRUE(notice->kept_as.empty());
  EXPECT_EQ(notice->now_file.parent_path(), folder_);
  EXPECT_NE(notice->now_file, store_file());
  EXPECT_EQ(store.file(), notice->now_file);

  ASSERT_TRUE(store.write(pump_batch(T0)));
  EXPECT_EQ(TrendStore::for_reading(notice->now_file).points({"SIM001", 5, "run"}).value.size(), 1u);
  // The other program's transaction was never touched.
  EXPECT_EQ(other.execute("COMMIT"), SQLITE_OK);
}

TEST_F(TrendStoreTest, AFolderThatCannotBeMadeSendsRecordingToTheTemporaryFolder) {
  // A plain file already has the folder's name, so the folder cannot be created, whatever rights
  // the test runs with.
  write_bytes(folder_ / "velk-utility", "a file where the folder should be");
  const fs::path file = folder_ / "velk-utility" / "trends.sqlite";
  // Outlives the store, because the path it holds is needed for cleaning up after the store has
  // closed.
  std::optional<Notice> notice;
  {
    TrendStore store = TrendStore::for_recording(file);
    notice = store.take_notice();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->reason, Notice::Reason::unwritable) << notice->text();
    EXPECT_EQ(notice->now_file.parent_path(), fs::temp_directory_path());
    EXPECT_TRUE(store.write(pump_batch(T0)));
  }
  // The file lies outside the test's folder, where TearDown does not reach it. Removing a
  // companion that does not exist is no error.
  for (const char* companion : {"", "-wal", "-shm"}) fs::remove(notice->now_file.string() + companion);
}

}  // namespace
}  // namespace velk::trends
