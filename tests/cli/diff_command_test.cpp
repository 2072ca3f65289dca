// velk diff on files, standard input and simulated controllers (VELK_SIMULATOR).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "run_cli.h"

namespace {

using velk::test::run_cli;
using velk::test::set_env;
namespace fs = std::filesystem;

// The same configuration twice, in another order and form; then with a pump edited, a fob gone, a
// relay added, the time zone changed and an unknown line replaced.
const std::string OLD_TEXT = "#S36=3\r\n#Z5=17,'Насос',7,90000\r\n#Z7=29,'Брелок'\r\njunk\r\n";
// Only the form differs from OLD_TEXT: LF for CRLF, a colon for the equals sign after #Z5, and
// 90000.0 for 90000. The unknown line junk moves from last to first and must still match its twin.
const std::string SAME_TEXT = "junk\n#Z7=29,'Брелок'\n#Z5:17,'Насос',7,90000.0\n#S36=3\n";
const std::string NEW_TEXT = "#S36=4\r\n#Z5=17,'Насос',8,90000\r\n#Z9=14,'Реле котла',5\r\nother\r\n";

// Sections go by object type, not by place in the file: relay #9 (type 14) comes before pump #5
// (type 17), though NEW_TEXT has them the other way round. A changed object shows the field with
// its old and new value, while an added or removed one shows just its number and name.
const std::string NEW_AS_TEXT =
    "Настройки устройства\n"
    "  ~ timezone: 3 → 4\n"
    "Релейные выходы\n"
    "  + #9 «Реле котла»\n"
    "Насосы\n"
    "  ~ #5 «Насос»: physical_output: 7 → 8\n"
    "Брелоки\n"
    "  - #7 «Брелок»\n"
    "Нераспознанные строки\n"
    "  - junk\n"
    "  + other\n";

class DiffCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = velk::test::make_temp_folder("velk-cli-diff");
    write("old.txt", OLD_TEXT);
    write("same.txt", SAME_TEXT);
    write("new.txt", NEW_TEXT);
    // The quote is never closed, so the whole file is refused as no configuration. An unknown line
    // such as junk is milder: it is kept and compared.
    write("broken.txt", "#Z5=17,'unterminated\n");
  }
  void TearDown() override { fs::remove_all(folder_); }
  // Binary mode keeps CRLF and LF exactly as the test gives them. The folder part of the name must
  // exist already, since a stream that fails to open drops the bytes without an error.
  void write(const std::string& file, const std::string& bytes) const {
    std::ofstream(folder_ / file, std::ios::binary) << bytes;
  }
  std::string path(const std::string& file) const { return (folder_ / file).string(); }
  fs::path folder_;
};

TEST_F(DiffCommand, FilesThatReadAlikeAreTheSame) {
  const auto result = run_cli({"diff", path("old.txt"), path("same.txt")});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, "");
  // With --json an empty result is still a JSON document, so "no differences" is an empty array
  // here and no output at all in the text form.
  const auto json = run_cli({"diff", "--json", path("old.txt"), path("same.txt")});
  EXPECT_EQ(json.exit_code, 0) << json.err;
  EXPECT_EQ(json.out, "[]\n");
}

TEST_F(DiffCommand, DifferencesAreListedByTypeWithExitStatus1) {
  const auto result = run_cli({"diff", path("old.txt"), path("new.txt")});
  EXPECT_EQ(result.exit_code, 1) << result.err;
  EXPECT_EQ(result.out, NEW_AS_TEXT);
  // Differences are a result and no failure: they set exit status 1 but leave standard error
  // empty.
  EXPECT_EQ(result.err, "");

  // Standard input stands for either side.
  const auto from_stdin = run_cli({"diff", "-", path("new.txt")}, OLD_TEXT);
  EXPECT_EQ(from_stdin.exit_code, 1) << from_stdin.err;
  EXPECT_EQ(from_stdin.out, NEW_AS_TEXT);
}

TEST_F(DiffCommand, JsonGivesTheEntriesAsThePageReceivesThem) {
  write("a.txt", "#S36=3\n#Z5=17,'Nasos',7,90000\n");
  // The second file adds a setting that holds a password. Its entry must say that it was added,
  // with *** in place of the value.
  write("b.txt", "#S36=3\n#Z5=17,'Nasos',8,90000\n#S204=12345\n");
  const auto result = run_cli({"diff", "--json", path("a.txt"), path("b.txt")});
  EXPECT_EQ(result.exit_code, 1) << result.err;
  EXPECT_EQ(result.out, R"([{"kind": "setting_added", "key": "usbpassword", "value": "***"}, )"
                        R"({"kind": "object_changed", "type": "pumps", "id": 5, "name": "Nasos", )"
                        R"("changes": [{"path": "physical_output", "old": 7, "new": 8}]}])"
                        "\n");
  // The exact comparison above implies this already; the line states the rule by itself, that the
  // value 12345 appears nowhere in the output.
  EXPECT_EQ(result.out.find("12345"), std::string::npos);
}

TEST_F(DiffCommand, CountersOnlyWhenAsked) {
  // The expected text reads 4096 as counter 1 at 0 and 4097 as counter 1 at 1, which fits 1 × 4096
  // plus the value.
  write("a.txt", "#S36=3\n#Z4096=*\n");
  write("b.txt", "#S36=3\n#Z4097=*\n");
  EXPECT_EQ(run_cli({"diff", path("a.txt"), path("b.txt")}).exit_code, 0);
  const auto counted = run_cli({"diff", "--counters", path("a.txt"), path("b.txt")});
  EXPECT_EQ(counted.exit_code, 1);
  EXPECT_EQ(counted.out, "Настройки устройства\n  ~ counters: 1: 0 → 1\n");
}

// Status 2 keeps trouble apart from status 1, which a script reads as "the files differ". Nothing
// may reach standard output, so a failed run cannot pass for an empty diff.
TEST_F(DiffCommand, TroubleIsExitStatus2) {
  struct Case {
    std::vector<std::string> args;
    std::string err;  // empty: the usage text
  };
  const Case cases[] = {
      {{"diff", path("old.txt"), path("missing.txt")},
       "velk diff: cannot open '" + path("missing.txt") + "': No such file or directory\n"},
      {{"diff", path("broken.txt"), path("old.txt")},
       "velk diff: " + path("broken.txt") + " is no configuration"},
      {{"diff", path("old.txt")}, ""},
      {{"diff", path("old.txt"), path("new.txt"), path("same.txt")}, ""},
      {{"diff", "--colour", path("old.txt"), path("new.txt")}, ""},
  };
  for (const Case& c : cases) {
    const auto result = run_cli(c.args);
    // The second argument labels a failure, so a new case needs at least two arguments.
    EXPECT_EQ(result.exit_code, 2) << c.args[1];
    EXPECT_EQ(result.out, "") << c.args[1];
    if (c.err.empty()) {
      EXPECT_TRUE(result.err.starts_with("Usage: velk diff")) << result.err;
    } else {
      EXPECT_TRUE(result.err.starts_with(c.err)) << result.err;
    }
  }
  // Help that was asked for goes to standard output with status 0; the same text after a mistake
  // goes to standard error with status 2.
  const auto help = run_cli({"diff", "--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: velk diff")) << help.out;
}

#ifdef VELK_CLI_DEVICE

// Two simulated controllers: SIM001 holds the old configuration in a disk folder, SIM002 the new one.
class DiffWithControllers : public DiffCommand {
 protected:
  // The base class must run first because it creates folder_, and the disk folder must exist
  // before config.txt is written into it.
  void SetUp() override {
    DiffCommand::SetUp();
    fs::create_directory(folder_ / "disk");
    write("disk/config.txt", OLD_TEXT);
    controllers_.emplace("8137:SIM001:" + path("disk") + ";8137:SIM002:" + path("new.txt"));
  }
  // Optional because its argument needs the folder's path, which is known only once SetUp has run.
  std::optional<velk::test::SimulatedControllers> controllers_;
};

TEST_F(DiffWithControllers, AControllerAgainstAFileOrAnotherController) {
  const auto same = run_cli({"diff", "device:SIM001", path("same.txt")});
  EXPECT_EQ(same.exit_code, 0) << same.err;
  EXPECT_EQ(same.out, "");

  const auto both = run_cli({"diff", "device:SIM001", "device:SIM002"});
  EXPECT_EQ(both.exit_code, 1) << both.err;
  EXPECT_EQ(both.out, NEW_AS_TEXT);

  // "device:" without a serial number takes the first controller listed. The empty result proves
  // that it was SIM001: SIM002 holds NEW_TEXT and would give status 1.
  const auto first_listed = run_cli({"diff", "--json", path("same.txt"), "device:"});
  EXPECT_EQ(first_listed.exit_code, 0) << first_listed.err;
  EXPECT_EQ(first_listed.out, "[]\n");
}

TEST_F(DiffWithControllers, PasswordsAndMissingControllers) {
  set_env("VELK_SIMULATOR_PASSWORD", "abcde");
  // Status 1 means success here: the password was accepted, the configuration was read, and it
  // differs from new.txt.
  const auto by_stdin = run_cli({"diff", "--password-stdin", "device:SIM001", path("new.txt")}, "abcde\n");
  EXPECT_EQ(by_stdin.exit_code, 1) << by_stdin.err;
  EXPECT_EQ(by_stdin.out, NEW_AS_TEXT);

  // Set only after the run above, which takes its password from standard input. A denial has to
  // give 2, where velk pull gives 1, because 1 would claim a difference.
  set_env("VELK_SERVICE_PASSWORD", "wrong");
  const auto denied = run_cli({"diff", "device:SIM001", path("new.txt")});
  EXPECT_EQ(denied.exit_code, 2);
  EXPECT_EQ(denied.out, "");
  EXPECT_EQ(denied.err, "velk diff: the controller denied the service password\n");

  // The wrong password is still set, yet the message is about the serial number: a controller that
  // is not found is reported as such.
  const auto missing = run_cli({"diff", "device:NOPE", path("new.txt")});
  EXPECT_EQ(missing.exit_code, 2);
  EXPECT_EQ(missing.err, "velk diff: no controller with the serial number NOPE is connected\n");
}

#endif

}  // namespace
