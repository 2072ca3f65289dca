/*
 * Gives a test fixture a randomly named directory under the system's temporary folder, made before
 * each test and removed with its contents afterwards.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

namespace velk::test {

// A temporary folder of the test's own; the history repository goes into folder().
class HistoryFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    for (int attempt = 0; attempt < 100 && root_.empty(); ++attempt) {
      const auto folder =
          std::filesystem::temp_directory_path() / ("velk-history-" + std::to_string(random()));
      // create_directory returns false for a name already there, so an existing folder is not
      // adopted and another random name is tried.
      if (std::filesystem::create_directory(folder)) root_ = folder;
    }
    ASSERT_FALSE(root_.empty());
  }
  void TearDown() override { std::filesystem::remove_all(root_); }
  std::filesystem::path root() const { return root_; }
  std::filesystem::path folder() const { return root_ / "history"; }

 private:
  std::filesystem::path root_;
};

}  // namespace velk::test
