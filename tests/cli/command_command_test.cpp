/*
 * Runs the command subcommand, which turns an object id, a command name and JSON arguments into
 * controller text lines, and checks the exit code and both output streams. Arguments that convert
 * give exit code 0 and their lines on standard output. Arguments that do not convert give 1 and a
 * wrong argument count gives 2, both with standard output left empty.
 */
#include <gtest/gtest.h>

#include "run_cli.h"

namespace {

using velk::test::run_cli;

TEST(CommandCommand, PrintsTheTextsOneALine) {
  // Worked values: 22.05 degrees is written in tenths above an offset of 273, so 295.05 becomes
  // 2950 and the last half is cut off. A pump delay of 1 becomes 60000 and output -1 becomes 255.
  // An unknown command name is no failure: it prints nothing and exits 0.
  const struct {
    std::vector<std::string> args;
    const char* out;
  } cases[] = {
      {{"12", "TargetTemperature", "{\"value\": 22.05}"}, "#Y12=2950\n"},
      {{"8", "AddRadiosensors", "{\"prevModuleId\": 4}"}, "#Y4=*,0\n#Y8=*,120\n"},
      {{"8", "AddRadiosensors", "{\"prevModuleId\": \"\"}"}, "#Y8=*,120\n"},
      {{"3", "AddFob", "{\"name\": \"Ключ 'A'\"}"}, "#Z3=29,'Ключ \\'A\\''\n"},
      {{"40", "SetTestPumpOrRelay", "{\"isOn\": 0, \"isTest\": 1}"}, "#Y40=2\n"},
      {{"6", "ChangeWebElementState", "{\"state\": 4, \"value\": \"x\"}"}, "#Y6=4,x\n"},
      {{"0", "RestartDevice"}, "RESTART\n"},
      {{" 7 ", "RemoveObject", "{}"}, "#Z7~\n"},
      {{"1", "SyncObject",
        "{\"type\": \"pumps\", \"value\": {\"name\": \"P\", \"physical_output\": -1, \"delay\": 1, "
        "\"id\": 21}, \"counter\": 4098}"},
       "#Z21=17,'P',255,60000,0,0,0\n#Z4098=*\n"},
      {{"1", "NoSuchCommand", "{\"value\": 1}"}, ""},
  };
  for (const auto& c : cases) {
    // The table leaves out the subcommand name, so args[1] in the messages below is the command's
    // name.
    std::vector<std::string> args = {"command"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto result = run_cli(args);
    EXPECT_EQ(result.exit_code, 0) << c.args[1] << ": " << result.err;
    EXPECT_EQ(result.out, c.out) << c.args[1];
    EXPECT_EQ(result.err, "");
  }
}

TEST(CommandCommand, AUsersPasswordIsNotPrinted) {
  const auto result = run_cli({"command", "1", "SyncObject",
                               "{\"type\": \"users\", \"value\": {\"name\": \"Anna\", \"phone\": \"+7\", "
                               "\"key_and_radiotag_list\": [], \"role_list\": [], \"password\": \"s3cr3t\", "
                               "\"id\": 30}, \"counter\": 5}"});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  // The mask replaces the whole value of the user object, name and phone included, while the
  // counter line is printed as it is.
  EXPECT_EQ(result.out, "#Z30=***\n#Z5=*\n");
}

TEST(CommandCommand, FailuresPrintOneLineAndNoTexts) {
  const struct {
    std::vector<std::string> args;
    int exit_code;
  } cases[] = {
      {{"command", "5", "AddRadiosensors", "{}"}, 1},
      {{"command", "5", "SetTestTap", "{\"isTest\": true}"}, 1},
      {{"command", "5", "ZoneOnGuard", "{\"onguard\": 1"}, 1},
      {{"command", "five", "RunScenario"}, 1},
      {{"command", "5", "SyncObject", "{\"type\": \"pumps\", \"value\": {\"id\": 5}, \"counter\": 1}"}, 1},
      {{"command", "5"}, 2},
      {{"command", "5", "RunScenario", "{}", "extra"}, 2},
  };
  for (const auto& c : cases) {
    const auto result = run_cli(c.args);
    EXPECT_EQ(result.exit_code, c.exit_code) << c.args.back();
    EXPECT_EQ(result.out, "") << c.args.back();
    // Usage errors print the usage text, which may take several lines, so the count holds for exit
    // code 1 alone.
    if (c.exit_code == 1) {
      EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
  }
  const auto help = run_cli({"command", "--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_NE(help.out.find("velk command ID NAME [ARGS_JSON]"), std::string::npos);
}

}  // namespace
