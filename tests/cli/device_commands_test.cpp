// velk devices, pull, push, flash and states against simulated controllers (VELK_SIMULATOR).
#ifdef VELK_CLI_DEVICE

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "run_cli.h"

namespace {

using velk::test::read_whole_file;
using velk::test::run_cli;
namespace fs = std::filesystem;

// "Насос" and "Зона" in Windows-1251: a pump and a guard zone, both objects that report state.
const std::string PUMP = "#Z5=17,'\xCD\xE0\xF1\xEE\xF1',7,90000\r\n";
const std::string ZONE = "#Z9=2,'\xC7\xEE\xED\xE0',0,0,[],[],[],[],[],[]\r\n";
const std::string PUMP_STATE =
    "[5, {\"run\": true, \"turn_on\": false, \"turn_off\": false, \"request\": false, \"lock\": false, "
    "\"state_switched\": false, \"summer_mode\": false, \"summer_turnover\": false, \"test_mode\": true}]";
const std::string ZONE_STATE = "[9, {\"onguard\": 1}]";

void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Two simulated controllers for one test: SIM001 (vendor 8137) keeps its disk in a folder, SIM002 (vendor
// 1155) has a configuration copied from a file.
class DeviceCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/velk-cli-device-XXXXXX";
    folder_ = mkdtemp(name);
    fs::create_directory(disk());
    write_file(disk() / "config.txt", PUMP + ZONE);
    write_file(disk() / "OLD.enc", "old image");
    write_file(disk() / "B.ENC", "kept");
    write_file(folder_ / "second.txt", ZONE);
    setenv("VELK_SIMULATOR",
           ("8137:SIM001:" + disk().string() + ";1155:SIM002:" + (folder_ / "second.txt").string()).c_str(),
           1);
    unsetenv("VELK_SIMULATOR_PASSWORD");
    unsetenv("VELK_SERVICE_PASSWORD");
  }
  void TearDown() override {
    fs::remove_all(folder_);
    unsetenv("VELK_SIMULATOR");
    unsetenv("VELK_SIMULATOR_PASSWORD");
    unsetenv("VELK_SERVICE_PASSWORD");
  }
  fs::path disk() const { return folder_ / "disk"; }
  fs::path folder_;
};

TEST_F(DeviceCommands, DevicesListsVendor1155First) {
  const auto result = run_cli({"devices"});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, "Velk controller (simulated)#SIM002\nVelk controller (simulated)#SIM001\n");
}

TEST_F(DeviceCommands, PullGivesTheConfigurationByteForByte) {
  const auto to_stdout = run_cli({"pull", "--serial", "SIM001"});
  EXPECT_EQ(to_stdout.exit_code, 0) << to_stdout.err;
  EXPECT_EQ(to_stdout.out, PUMP + ZONE);

  const fs::path target = folder_ / "pulled.txt";
  write_file(target, "previous");
  const auto to_file = run_cli({"pull", "-o", target.string()});  // the first listed: SIM002
  EXPECT_EQ(to_file.exit_code, 0) << to_file.err;
  EXPECT_EQ(to_file.out, "");
  EXPECT_EQ(read_whole_file(target.string()), ZONE);
}

TEST_F(DeviceCommands, PushWritesTheConfigurationAndRestartsOnRequest) {
  const fs::path source = folder_ / "new.txt";
  write_file(source, "#Z5=17,'Насос 2',7,90000\r\n");  // UTF-8: the controller keeps Windows-1251
  const auto result = run_cli({"push", "--serial", "SIM001", "--reboot", source.string()});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(read_whole_file((disk() / "config.txt").string()), "#Z5=17,'\xCD\xE0\xF1\xEE\xF1 2',7,90000\r\n");
  EXPECT_EQ(run_cli({"push", "--serial", "SIM001", (folder_ / "missing.txt").string()}).exit_code, 1);
}

TEST_F(DeviceCommands, FlashReplacesTheImagesOfTheController) {
  std::string image(5000, '\0');
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<char>(i * 13 % 256);
  const fs::path path = folder_ / "NEW.enc";
  write_file(path, image);
  const auto result = run_cli({"flash", "--serial", "SIM001", path.string()});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_NE(result.err.find("5000 / 5000 bytes"), std::string::npos) << result.err;
  EXPECT_EQ(read_whole_file((disk() / "NEW.enc").string()), image);
  EXPECT_FALSE(fs::exists(disk() / "OLD.enc"));
  EXPECT_TRUE(fs::exists(disk() / "B.ENC"));
}

TEST_F(DeviceCommands, StatesPrintsDecodedRecords) {
  const fs::path config = folder_ / "config.txt";
  write_file(config, PUMP + ZONE);
  for (const auto& args :
       {std::vector<std::string>{"states", "--serial", "SIM001", "--config", config.string()},
        std::vector<std::string>{"states", "--serial", "SIM001"}}) {
    const auto result = run_cli(args);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.out, ZONE_STATE + "\n" + PUMP_STATE + "\n") << args.size();
  }
}

TEST_F(DeviceCommands, StatesWatchGoesOnUntilInterrupted) {
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipe_fds[1], STDOUT_FILENO);
    close(pipe_fds[0]);
    execl(VELK_CLI_PATH, VELK_CLI_PATH, "states", "--serial", "SIM001", "--watch",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipe_fds[1]);
  // The first burst comes at once; the program then waits for the next poll.
  std::string out;
  char buffer[512];
  while (out.find(PUMP_STATE) == std::string::npos) {
    const ssize_t count = read(pipe_fds[0], buffer, sizeof buffer);
    if (count <= 0) break;
    out.append(buffer, static_cast<std::size_t>(count));
  }
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  close(pipe_fds[0]);
  EXPECT_EQ(out, ZONE_STATE + "\n" + PUMP_STATE + "\n");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST_F(DeviceCommands, TheServicePasswordComesFromTheEnvironmentOrStandardInput) {
  setenv("VELK_SIMULATOR_PASSWORD", "abcde", 1);
  const auto by_stdin = run_cli({"pull", "--serial", "SIM001", "--password-stdin"}, "abcde\n");
  EXPECT_EQ(by_stdin.exit_code, 0) << by_stdin.err;
  EXPECT_EQ(by_stdin.out, PUMP + ZONE);

  setenv("VELK_SERVICE_PASSWORD", "wrong", 1);
  const auto denied = run_cli({"pull", "--serial", "SIM001"});
  EXPECT_EQ(denied.exit_code, 1);
  EXPECT_EQ(denied.out, "");
  EXPECT_EQ(denied.err, "velk pull: the controller denied the service password\n");
}

TEST_F(DeviceCommands, MistakesAreNamed) {
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    std::string err;
  };
  const Case cases[] = {
      {{"pull", "--serial", "NOPE"},
       1,
       "velk pull: no controller with the serial number NOPE is connected\n"},
      {{"flash", "--serial", "SIM001", "/nonexistent.enc"}, 1, "velk flash: cannot read /nonexistent.enc\n"},
      {{"push"}, 2, ""},
      {{"pull", "--reboot"}, 2, ""},
  };
  for (const Case& c : cases) {
    const auto result = run_cli(c.args);
    EXPECT_EQ(result.exit_code, c.exit_code) << c.args[0];
    if (!c.err.empty()) {
      EXPECT_EQ(result.err, c.err);
    }
  }
  unsetenv("VELK_SIMULATOR");
  setenv("VELK_SIMULATOR", "", 1);
  const auto none = run_cli({"states"});
  EXPECT_EQ(none.exit_code, 1);
  EXPECT_EQ(none.err, "velk states: no controller is connected\n");
}

}  // namespace

#endif
