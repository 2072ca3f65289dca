// velk states --csv and velk trends against a simulated controller (VELK_SIMULATOR): what is printed
// is what is recorded, and what is recorded comes back.
#ifdef VELK_CLI_DEVICE

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "run_cli.h"

// A namespace of its own: the device commands' tests, compiled in one batch with these, have a pump
// and a zone of their own.
namespace velk::test::trend_commands {
namespace {

using velk::test::run_cli;
namespace fs = std::filesystem;

// A pump whose name holds a comma, quotes and a line break, and a guard zone: both report state.
const std::string PUMP = "#Z5=17,'Насос, \"главный\"\\nвторой',7,90000\r\n";
const std::string ZONE = "#Z9=2,'Зона',0,0,[],[],[],[],[],[]\r\n";
const std::string PUMP_NAME = "\"Насос, \"\"главный\"\"\nвторой\"";
// One poll's rows without their time: the zone's state line comes first.
const std::vector<std::string> POLL = {
    "SIM001,9,Зона,onguard,1",
    "SIM001,5," + PUMP_NAME + ",run,true",
    "SIM001,5," + PUMP_NAME + ",turn_on,false",
    "SIM001,5," + PUMP_NAME + ",turn_off,false",
    "SIM001,5," + PUMP_NAME + ",request,false",
    "SIM001,5," + PUMP_NAME + ",lock,false",
    "SIM001,5," + PUMP_NAME + ",state_switched,false",
    "SIM001,5," + PUMP_NAME + ",summer_mode,false",
    "SIM001,5," + PUMP_NAME + ",summer_turnover,false",
    "SIM001,5," + PUMP_NAME + ",test_mode,true",
};
const std::string VALUE_HEADER = "time,serial,id,name,field,value\r\n";

struct Row {
  std::string time;
  std::string rest;  // every field after the time
  bool operator==(const Row&) const = default;
};

// The records of a CSV text, each cut after its first field. Records end with CR LF; a line break
// inside a quoted name is a lone LF.
std::vector<Row> rows_of(const std::string& csv) {
  std::vector<Row> rows;
  std::size_t start = 0;
  while (start < csv.size()) {
    const std::size_t end = csv.find("\r\n", start);
    if (end == std::string::npos) {
      rows.push_back({"(no CR LF)", csv.substr(start)});
      break;
    }
    const std::string record = csv.substr(start, end - start);
    const std::size_t comma = record.find(',');
    rows.push_back({record.substr(0, comma), comma == std::string::npos ? "" : record.substr(comma + 1)});
    start = end + 2;
  }
  return rows;
}

std::vector<std::string> rests_of(const std::vector<Row>& rows) {
  std::vector<std::string> rests;
  for (const Row& row : rows) rests.push_back(row.rest);
  return rests;
}

// Checks that `rows` are `polls` polls of POLL, every time in ISO 8601 UTC with milliseconds.
void expect_polls(const std::vector<Row>& rows, std::size_t polls) {
  std::vector<std::string> expected;
  for (std::size_t i = 0; i < polls; ++i) expected.insert(expected.end(), POLL.begin(), POLL.end());
  EXPECT_EQ(rests_of(rows), expected);
  const std::regex iso(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");
  for (const Row& row : rows) EXPECT_TRUE(std::regex_match(row.time, iso)) << row.time;
}

class TrendCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = velk::test::make_temp_folder("velk-cli-trends");
    std::ofstream(folder_ / "config.txt", std::ios::binary) << PUMP + ZONE;
    velk::test::set_env("VELK_SIMULATOR", "8137:SIM001:" + (folder_ / "config.txt").string());
    velk::test::unset_env("VELK_SIMULATOR_PASSWORD");
    velk::test::unset_env("VELK_SERVICE_PASSWORD");
    velk::test::unset_env("VELK_SIMULATOR_FAULTS");
    // The trend store lies in the test's own data folder.
    velk::test::set_env("XDG_DATA_HOME", (folder_ / "data").string());
  }
  void TearDown() override {
    fs::remove_all(folder_);
    velk::test::unset_env("XDG_DATA_HOME");
    velk::test::unset_env("VELK_SIMULATOR");
    velk::test::unset_env("VELK_SIMULATOR_PASSWORD");
    velk::test::unset_env("VELK_SERVICE_PASSWORD");
  }
  fs::path store() const { return folder_ / "data" / "velk-utility" / "trends.sqlite"; }
  // A configuration file for --config.
  std::string config_file(const std::string& text) const {
    const fs::path path = folder_ / "given.txt";
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }
  fs::path folder_;
};

TEST_F(TrendCommands, StatesCsvPrintsEveryNumberAndFlagAndTrendsGivesThemBack) {
  const auto states = run_cli({"states", "--serial", "SIM001", "--csv"});
  ASSERT_EQ(states.exit_code, 0) << states.err;
  EXPECT_EQ(states.err, "");
  ASSERT_TRUE(states.out.starts_with(VALUE_HEADER)) << states.out;
  const std::vector<Row> printed = rows_of(states.out.substr(VALUE_HEADER.size()));
  expect_polls(printed, 1);
  // A record's fields share the time it arrived.
  EXPECT_EQ(printed[1].time, printed.back().time);

  // The same rows, the same times, from the store.
  const auto trends = run_cli({"trends"});
  EXPECT_EQ(trends.exit_code, 0) << trends.err;
  EXPECT_EQ(trends.out, states.out);

  struct Case {
    std::vector<std::string> args;
    bool all;  // everything, or the header alone
  };
  const std::string time = printed.front().time;
  const Case cases[] = {
      {{"trends", "--serial", "SIM001"}, true},
      {{"trends", "--serial", "SIM002"}, false},
      {{"trends", "--from", time, "--to", printed.back().time}, true},
      {{"trends", "--from", "2000-01-01", "--to", "2000-01-02T00:00+03:00"}, false},
      {{"trends", "--from", "2999-01-01"}, false},
  };
  for (const Case& c : cases) {
    const auto result = run_cli(c.args);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.out, c.all ? states.out : VALUE_HEADER) << c.args[1];
  }
}

TEST_F(TrendCommands, TheEventsOfARunLieOnTheSameAxis) {
  velk::test::set_env("VELK_SIMULATOR_PASSWORD", "abcde");
  velk::test::set_env("VELK_SERVICE_PASSWORD", "abcde");
  ASSERT_EQ(run_cli({"states"}).exit_code, 0);
  ASSERT_EQ(run_cli({"states", "--config", config_file(PUMP + ZONE)}).exit_code, 0);
  const auto events = run_cli({"trends", "--events"});
  EXPECT_EQ(events.exit_code, 0) << events.err;
  const std::vector<Row> rows = rows_of(events.out);
  const std::string connected = "SIM001,connected,Velk controller (simulated)#SIM001";
  ASSERT_EQ(rows.size(), 6u) << events.out;
  EXPECT_EQ(rows[0], (Row{"time", "serial,event,detail"}));
  EXPECT_EQ(rows[1].rest, connected);
  EXPECT_EQ(rows[2].rest, "SIM001,login,");
  EXPECT_TRUE(std::regex_match(rows[3].rest, std::regex("SIM001,configuration-read,[0-9]+ bytes")))
      << rows[3].rest;
  // The second run decodes with the given file: it reads no configuration.
  EXPECT_EQ(rows[4].rest, connected);
  EXPECT_EQ(rows[5].rest, "SIM001,login,");
  EXPECT_LE(rows[1].time, rows[4].time);
  // The values of each run come after its connection; without the login, as the controller answers
  // the connection's state request while the login is under way.
  const std::vector<Row> values = rows_of(run_cli({"trends"}).out.substr(VALUE_HEADER.size()));
  expect_polls(values, 2);
  EXPECT_GE(values.front().time, rows[3].time);
  EXPECT_GE(values.back().time, rows[4].time);
  EXPECT_LT(values.front().time, rows[4].time);
}

TEST_F(TrendCommands, AControllerThatGoesAwayLeavesItsLastValuesAndAGoneEvent) {
  // Unplugged at the second state request: the watch's first poll is all it gets.
  velk::test::set_env("VELK_SIMULATOR_FAULTS", "unplug:TextMessage:3");
  const auto watch = run_cli({"states", "--watch", "--csv", "--interval", "0.1"});
  velk::test::unset_env("VELK_SIMULATOR_FAULTS");
  EXPECT_EQ(watch.exit_code, 1);
  EXPECT_NE(watch.err.find("is gone"), std::string::npos) << watch.err;
  EXPECT_EQ(run_cli({"trends"}).out, watch.out);
  const std::vector<Row> events = rows_of(run_cli({"trends", "--events"}).out);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().rest, "SIM001,gone,Velk controller (simulated)#SIM001");
}

TEST_F(TrendCommands, NamesComeFromTheConfigurationKnownLast) {
  ASSERT_EQ(run_cli({"states", "--serial", "SIM001"}).exit_code, 0);  // recorded as JSON is printed
  // The pump renamed; the zone no longer in the configuration: its values stay, its name is gone.
  const auto renamed = run_cli({"states", "--config", config_file("#Z5=17,'Новый',7,90000\r\n")});
  ASSERT_EQ(renamed.exit_code, 0) << renamed.err;
  const auto trends = run_cli({"trends"});
  std::vector<std::string> expected;
  for (const std::string& row : POLL) {
    std::string rest = row;
    if (const auto at = rest.find(PUMP_NAME); at != std::string::npos)
      rest.replace(at, PUMP_NAME.size(), "Новый");
    if (const auto at = rest.find("Зона"); at != std::string::npos)
      rest.erase(at, std::string("Зона").size());
    expected.push_back(rest);
  }
  const std::vector<std::string> second_run(expected.begin() + 1, expected.end());  // the pump only
  expected.insert(expected.end(), second_run.begin(), second_run.end());
  EXPECT_EQ(rests_of(rows_of(trends.out.substr(VALUE_HEADER.size()))), expected);
}

TEST_F(TrendCommands, NoRecordKeepsNothing) {
  const auto result = run_cli({"states", "--csv", "--no-record"});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  expect_polls(rows_of(result.out.substr(VALUE_HEADER.size())), 1);
  EXPECT_FALSE(fs::exists(store()));
  EXPECT_EQ(run_cli({"trends"}).out, VALUE_HEADER);
}

TEST_F(TrendCommands, ADamagedStoreIsToldOnceAndRecordingGoesOn) {
  fs::create_directories(store().parent_path());
  std::ofstream(store(), std::ios::binary) << std::string(4096, 'x');
  const auto unreadable = run_cli({"trends"});
  EXPECT_EQ(unreadable.exit_code, 1);
  EXPECT_EQ(unreadable.out, VALUE_HEADER);
  EXPECT_TRUE(
      unreadable.err.starts_with("velk trends: cannot read the trend store " + store().string() + ": "))
      << unreadable.err;
  EXPECT_EQ(std::count(unreadable.err.begin(), unreadable.err.end(), '\n'), 1);

  const auto states = run_cli({"states", "--csv"});
  EXPECT_EQ(states.exit_code, 0) << states.err;
  EXPECT_TRUE(states.err.starts_with("velk states: The trend store " + store().string() + " is damaged"))
      << states.err;
  EXPECT_NE(states.err.find("recording goes on in " + store().string()), std::string::npos) << states.err;
  EXPECT_EQ(std::count(states.err.begin(), states.err.end(), '\n'), 1) << states.err;
  const auto trends = run_cli({"trends"});
  EXPECT_EQ(trends.out, states.out);
}

TEST_F(TrendCommands, MistakesAreUsageErrors) {
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"states", "--watch", "--interval", "0"},
           {"states", "--watch", "--interval", "soon"},
           {"states", "--interval"},
           {"trends", "--from", "yesterday"},
           {"trends", "--to"},
           {"trends", "--csv"},
       }) {
    const auto result = run_cli(args);
    EXPECT_EQ(result.exit_code, 2) << args.back();
    EXPECT_EQ(result.out, "") << args.back();
  }
  const auto help = run_cli({"trends", "--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: velk trends")) << help.out;
}

#ifndef _WIN32
TEST_F(TrendCommands, AWatchPollsAtItsIntervalAndKeepsEverythingWhenInterrupted) {
  for (const int signal_number : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal_number);
    fs::remove_all(folder_ / "data");
    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
      dup2(pipe_fds[1], STDOUT_FILENO);
      close(pipe_fds[0]);
      execl(VELK_CLI_PATH, VELK_CLI_PATH, "states", "--watch", "--csv", "--interval", "0.2",
            static_cast<char*>(nullptr));
      _exit(127);
    }
    close(pipe_fds[1]);
    // Three polls, each after the last one's fifth of a second.
    std::string out;
    char buffer[4096];
    while (rows_of(out).size() < 1 + 3 * POLL.size()) {
      const ssize_t count = read(pipe_fds[0], buffer, sizeof buffer);
      if (count <= 0) break;
      out.append(buffer, static_cast<std::size_t>(count));
    }
    kill(pid, signal_number);
    for (ssize_t count; (count = read(pipe_fds[0], buffer, sizeof buffer)) > 0;)
      out.append(buffer, static_cast<std::size_t>(count));
    int status = 0;
    waitpid(pid, &status, 0);
    close(pipe_fds[0]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    ASSERT_TRUE(out.starts_with(VALUE_HEADER));
    const std::vector<Row> rows = rows_of(out.substr(VALUE_HEADER.size()));
    ASSERT_GE(rows.size(), 3 * POLL.size());
    expect_polls(rows, rows.size() / POLL.size());
    std::set<std::string> poll_times;
    for (std::size_t i = 0; i < rows.size(); i += POLL.size()) poll_times.insert(rows[i].time);
    EXPECT_EQ(poll_times.size(), rows.size() / POLL.size());
    // Everything printed before the signal was recorded before the program ended.
    EXPECT_EQ(run_cli({"trends"}).out, out);
  }
}
#endif

}  // namespace
}  // namespace velk::test::trend_commands

#endif
