// velk history, restore, diff history: and backups against simulated controllers (VELK_SIMULATOR), with a
// data folder of the test's own.
#ifdef VELK_CLI_DEVICE

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "run_cli.h"

namespace {

using velk::test::read_whole_file;
using velk::test::run_cli;
namespace fs = std::filesystem;

// Windows-1251: a pump "Насос" and a guard zone.
const std::string HISTORY_PUMP = "#Z5=17,'\xCD\xE0\xF1\xEE\xF1',7,90000\r\n";
// Object 9 is the one the tests take away and bring back: the controller starts with pump plus
// zone, and pushing HISTORY_PUMP alone removes it. Keep the CRLF ending, since the files and the
// shown versions are compared byte for byte.
const std::string HISTORY_ZONE = "#Z9=2,'zone',0,0,[],[],[],[],[],[]\r\n";

// A newline at the end of the text adds no empty last element, so the size is the number of
// printed lines; empty text gives an empty vector.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The version at the head of a listing line.
std::string version_of(const std::string& line) {
  // Without a blank, find gives npos and the whole line comes back.
  return line.substr(0, line.find(' '));
}

// The settings reach velk through the environment, which every child started by run_cli inherits.
// It belongs to the whole process, so SetUp sets it anew for each test and TearDown clears it
// before the next one.
class HistoryCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = velk::test::make_temp_folder("velk-cli-history");
    fs::create_directory(disk());
    std::ofstream(disk() / "config.txt", std::ios::binary) << HISTORY_PUMP + HISTORY_ZONE;
    // Only text is built here, so the second folder may be created afterwards; it has to exist by
    // the first run of velk.
    velk::test::set_env("VELK_SIMULATOR",
                        "8137:SIM001:" + disk().string() + ";8137:SIM002:" + disk2().string());
    fs::create_directory(disk2());
    std::ofstream(disk2() / "config.txt", std::ios::binary) << HISTORY_ZONE;
    // Passwords set in the shell that started the tests would otherwise be passed on to velk.
    velk::test::unset_env("VELK_SIMULATOR_PASSWORD");
    velk::test::unset_env("VELK_SERVICE_PASSWORD");
    use_data("data");
  }
  void TearDown() override {
    fs::remove_all(folder_);
    velk::test::unset_env("XDG_DATA_HOME");
    velk::test::unset_env("VELK_SIMULATOR");
  }
  // The data folder, and with it the history, of the technician running velk.
  void use_data(const std::string& name) { velk::test::set_env("XDG_DATA_HOME", (folder_ / name).string()); }
  fs::path disk() const { return folder_ / "disk"; }
  fs::path disk2() const { return folder_ / "disk2"; }
  // The temporary stream closes at the end of its statement, so the bytes are on disk before the
  // path is handed to velk.
  fs::path file(const std::string& name, const std::string& bytes) const {
    std::ofstream(folder_ / name, std::ios::binary) << bytes;
    return folder_ / name;
  }
  // A failed run is recorded but does not stop the test, so callers assert the number of lines
  // before indexing into them.
  std::vector<std::string> listing(const std::vector<std::string>& args = {"history"}) {
    const auto result = run_cli(args);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    return lines_of(result.out);
  }
  fs::path folder_;
};

TEST_F(HistoryCommands, ReadsAndWritesAreListedNewestFirstAndShownByteForByte) {
  // The name is set before the first read because each version carries its author, and the pattern
  // below expects this name in each line.
  ASSERT_EQ(run_cli({"history", "config", "--name", "Anna Petrova", "--email", "anna@example.com"}).exit_code,
            0);
  EXPECT_EQ(run_cli({"history", "config"}).out, "name: Anna Petrova\ne-mail: anna@example.com\n");
  ASSERT_EQ(run_cli({"pull", "--serial", "SIM001"}).exit_code, 0);
  ASSERT_EQ(run_cli({"pull", "--serial", "SIM001"}).exit_code, 0);  // unchanged: no second version
  ASSERT_EQ(run_cli({"push", "--serial", "SIM001", file("new.txt", HISTORY_PUMP).string()}).exit_code, 0);
  ASSERT_EQ(run_cli({"pull", "--serial", "SIM002"}).exit_code, 0);
  const auto lines = listing();
  // Four commands give three versions, as the repeated pull adds none. The assertion also keeps
  // the index into expected within its three rows.
  ASSERT_EQ(lines.size(), 3u);
  // The groups capture the kind of version, the serial number and the message. regex_match has to
  // cover the whole line, so extra text at either end fails too.
  const std::regex form(R"([0-9a-f]{7} \d{4}-\d\d-\d\d \d\d:\d\d:\d\d (\w+) (SIM00\d) Anna Petrova: (.*))");
  const char* expected[][3] = {
      {"read", "SIM002", "first version"},
      {"write", "SIM001", "1 object removed"},
      {"read", "SIM001", "first version"},
  };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::smatch match;
    ASSERT_TRUE(std::regex_match(lines[i], match, form)) << lines[i];
    EXPECT_EQ(match[1], expected[i][0]) << lines[i];
    EXPECT_EQ(match[2], expected[i][1]) << lines[i];
    EXPECT_EQ(match[3], expected[i][2]) << lines[i];
  }
  // Only the newest line belongs to SIM002, so the filtered list is everything after it, in the
  // same order.
  EXPECT_EQ(listing({"history", "--serial", "SIM001"}),
            std::vector<std::string>(lines.begin() + 1, lines.end()));
  const auto shown = run_cli({"history", "show", version_of(lines[2])});
  EXPECT_EQ(shown.exit_code, 0) << shown.err;
  // The last line is the first pull, made before the push. The Windows-1251 bytes of the pump's
  // name must come back without conversion.
  EXPECT_EQ(shown.out, HISTORY_PUMP + HISTORY_ZONE);
  EXPECT_EQ(run_cli({"history", "show", version_of(lines[1])}).out, HISTORY_PUMP);
  // SIM002's file as it was when SIM001 was written: none yet.
  EXPECT_EQ(run_cli({"history", "show", "--serial", "SIM002", version_of(lines[1])}).exit_code, 1);
}

TEST_F(HistoryCommands, DiffComparesVersionsWithEachOtherAndWithTheController) {
  ASSERT_EQ(run_cli({"pull", "--serial", "SIM001"}).exit_code, 0);
  ASSERT_EQ(run_cli({"push", "--serial", "SIM001", file("new.txt", HISTORY_PUMP).string()}).exit_code, 0);
  // The listing is newest first, so its last line is the pull, the version that still holds the
  // zone.
  const std::string read = version_of(listing().back());
  const auto changed = run_cli({"diff", "history:SIM001@" + read, "history:SIM001"});
  // Exit code 1 means that differences were found, 0 that there are none and 2 that the comparison
  // could not be made. Without @version the newest version is taken, here the pushed one, so zone
  // 9 shows as removed.
  EXPECT_EQ(changed.exit_code, 1) << changed.err;
  EXPECT_EQ(changed.out, "Охранные зоны\n  - #9 «zone»\n");
  // The push left the controller with the same bytes as the newest version.
  const auto same = run_cli({"diff", "history:SIM001", "device:SIM001"});
  EXPECT_EQ(same.exit_code, 0) << same.err;
  const auto unknown = run_cli({"diff", "history:SIM009", "device:SIM001"});
  EXPECT_EQ(unknown.exit_code, 2);
  EXPECT_EQ(unknown.err, "velk diff: the history has no version of the controller SIM009\n");
}

TEST_F(HistoryCommands, RestoreWritesAVersionBackThroughTheSafeSave) {
  ASSERT_EQ(run_cli({"pull", "--serial", "SIM001"}).exit_code, 0);
  ASSERT_EQ(run_cli({"push", "--serial", "SIM001", file("new.txt", HISTORY_PUMP).string()}).exit_code, 0);
  const std::string read = version_of(listing().back());
  const auto restored = run_cli({"restore", read});
  EXPECT_EQ(restored.exit_code, 0) << restored.err;
  // Backed up first, as every write is.
  EXPECT_TRUE(restored.err.starts_with("backup: ")) << restored.err;
  // The controller's own file is read, not velk's output, to show that the zone really returned.
  EXPECT_EQ(read_whole_file(disk() / "config.txt"), HISTORY_PUMP + HISTORY_ZONE);
  const auto lines = listing();
  // A restore is recorded as a new version on top of the read and the write; neither of them
  // disappears. Its message compares with the pump-only state just before it, hence one object
  // added.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find(" restore SIM001 "), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find(": 1 object added"), std::string::npos) << lines[0];

  // An empty err means that only the exit code is checked.
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    std::string err;
  };
  // Well-formed commands that cannot be carried out end with 1 and an exact message, mistakes in
  // the command line with 2. The version in the second case exists, but was made from SIM001
  // alone.
  const Case cases[] = {
      {{"restore", "nope"}, 1, "velk restore: no version nope in the history\n"},
      {{"restore", "--serial", "SIM009", read},
       1,
       "velk restore: version " + read + " holds no configuration of the controller SIM009\n"},
      {{"restore"}, 2, ""},
      {{"history", "show"}, 2, ""},
      {{"history", "bogus"}, 2, ""},
      {{"history", "config", "--serial", "SIM001"}, 2, ""},
      {{"history", "show", "nope"}, 1, "velk history: no version nope in the history\n"},
      {{"history", "sync"},
       1,
       "velk history: the history has no remote: set one with velk history remote URL\n"},
  };
  for (const Case& c : cases) {
    const auto result = run_cli(c.args);
    EXPECT_EQ(result.exit_code, c.exit_code) << c.args.back();
    if (!c.err.empty()) {
      EXPECT_EQ(result.err, c.err);
    }
  }
}

// A second technician's computer takes the first's versions through a remote: here the first's history
// folder itself.
TEST_F(HistoryCommands, SyncTakesTheVersionsOfAnotherHistory) {
  ASSERT_EQ(run_cli({"pull", "--serial", "SIM001"}).exit_code, 0);
  // Taken before use_data switches folders, as later listings show the second technician's
  // history.
  const auto first = listing();
  use_data("second");
  // Names the first folder explicitly, since XDG_DATA_HOME already points to the second.
  const std::string remote = (folder_ / "data" / "velk-utility" / "history").string();
  ASSERT_EQ(run_cli({"history", "remote", remote}).exit_code, 0);
  EXPECT_EQ(run_cli({"history", "remote"}).out, remote + "\n");
  const auto synced = run_cli({"history", "sync"});
  EXPECT_EQ(synced.exit_code, 0) << synced.err;
  EXPECT_EQ(synced.err, "took the remote's versions\n");
  // Whole lines are compared, so the version, time, author and message must all survive the sync.
  EXPECT_EQ(listing(), first);
}

// Backups kept before the history existed become its first versions.
TEST_F(HistoryCommands, BackupsOfEarlierVersionsAreImportedOnce) {
  const fs::path backups = folder_ / "data" / "velk-utility" / "backups" / "SIM001";
  fs::create_directories(backups);
  // The file is written before velk first runs in this data folder, so the plain listing below has
  // to do the import by itself.
  std::ofstream(backups / "2026-01-01T10-00-00.000Z_write.txt", std::ios::binary) << HISTORY_PUMP;
  const auto lines = listing();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(" backup SIM001 "), std::string::npos) << lines[0];
  // This is the second command on the same data folder. It must name the version already listed,
  // not a new one.
  const auto listed = run_cli({"backups"});
  EXPECT_NE(listed.out.find("\tbackup\t1\thistory:SIM001@" + version_of(lines[0]) + "\t"), std::string::npos)
      << listed.out;
}

}  // namespace

#endif
