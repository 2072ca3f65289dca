#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace velk::test {

// A temporary folder of the test's own; the history repository goes into folder().
class HistoryFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string name = (std::filesystem::temp_directory_path() / "velk-history-XXXXXX").string();
    ASSERT_NE(mkdtemp(name.data()), nullptr);
    root_ = name;
  }
  void TearDown() override { std::filesystem::remove_all(root_); }
  std::filesystem::path root() const { return root_; }
  std::filesystem::path folder() const { return root_ / "history"; }

 private:
  std::filesystem::path root_;
};

}  // namespace velk::test
