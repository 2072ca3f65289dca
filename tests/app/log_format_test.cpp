/*
 * Pins the exact text of three kinds of output: log lines, the quoted list of styles, and the
 * script calls that hand JSON to the page. Each check compares whole strings, so a changed space,
 * quote or escape fails it.
 */
#include "app/log_format.h"

#include <gtest/gtest.h>

#include "app/script_calls.h"
#include "app/styles.h"

namespace velk::app {
namespace {

TEST(LogLine, BaseNameLinePaddedLevelAndLocalTimeWithMilliseconds) {
  const QDateTime when(QDate(2026, 3, 4), QTime(5, 6, 7, 89));
  struct Case {
    const char* file;
    int line;
    const char* level;
    const char* expected;
  };
  // The level is padded to eight characters and followed by a space: INFO gets five spaces,
  // CRITICAL one. Both kinds of slash end a folder, an empty file name becomes "unknown", and 89
  // ms prints as 089.
  const Case cases[] = {
      {"/work/src/app/main.cpp", 42, "INFO", "main.cpp[LINE:42] INFO     [2026-03-04 05:06:07,089] hello"},
      {"C:\\velk\\app\\main_window.cpp", 7, "WARNING",
       "main_window.cpp[LINE:7] WARNING  [2026-03-04 05:06:07,089] hello"},
      {"js_handler.cpp", 1000, "CRITICAL",
       "js_handler.cpp[LINE:1000] CRITICAL [2026-03-04 05:06:07,089] hello"},
      {"", 0, "INFO", "unknown[LINE:0] INFO     [2026-03-04 05:06:07,089] hello"},
  };
  for (const Case& c : cases) EXPECT_EQ(format_log_line(c.file, c.line, c.level, when, "hello"), c.expected);
  EXPECT_EQ(level_name(QtInfoMsg), "INFO");
}

TEST(StyleList, KeysQuotedAndBracketed) {
  EXPECT_EQ(quoted_style_list({QStringLiteral("Windows"), QStringLiteral("Fusion")}).toStdString(),
            "['Windows', 'Fusion']");
  EXPECT_EQ(quoted_style_list({}).toStdString(), "[]");
}

TEST(ScriptCalls, AsciiJsonInThePageStyle) {
  Json state = Json::object();
  state["12"] = {{"t", 21.5}};
  state["5"] = {{"on", true}};
  EXPECT_EQ(load_state_script(state).toStdString(),
            R"(window.load_state({"12": {"t": 21.5}, "5": {"on": true}}))");
  EXPECT_EQ(load_config_script({{"name", "Дом"}, {"t", 25.0}}).toStdString(),
            R"(window.load_config({"name": "\u0414\u043e\u043c", "t": 25.0}))");
  // The line break must leave as backslash and n, since a raw one would break the script's string
  // literal.
  EXPECT_EQ(log_message_script("a \"b\" \\ c\n").toStdString(), R"(window.logMessage("a \"b\" \\ c\n"))");
}

}  // namespace
}  // namespace velk::app
