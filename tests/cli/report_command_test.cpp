// velk report on the project's example configuration, standard input and simulated controllers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "core/support/html_check.h"
#include "run_cli.h"

namespace {

using velk::test::read_whole_file;
using velk::test::run_cli;
namespace fs = std::filesystem;

// Wrapping the macro in std::string makes the + join text; two string literals could not be added.
const std::string REPORT_EXAMPLE = std::string(VELK_EXAMPLES) + "/config.txt";

// Successful runs go through report(), which puts its result in out.html of the test's folder.
// Tests of failures call run_cli directly and check what became of that same file.
class ReportCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = velk::test::make_temp_folder("velk-cli-report");
    // A controller read is kept in the history of the user's data folder: the test's own.
    velk::test::set_env("XDG_DATA_HOME", (folder_ / "data").string());
  }
  void TearDown() override {
    velk::test::unset_env("XDG_DATA_HOME");
    fs::remove_all(folder_);
  }
  // Replaces an existing file, and closes it before returning, so the next run of velk reads all
  // the bytes.
  void write(const std::string& file, const std::string& bytes) const {
    std::ofstream(folder_ / file, std::ios::binary) << bytes;
  }
  std::string path(const std::string& file) const { return (folder_ / file).string(); }
  // Runs velk report with these arguments and gives the report it wrote.
  std::string report(const std::vector<std::string>& args, const std::string& input = "") const {
    // The output option goes first, so the caller's list can be empty or end with the source.
    std::vector<std::string> all = {"report", "-o", path("out.html")};
    all.insert(all.end(), args.begin(), args.end());
    const auto result = run_cli(all, input);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    // A successful report is silent on both streams; the document goes to the file only.
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
    // Each call overwrites out.html, so the text is returned by value and stays usable after the
    // next call.
    return read_whole_file(folder_ / "out.html");
  }
  fs::path folder_;
};

// What the example's report must hold in each language, and what it must never hold: its passwords,
// the user's code and the touch-memory key's number.
struct ExampleCase {
  // The arguments are added after "report -o out.html". The shown texts are searched for
  // literally, while the date needs a pattern because it changes with the day of the run.
  std::vector<std::string> args;
  std::vector<std::string> shown;
  const char* date_pattern;
};

// The password with an apostrophe is listed both plain and escaped, as HTML text could hold either
// form. The last three entries keep the report self-contained: no scripts and no addresses, not
// even ones that start with a bare double slash.
const std::vector<std::string> REPORT_KEPT_OUT = {"s3cret",       "pa'ss",   "pa&#39;ss", "7788", "12345",
                                                  "01A2B3C4D5E6", "<script", "http",      "//"};

TEST_F(ReportCommand, TheExampleInBothLanguages) {
  // The first case passes no --lang, so it also fixes Russian as the default.
  const std::vector<ExampleCase> cases = {
      {{REPORT_EXAMPLE},
       {"<html lang=\"ru\">", "<strong>Объект: </strong>dacha</p>", "<h2>Отопление</h2>",
        "<h2>Расписания</h2>", "<h2>Котлы</h2>", "<h2>Охрана</h2>", "<h2>Пользователи</h2>",
        "<h2>Оповещения</h2>", "<h2>Прочее оборудование</h2>", "Радиаторы <small>#607</small>",
        "Иван Петров <small>#10</small>", "Серийный номер контроллера: </strong><span class=\"blank\">",
        "<td class=\"on\">21</td>"},
       R"(<strong>Дата: </strong>\d\d\.\d\d\.\d{4}</p>)"},
      {{"--lang", "en", REPORT_EXAMPLE},
       {"<html lang=\"en\">", "<strong>Installation: </strong>dacha</p>", "<h2>Heating</h2>",
        "<h2>Timetables</h2>", "<h2>Security</h2>", "<h3>Heating circuits</h3>", "<th class=\"day\">Mon</th>",
        "Controller serial number: </strong><span class=\"blank\">"},
       R"(<strong>Date: </strong>\d{4}-\d\d-\d\d</p>)"},
  };
  for (const ExampleCase& c : cases) {
    const std::string html = report(c.args);
    // An empty string means that the checker found no fault in the markup.
    EXPECT_EQ(velk::test::html_markup_fault(html), "") << c.args.front();
    for (const std::string& text : c.shown) EXPECT_NE(html.find(text), std::string::npos) << text;
    for (const std::string& text : REPORT_KEPT_OUT) EXPECT_EQ(html.find(text), std::string::npos) << text;
    // The date is written by language, for example 05.03.2026 in Russian and 2026-03-05 in
    // English.
    EXPECT_TRUE(std::regex_search(html, std::regex(c.date_pattern))) << c.date_pattern;
  }
}

TEST_F(ReportCommand, StandardInputWithoutAFileOrAsDash) {
  const std::string example = read_whole_file(REPORT_EXAMPLE);
  // An empty list and a lone dash must both read the configuration from standard input, here the
  // same bytes as the example file.
  for (const std::vector<std::string>& args : {std::vector<std::string>{}, std::vector<std::string>{"-"}}) {
    const std::string html = report(args, example);
    EXPECT_NE(html.find("Радиаторы <small>#607</small>"), std::string::npos);
    EXPECT_EQ(html.find("s3cret"), std::string::npos);
  }
}

TEST_F(ReportCommand, MistakesAndUnreadableSourcesWriteNothing) {
  // An earlier report is put in place first, so a run that fails after opening or emptying its
  // output would be noticed.
  write("out.html", "old");
  write("broken.txt", "#Z5=17,'unterminated\n");
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    std::string input;
  };
  // Mistakes in the command line end with 2, sources that cannot be read or parsed with 1. The
  // broken text is given both as a file and on standard input.
  const std::vector<Case> cases = {
      {{"report", REPORT_EXAMPLE}, 2, ""},
      {{"report", REPORT_EXAMPLE, "-o"}, 2, ""},
      {{"report", "-o", "", REPORT_EXAMPLE}, 2, ""},
      {{"report", "--lang", "de", "-o", path("out.html"), REPORT_EXAMPLE}, 2, ""},
      {{"report", "--lang", "en", "--lang", "ru", "-o", path("out.html"), REPORT_EXAMPLE}, 2, ""},
      {{"report", "-o", path("out.html"), REPORT_EXAMPLE, REPORT_EXAMPLE}, 2, ""},
      {{"report", "-o", path("out.html"), "--pdf", REPORT_EXAMPLE}, 2, ""},
      {{"report", "--password-stdin", "-o", path("out.html")}, 2, "secret\n"},
      {{"report", "-o", path("out.html"), path("none.txt")}, 1, ""},
      {{"report", "-o", path("out.html"), path("broken.txt")}, 1, ""},
      {{"report", "-o", path("out.html")}, 1, "#Z5=17,'unterminated\n"},
  };
  for (const Case& c : cases) {
    const auto result = run_cli(c.args, c.input);
    const std::string what = c.args.back();
    EXPECT_EQ(result.exit_code, c.exit_code) << what << ": " << result.err;
    EXPECT_EQ(result.out, "") << what;
    // Usage goes to standard error only for a wrong command line; for a bad source the user gets a
    // message instead.
    if (c.exit_code == 2) {
      EXPECT_TRUE(result.err.starts_with("Usage: velk report")) << what << ": " << result.err;
    } else {
      EXPECT_TRUE(result.err.starts_with("velk report: ")) << what << ": " << result.err;
    }
    // Checked after every case, including those whose arguments do not name this file.
    EXPECT_EQ(read_whole_file(folder_ / "out.html"), "old") << what;
  }
  const auto unwritable = run_cli({"report", "-o", path("no/such/out.html"), REPORT_EXAMPLE});
  EXPECT_EQ(unwritable.exit_code, 1) << unwritable.err;
  // Missing parent folders are not created on the way to the failure.
  EXPECT_FALSE(fs::exists(folder_ / "no"));

  // Help that was asked for goes to standard output with exit code 0, unlike the same text after a
  // mistake.
  const auto help = run_cli({"report", "--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: velk report")) << help.out;
  EXPECT_NE(run_cli({"--help"}).out.find("report [--lang ru|en] -o OUT.html [FILE]"), std::string::npos);
}

#ifdef VELK_CLI_DEVICE

TEST_F(ReportCommand, AControllerGivesItsSerialNumber) {
  fs::create_directory(folder_ / "disk");
  // The same file given by path leaves the serial number blank, so the number found below can only
  // come from the controller.
  fs::copy_file(REPORT_EXAMPLE, folder_ / "disk" / "config.txt");
  // Its destructor clears VELK_SIMULATOR even when an assertion ends the test early, which the
  // fixture's TearDown does not do.
  const velk::test::SimulatedControllers controllers("8137:SIM001:" + path("disk"));
  // Without a serial number, "device:" takes the single controller that is connected.
  for (const char* source : {"device:SIM001", "device:"}) {
    const std::string html = report({"--lang", "en", source});
    EXPECT_NE(html.find("<strong>Controller serial number: </strong>SIM001</p>"), std::string::npos)
        << source;
    EXPECT_NE(html.find("Радиаторы <small>#607</small>"), std::string::npos) << source;
    EXPECT_EQ(html.find("s3cret"), std::string::npos) << source;
  }
  // Replaces the report left by the loop, so that any write by the failing run shows.
  write("out.html", "old");
  const auto missing = run_cli({"report", "-o", path("out.html"), "device:NOPE"});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_EQ(missing.err, "velk report: no controller with the serial number NOPE is connected\n");
  EXPECT_EQ(read_whole_file(folder_ / "out.html"), "old");
}

TEST_F(ReportCommand, TheTechniciansNameComesFromTheHistoryOnceGiven) {
  EXPECT_NE(report({REPORT_EXAMPLE}).find("<strong>Монтажник: </strong><span class=\"blank\">"),
            std::string::npos);
  // This has to come before the history command below, while reports are all that has run in this
  // data folder.
  EXPECT_FALSE(fs::exists(folder_ / "data" / "velk-utility" / "history")) << "a report starts no history";
  ASSERT_EQ(run_cli({"history", "config", "--name", "Пётр Иванов"}).exit_code, 0);
  EXPECT_NE(report({REPORT_EXAMPLE}).find("<strong>Монтажник: </strong>Пётр Иванов</p>"), std::string::npos);
}

#endif

}  // namespace
