// velk devices, pull, push, flash and states against simulated controllers (VELK_SIMULATOR).
#ifdef VELK_CLI_DEVICE

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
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

// The last line of a command's standard error, its failure: before it come the lines that say where the
// backup went and an installation's progress.
std::string last_line(const std::string& err) {
  if (err.size() < 2) return err;
  const std::size_t last = err.rfind('\n', err.size() - 2);
  return err.substr(last == std::string::npos ? 0 : last + 1);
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
    unsetenv("VELK_SIMULATOR_FAULTS");
    // The backups taken before every write stay in the test's folder.
    setenv("XDG_DATA_HOME", (folder_ / "data").c_str(), 1);
  }
  void TearDown() override {
    fs::remove_all(folder_);
    unsetenv("VELK_SIMULATOR_FAULTS");
    unsetenv("XDG_DATA_HOME");
    unsetenv("VELK_SIMULATOR");
    unsetenv("VELK_SIMULATOR_PASSWORD");
    unsetenv("VELK_SERVICE_PASSWORD");
  }
  fs::path disk() const { return folder_ / "disk"; }
  fs::path backups(const std::string& serial) const {
    return folder_ / "data" / "velk-utility" / "backups" / serial;
  }
  std::vector<fs::path> backup_files(const std::string& serial) const {
    std::vector<fs::path> files;
    if (fs::exists(backups(serial))) {
      for (const auto& entry : fs::directory_iterator(backups(serial))) files.push_back(entry.path());
    }
    return files;
  }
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

TEST_F(DeviceCommands, PushBacksUpReadsBackAndListsItsBackups) {
  const fs::path source = folder_ / "new.txt";
  write_file(source, PUMP);
  const auto result = run_cli({"push", "--serial", "SIM001", source.string()});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  const auto files = backup_files("SIM001");
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(read_whole_file(files[0].string()), PUMP + ZONE);
  // A technician who needs the backup must find it: the push says where it went.
  EXPECT_EQ(result.err, "backup: " + files[0].string() + "\n");

  EXPECT_EQ(run_cli({"push", "--serial", "SIM001", "--no-backup", source.string()}).exit_code, 0);
  EXPECT_EQ(backup_files("SIM001").size(), 1u);

  // The history has the backup and the write (the second push changed nothing): they are listed.
  const auto listed = run_cli({"backups", "--serial", "SIM001"});
  EXPECT_EQ(listed.exit_code, 0) << listed.err;
  EXPECT_TRUE(listed.out.starts_with("SIM001\t")) << listed.out;
  // Serial, local time, size, action, objects, the version as a source, author, summary.
  EXPECT_NE(listed.out.find("\t" + std::to_string(PUMP.size()) + "\twrite\t1\thistory:SIM001@"),
            std::string::npos)
      << listed.out;
  EXPECT_NE(listed.out.find("\t" + std::to_string((PUMP + ZONE).size()) + "\tbackup\t2\thistory:SIM001@"),
            std::string::npos)
      << listed.out;
  EXPECT_NE(listed.out.find("\t1 object removed\n"), std::string::npos) << listed.out;
  EXPECT_EQ(std::count(listed.out.begin(), listed.out.end(), '\n'), 2) << listed.out;
  EXPECT_EQ(std::count(listed.out.begin(), listed.out.end(), '\t'), 14) << listed.out;
  EXPECT_EQ(run_cli({"backups"}).out, listed.out);
  EXPECT_EQ(run_cli({"backups", "--serial", "SIM002"}).out, "");
}

// push --expect: a configuration made from what was pulled goes back only over what was pulled.
TEST_F(DeviceCommands, PushWithExpectWritesOnlyOverTheFileItWasMadeFrom) {
  const fs::path pulled = folder_ / "pulled.txt";
  ASSERT_EQ(run_cli({"pull", "--serial", "SIM001", "-o", pulled.string()}).exit_code, 0);
  const fs::path edited = folder_ / "edited.txt";
  write_file(edited, "#Z5=17,'Насос 2',7,90000\r\n");

  // Someone else changed the pump on the controller meanwhile: nothing is written.
  const std::string theirs = "#Z5=17,'\xCD\xE0\xF1\xEE\xF1',8,90000\r\n" + ZONE;
  write_file(disk() / "config.txt", theirs);
  const auto refused = run_cli({"push", "--serial", "SIM001", "--expect", pulled.string(), edited.string()});
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_EQ(last_line(refused.err),
            "velk push: SAVE TO DEVICE: конфигурация в контроллере изменилась после чтения; ничего не "
            "записано\n");
  EXPECT_EQ(read_whole_file((disk() / "config.txt").string()), theirs);

  // Only the counters moved (the controller counts its own changes): that is no change of anyone's.
  write_file(disk() / "config.txt", PUMP + ZONE + "#Z12292=*\r\n");
  write_file(pulled, PUMP + ZONE + "#Z12291=*\r\n");
  const auto written = run_cli({"push", "--serial", "SIM001", "--expect", pulled.string(), edited.string()});
  EXPECT_EQ(written.exit_code, 0) << written.err;
  EXPECT_EQ(read_whole_file((disk() / "config.txt").string()), "#Z5=17,'\xCD\xE0\xF1\xEE\xF1 2',7,90000\r\n");

  // Without a file on the controller there is nothing the edits were made over.
  fs::remove(disk() / "config.txt");
  EXPECT_EQ(run_cli({"push", "--serial", "SIM001", "--expect", pulled.string(), edited.string()}).exit_code,
            1);
  EXPECT_FALSE(fs::exists(disk() / "config.txt"));
}

// The read that push --expect compares against is a step like any other: a refusal, silence or an
// unplugged controller there ends the push as a failure with nothing written, and a controller that fails
// after the comparison passed fails the push as a plain push would.
TEST_F(DeviceCommands, PushWithExpectFailsWhereTheControllerFails) {
  const fs::path pulled = folder_ / "pulled.txt";
  write_file(pulled, PUMP + ZONE);
  const fs::path edited = folder_ / "edited.txt";
  write_file(edited, PUMP);
  struct Case {
    const char* faults;
    std::string err;  // how standard error begins
    bool unchanged;   // the controller's file is still the one pulled
  };
  const Case cases[] = {
      {"error:FileOpen:1:DENIED",
       "velk push: SAVE TO DEVICE: контроллер отказал при открытии 0:config.txt: DENIED", true},
      {"error:FileRead:1:DISK_ERR",
       "velk push: SAVE TO DEVICE: контроллер отказал при чтении 0:config.txt: DISK_ERR", true},
      {"mute:FileRead:1", "velk push: SAVE TO DEVICE: контроллер не отвечает", true},
      {"unplug:FileRead:1",
       "velk push: SAVE TO DEVICE: связь с контроллером потеряна (the controller was unplugged); "
       "конфигурация "
       "в контроллере не изменена",
       true},
      {"short:0", "velk push: SAVE TO DEVICE: контроллер не принимает данные", false},
  };
  for (const Case& c : cases) {
    write_file(disk() / "config.txt", PUMP + ZONE);
    setenv("VELK_SIMULATOR_FAULTS", c.faults, 1);
    const auto result = run_cli({"push", "--serial", "SIM001", "--expect", pulled.string(), edited.string()});
    EXPECT_EQ(result.exit_code, 1) << c.faults << ": " << result.err;
    EXPECT_TRUE(last_line(result.err).starts_with(c.err)) << c.faults << ": " << result.err;
    if (c.unchanged) {
      EXPECT_EQ(read_whole_file((disk() / "config.txt").string()), PUMP + ZONE) << c.faults;
    }
  }
}

// A controller that refuses, confirms nothing or goes away: push and flash exit 1 and say which step
// failed; nothing is reported as done.
TEST_F(DeviceCommands, FailedWritesExitOneAndNameTheStep) {
  std::string image(500, 'i');
  write_file(folder_ / "NEW.enc", image);
  write_file(folder_ / "new.txt", PUMP);
  struct Case {
    const char* faults;
    std::vector<std::string> args;
    std::string err;  // how standard error begins
  };
  const std::string push = (folder_ / "new.txt").string();
  const std::string flash = (folder_ / "NEW.enc").string();
  const Case cases[] = {
      {"error:FileDelete:1:WRITE_PROTECTED",
       {"push", "--serial", "SIM001", push},
       "velk push: SAVE TO DEVICE: контроллер отказал при удалении 0:config.txt: WRITE_PROTECTED; "
       "конфигурация в "
       "контроллере не изменена\n"},
      {"error:FileWrite:1:DISK_ERR",
       {"push", "--serial", "SIM001", push},
       "velk push: SAVE TO DEVICE: контроллер отказал при записи 0:config.txt: DISK_ERR; файл конфигурации в "
       "контроллере неполный; резервная копия: "},
      {"error:FileClose:2:DISK_ERR",
       {"push", "--serial", "SIM001", push},
       "velk push: SAVE TO DEVICE: контроллер отказал при закрытии 0:config.txt: DISK_ERR"},
      {"short:0",
       {"push", "--serial", "SIM001", push},
       "velk push: SAVE TO DEVICE: контроллер не принимает данные"},
      {"unplug:FileWrite:1",
       {"push", "--serial", "SIM001", push},
       "velk push: SAVE TO DEVICE: связь с контроллером потеряна (the controller was unplugged); файл "
       "конфигурации в контроллере неполный"},
      // The delete went out and the controller was pulled out before it answered: nobody knows whether
      // it deleted the file, so nobody may say it did not.
      {"unplug:FileDelete:1",
       {"push", "--serial", "SIM001", push},
       "velk push: SAVE TO DEVICE: связь с контроллером потеряна (the controller was unplugged); ответа на "
       "удаление или создание файла нет: конфигурация в контроллере могла измениться; резервная копия: "},
      // A folder that cannot be listed is no empty one: nothing is deleted.
      {"error:FileList:1:DISK_ERR",
       {"flash", "--serial", "SIM001", flash},
       "velk flash: PROGRAM FIRMWARE: контроллер отказал при получении списка файлов (0:): DISK_ERR; "
       "прошивка в "
       "контроллере не изменена\n"},
      // A configuration is no firmware image: nothing is deleted for it.
      {"",
       {"flash", "--serial", "SIM001", push},
       "velk flash: PROGRAM FIRMWARE: new.txt не образ прошивки: образы прошивки — файлы .enc; прошивка в "
       "контроллере не изменена\n"},
      {"gone:FileClose:3", {"push", "--serial", "SIM001", "--reboot", push}, "velk push: "},
      {"error:FileDelete:1:DENIED",
       {"flash", "--serial", "SIM001", flash},
       "velk flash: PROGRAM FIRMWARE: контроллер отказал при удалении 0:OLD.enc: DENIED; прошивка в "
       "контроллере "
       "не изменена\n"},
      {"error:FileWrite:3:DISK_ERR",
       {"flash", "--serial", "SIM001", flash},
       "velk flash: PROGRAM FIRMWARE: контроллер отказал при записи 0:NEW.enc: DISK_ERR; в контроллере нет "
       "полного образа прошивки"},
      {"error:FileOpen:1:DENIED",
       {"pull", "--serial", "SIM001", "-o", (folder_ / "never.txt").string()},
       "velk pull: LOAD FROM DEVICE: контроллер отказал при открытии 0:config.txt: DENIED"},
      {"gone:TextMessage:1", {"states", "--serial", "SIM001", "--config", push}, "velk states: "},
      // Last, since it installs the image: it is complete, and the controller left before it could be
      // asked to restart.
      {"gone:FileClose:2",
       {"flash", "--serial", "SIM001", flash},
       "velk flash: PROGRAM FIRMWARE: связь с контроллером потеряна (the controller was unplugged); образ "
       "прошивки записан полностью, но перезапуск не запрошен"},
  };
  for (const Case& c : cases) {
    setenv("VELK_SIMULATOR_FAULTS", c.faults, 1);
    const auto result = run_cli(c.args);
    EXPECT_EQ(result.exit_code, 1) << c.faults << ": " << result.err;
    // The failure is the last line; an installation writes its path and progress before it.
    ASSERT_TRUE(result.err.ends_with("\n")) << result.err;
    EXPECT_TRUE(last_line(result.err).starts_with(c.err)) << c.faults << ": " << result.err;
  }
  EXPECT_FALSE(fs::exists(folder_ / "never.txt"));
}

TEST_F(DeviceCommands, PullReplacesTheTargetThroughAFreshTemporaryFile) {
  // The target is a link: it is replaced, and the file it pointed to is left alone.
  const fs::path elsewhere = folder_ / "elsewhere.txt";
  write_file(elsewhere, "not to be touched");
  const fs::path target = folder_ / "out" / "pulled.txt";
  fs::create_directory(folder_ / "out");
  fs::create_symlink(elsewhere, target);
  const auto result = run_cli({"pull", "--serial", "SIM001", "-o", target.string()});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_FALSE(fs::is_symlink(target));
  EXPECT_EQ(read_whole_file(target.string()), PUMP + ZONE);
  EXPECT_EQ(read_whole_file(elsewhere.string()), "not to be touched");
  // Nothing else is left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_ / "out"), fs::directory_iterator()), 1);
}

// A pulled configuration holds the controller's passwords: the file is its owner's alone, and a file it
// replaces that allowed even less keeps allowing no more.
TEST_F(DeviceCommands, APulledFileIsItsOwnersAlone) {
  using fs::perms;
  const struct {
    const char* name;
    std::optional<perms> before;
    perms after;
  } cases[] = {
      {"a new file", std::nullopt, perms::owner_read | perms::owner_write},
      {"readable by all", perms(0644), perms::owner_read | perms::owner_write},
      {"readable by the group", perms(0640), perms::owner_read | perms::owner_write},
      {"read-only to its owner", perms::owner_read, perms::owner_read},
  };
  for (const auto& c : cases) {
    const fs::path target = folder_ / (std::string(c.name) + ".txt");
    if (c.before) {
      write_file(target, "previous");
      fs::permissions(target, *c.before);
    }
    const auto result = run_cli({"pull", "--serial", "SIM001", "-o", target.string()});
    EXPECT_EQ(result.exit_code, 0) << c.name << ": " << result.err;
    EXPECT_EQ(fs::status(target).permissions(), c.after) << c.name;
    EXPECT_EQ(read_whole_file(target.string()), PUMP + ZONE) << c.name;
  }
}

TEST_F(DeviceCommands, APasswordTypedOnATerminalIsNotEchoed) {
  setenv("VELK_SIMULATOR_PASSWORD", "abcde", 1);
  int master = -1;
  int slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    close(master);
    setsid();
    dup2(slave, STDIN_FILENO);
    dup2(slave, STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    execl(VELK_CLI_PATH, VELK_CLI_PATH, "pull", "--serial", "SIM001", "--password-stdin",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(slave);
  std::string seen;
  char buffer[256];
  const auto read_some = [&] {
    const ssize_t count = read(master, buffer, sizeof buffer);
    if (count > 0) seen.append(buffer, static_cast<std::size_t>(count));
    return count > 0;
  };
  // The prompt comes once echo is off.
  while (seen.find("Service password: ") == std::string::npos && read_some()) {
  }
  ASSERT_NE(seen.find("Service password: "), std::string::npos) << seen;
  ASSERT_EQ(write(master, "abcde\n", 6), 6);
  while (read_some()) {
  }
  int status = 0;
  waitpid(pid, &status, 0);
  close(master);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << seen;
  EXPECT_EQ(seen.find("abcde"), std::string::npos) << seen;
}

}  // namespace

#endif
