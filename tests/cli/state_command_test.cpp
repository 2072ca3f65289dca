/*
 * Runs velk state on controller state lines and checks what it prints for each, using a
 * configuration from a temporary file. The lines arrive as arguments or on standard input, and
 * each gives one line of output in the same order: decoded JSON, null or an error. Exit code 0
 * means no line failed, 1 that a line or the configuration did, and 2 a wrong command line. A
 * ConfigFile has to stay alive until run_cli returns, as its destructor deletes the file.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "run_cli.h"

namespace {

using velk::test::run_cli;

// A configuration file that lives as long as the test.
class ConfigFile {
 public:
  explicit ConfigFile(const std::string& text)
      : folder_(velk::test::make_temp_folder("velk-state-config")), path_((folder_ / "config.txt").string()) {
    std::ofstream(folder_ / "config.txt", std::ios::binary) << text;
  }
  ~ConfigFile() { std::filesystem::remove_all(folder_); }
  const std::string& path() const { return path_; }

 private:
  // Must stay declared before path_, which is built from it: members are initialized in order of
  // declaration.
  std::filesystem::path folder_;
  std::string path_;
};

// An analog input and a pump share id 5; the input is found first.
const char* const CONFIG =
    "#S36=3\r\n"
    "#Z17=17,'Pump 17',1,0\r\n"
    "#Z5=17,'Pump 5',2,0\r\n"
    "#Z5=0,1,'Input',1000,0,0,0,4,[],0\r\n"
    "#Z6=6,1,'Boiler',0,100,0,0\r\n"
    "#Z2=2,'Zone',0,0,[],[],[],[],[],[]\r\n";

// 257 is 256 + 1, so bits 0 and 8 are set: the first key, run, and the ninth, test_mode, are true
// and the seven between them false.
constexpr const char* PUMP_257 =
    "[17, {\"run\": true, \"turn_on\": false, \"turn_off\": false, \"request\": false, \"lock\": false, "
    "\"state_switched\": false, \"summer_mode\": false, \"summer_turnover\": false, \"test_mode\": true}]\n";

TEST(StateCommand, DecodesEachLineAgainstTheConfiguration) {
  const ConfigFile config(CONFIG);
  // The raw 1250 of the input also appears as voltage 1.2, with one decimal. The boiler's
  // temperatures are in 1/256 of a degree: 11648 / 256 = 45.5 and 5888 / 256 = 23.0. An unknown
  // id, a line without a value and a configuration line each print null and are not failures.
  const auto result = run_cli({"state", "--config", config.path(), "#Y5$1250,0,0,3", "#Y17$257",
                               "#Y6$0,160,0,0,0,0,0,11648,0,5888,0,0,0,0,0,0,0,0,0,1", "#Y2$0,0,1", "#Y99$1",
                               "#Y5!", "#Z5=17,'x'"});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out,
            std::string("[5, {\"voltage\": 1.2, \"flag\": 3, \"value\": 1250}]\n") + PUMP_257 +
                "[6, {\"ot\": {\"bt\": 45.5, \"ot\": 23.0}, \"status\": {\"no_adapter_connection\": false, "
                "\"no_boiler_connection\": false, \"event_connection_lost\": false, \"boiler_fail\": false, "
                "\"event_boiler_fail\": false, \"no_valid_params\": false}, \"mode\": {\"protocol\": true, "
                "\"boiler_presence_emulation\": false, \"gate\": false, \"logging\": false, "
                "\"ot_packet_identificator\": false, \"no_connection_with_boiler_ebus\": false}, \"flags\": "
                "{\"MODE_AUTO_BIT\": true, \"MODE_OPENTHERM_GATEWAY_BIT\": false}}]\n"
                "[2, {\"onguard\": 1}]\n"
                "null\nnull\nnull\n");
  EXPECT_EQ(result.err, "");
}

TEST(StateCommand, AFailedLineIsReportedInPlaceAndTheRestGoOn) {
  const ConfigFile config(CONFIG);
  // The first three lines fail in different ways: text in place of a number, no dollar sign, and
  // an id that is not a number. The last is good and must still be decoded, though the exit code
  // stays 1.
  const auto result = run_cli({"state", "--config=" + config.path()}, "#Y17$'on'\r\n#Y17\n#Yx$1\n#Y17$257\n");
  EXPECT_EQ(result.exit_code, 1);
  std::istringstream lines(result.out);
  std::string line;
  for (const char* prefix : {"error: ", "error: ", "error: "}) {
    std::getline(lines, line);
    EXPECT_TRUE(line.starts_with(prefix)) << line;
  }
  std::getline(lines, line);
  EXPECT_EQ(line + "\n", PUMP_257);
  // Nothing follows the fourth line, so each input line gave exactly one output line.
  EXPECT_FALSE(std::getline(lines, line));
  EXPECT_NE(result.out.find("Не хватает знака доллара"), std::string::npos);
}

TEST(StateCommand, StandardInputLines) {
  const ConfigFile config(CONFIG);
  // Covers a CRLF ending, a blank line and a last line without a newline. The zone's onguard comes
  // from its third value, 0 here, although the first two are 1.
  const auto result = run_cli({"state", "--config", config.path()}, "#Y2$1,1,0\r\n\n#Y17$0");
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out.substr(0, result.out.find('\n', 0) + 1), "[2, {\"onguard\": 0}]\n");
  EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 3);  // the blank line prints null
}

TEST(StateCommand, UsageAndConfigurationFailures) {
  const ConfigFile broken("#Z5=0,'Input\r\n");
  // The broken file opens a quote that never closes. It also serves the --verbose case, where the
  // wrong option must be reported with 2 before the bad configuration can give 1.
  const struct {
    std::vector<std::string> args;
    int exit_code;
  } cases[] = {
      {{"state", "--help"}, 0},
      {{"state", "#Y5$1"}, 2},
      {{"state", "--config"}, 2},
      {{"state", "--verbose", "--config", broken.path()}, 2},
      {{"state", "--config", broken.path(), "#Y5$1"}, 1},
      {{"state", "--config", "/nonexistent/velk/config.txt", "#Y5$1"}, 1},
  };
  for (const auto& c : cases) {
    const auto result = run_cli(c.args);
    EXPECT_EQ(result.exit_code, c.exit_code) << c.args.back();
    if (c.exit_code == 0) {
      EXPECT_NE(result.out.find("velk state --config FILE"), std::string::npos);
    }
    // A configuration that cannot be used stops the command before any state line is answered:
    // nothing on standard output and a single line on standard error.
    if (c.exit_code == 1) {
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
  }
}

}  // namespace
