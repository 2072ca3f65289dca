// Output that never arrives (a full disk) fails the command: a truncated result must not pass for done.
// /dev/full is POSIX only.
#include <gtest/gtest.h>

#ifndef _WIN32

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "run_cli.h"

namespace velk::test {
namespace {

namespace fs = std::filesystem;

// The two configurations differ in S36 and in one value of object 5, so comparing them must
// produce output that then cannot be written.
const std::string CONFIG = "#S36=3\r\n#Z5=17,'pump',7,90000\r\n";
const std::string OTHER_CONFIG = "#S36=4\r\n#Z5=17,'pump',8,90000\r\n";

// Supplies two files for diff and a simulated controller for the commands that need a device.
class StandardOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = make_temp_folder("velk-cli-output");
    std::ofstream(folder_ / "a.txt", std::ios::binary) << CONFIG;
    std::ofstream(folder_ / "b.txt", std::ios::binary) << OTHER_CONFIG;
    fs::create_directory(folder_ / "disk");
    std::ofstream(folder_ / "disk" / "config.txt", std::ios::binary) << CONFIG;
    set_env("VELK_SIMULATOR", "8137:SIM001:" + (folder_ / "disk").string());
  }
  void TearDown() override {
    unset_env("VELK_SIMULATOR");
    fs::remove_all(folder_);
  }
  std::string path(const char* name) const { return (folder_ / name).string(); }
  fs::path folder_;
};

// run_cli opens /dev/full as the child's standard output, where every write fails for lack of
// space. Its out field stays empty, so the exit code and standard error are all there is to check.
TEST_F(StandardOutput, ACommandWhoseOutputFindsNoRoomFails) {
  const struct {
    std::vector<std::string> args;
    std::string input;
    int exit_code;
    std::string said;  // how the line on standard error begins
  } cases[] = {
      {{"config", "read"}, CONFIG, 1, "velk config read: "},
      {{"config", "write"}, "{}", 1, "velk config write: "},
      // Trouble, not an answer: neither "the same" nor "different".
      {{"diff", path("a.txt"), path("b.txt")}, "", 2, "velk diff: "},
      {{"diff", "--json", path("a.txt"), path("a.txt")}, "", 2, "velk diff: "},
      {{"frame", "text", "GETALLSTATES?"}, "", 1, "velk frame: "},
      {{"config", "--help"}, "", 1, "velk config: "},
      {{"--help"}, "", 1, "velk: "},
#ifdef VELK_CLI_DEVICE
      {{"pull", "--serial", "SIM001"}, "", 1, "velk pull: "},
      {{"devices"}, "", 1, "velk devices: "},
#endif
  };
  for (const auto& c : cases) {
    const CliResult result = run_cli(c.args, c.input, fs::path("/dev/full"));
    // For diff, 1 would mean "different", so its failure has to be 2; the other commands use 1.
    EXPECT_EQ(result.exit_code, c.exit_code) << c.said << result.err;
    EXPECT_TRUE(result.err.starts_with(c.said + "cannot write standard output")) << result.err;
    // The first newline must also be the last character. With empty text both sides equal npos and
    // this check passes, but the prefix check above has then already failed.
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << "one line: " << result.err;
  }
}

}  // namespace
}  // namespace velk::test

#endif
