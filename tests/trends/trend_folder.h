#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "trends/store.h"

namespace velk::trends::test {

constexpr Millis T0 = 1797328800000;  // 2026-12-15T10:00:00Z

// A folder of its own for each test, removed afterwards, with the store's usual file name in it.
class TrendFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    for (int attempt = 0; attempt < 100 && folder_.empty(); ++attempt) {
      const auto candidate =
          std::filesystem::temp_directory_path() / ("velk-trends-" + std::to_string(random()));
      if (std::filesystem::create_directory(candidate)) folder_ = candidate;
    }
    ASSERT_FALSE(folder_.empty());
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::filesystem::path store_file() const { return folder_ / "trends.sqlite"; }

  static std::string read_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void write_bytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }

  std::filesystem::path folder_;
};

// A connection of SQLite's own, as another program holds the file.
class RawConnection {
 public:
  explicit RawConnection(const std::filesystem::path& file) { sqlite3_open(file.string().c_str(), &db_); }
  ~RawConnection() { sqlite3_close(db_); }
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;
  int execute(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

 private:
  sqlite3* db_ = nullptr;
};

// A pump's record at `time`, in a batch of its own.
inline Batch pump_batch(Millis time, const std::string& serial = "SIM001", std::int64_t object = 5,
                        bool running = true) {
  Batch batch;
  batch.records.push_back({time, serial, object, Json{{"run", running}, {"lock", false}}});
  return batch;
}

}  // namespace velk::trends::test
