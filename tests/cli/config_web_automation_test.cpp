/*
 * Checks config read and config write on web elements, time intervals, graph panels, output
 * actions, comparators and scenarios. One text, its document and its canonical rewrite are shared
 * by the first two tests: the text must read as the document, and the document must write as the
 * rewrite. The rewrite differs from the text in its order, its line ends and the trailing
 * arguments it adds, so a change to one constant usually needs the others changed too.
 */
#include <gtest/gtest.h>

#include <string>

#include "cli/run_cli.h"
#include "core/text/cp1251.h"
#include "core/text/json_reader.h"

namespace velk::test {
namespace {

// Lines of the web, timetable and automation types as a technician might type them, short ones included.
const std::string TEXT =
    "#Z70=10,'Ворота',0,'Открыты','Закрыты',3,255,0\n"
    "#Z71=33,319751981,2900\n"
    "#Z72=39,'0F0E','Зал',2,0,3\n"
    "#Z73=5,'Клапан',255,1,500,0,[],0,0,250\n"
    "#Z74=47,2,70,71,18.5\n"
    "#Z75=11,'Выходные',[73],65,540\n";

// Objects keep the order of the lines. The interval packs four bytes, 45 + 7 * 256 + 15 * 65536 +
// 19 * 16777216 = 319751981, so it runs from 7:45 to 19:15. The action's single 500 fills both
// duration and turn_on_delay. The checked flag has no argument: it is false beside register 0 and
// time 0, and true beside 65 and 540.
const std::string DOCUMENT =
    R"({"web_elements": [{"name": "\u0412\u043e\u0440\u043e\u0442\u0430", "type": 0, )"
    R"("label1": "\u041e\u0442\u043a\u0440\u044b\u0442\u044b", "label2": "\u0417\u0430\u043a\u0440\u044b\u0442\u044b", )"
    R"("setting_register": 3, "id_active": -1, "id_passive": null, "position": 0, "id": 70}], )"
    R"("time_intervals": [{"sm": 45, "sh": 7, "em": 15, "eh": 19, "temperature": 2900, "action_register": 0, )"
    R"("id": 71}], )"
    R"("graph_panels": [{"serial": "0F0E", "name": "\u0417\u0430\u043b", "recipient_address": 2, )"
    R"("circuit_id_in_main_panel": null, "type": 3, "id": 72}], )"
    R"("output_actions": [{"name": "\u041a\u043b\u0430\u043f\u0430\u043d", "physical_output": -1, )"
    R"("action": {"type": 1, "duration": 0.5}, "turn_on_delay": 0.5, "blink_pulses_len": 0.0, )"
    R"("lower_priority_actions_output_list": [], "timetable": {"checked": false, "weekday_register": 0, "time": 0}, )"
    R"("blink_pulses_period": 0.25, "analog_value": 0, "id": 73}], )"
    R"("comparators": [{"type": 2, "left_object_id": 70, "right_object_id": 71, "right_const": 18.5, "id": 74}], )"
    R"("scenarios": [{"name": "\u0412\u044b\u0445\u043e\u0434\u043d\u044b\u0435", "links": [73], )"
    R"("timetable": {"checked": true, "weekday_register": 65, "time": 540}, "setting_register": 0, "loop_time": 0, )"
    R"("id": 75}], "counters": {}})";

// Objects come back in registry order, each line complete.
const std::string WRITTEN =
    "#Z73=5,'Клапан',255,1,500,0,[],0,0,250,0\r\n"
    "#Z70=10,'Ворота',0,'Открыты','Закрыты',3,255,0,0\r\n"
    "#Z75=11,'Выходные',[73],65,540,0,0\r\n"
    "#Z71=33,319751981,2900,0\r\n"
    "#Z72=39,'0F0E','Зал',2,0,3\r\n"
    "#Z74=47,2,70,71,18.5\r\n";

TEST(ConfigWebAutomation, ReadGivesTheDocument) {
  const CliResult result = run_cli({"config", "read"}, TEXT);
  EXPECT_EQ(result.exit_code, 0) << result.err;
  // The program ends its JSON with a line end, which the shared constant leaves out so that it can
  // also serve as input.
  EXPECT_EQ(result.out, DOCUMENT + "\n");
}

TEST(ConfigWebAutomation, WriteGivesCanonicalWindows1251Lines) {
  const CliResult result = run_cli({"config", "write"}, DOCUMENT);
  EXPECT_EQ(result.exit_code, 0) << result.err;
  // The constant is UTF-8 like the rest of the source, so it is encoded before the bytes are
  // compared.
  EXPECT_EQ(result.out, text::cp1251_encode(WRITTEN));
}

TEST(ConfigWebAutomation, FailuresNameTheObjectAndTheArgumentOrKey) {
  // The comparator line stops after arguments 0 to 2, so the constant, argument 3, is missing. The
  // interval fails on 1.5 because its packed value must be a whole number. The graph panel fails
  // although null is a valid circuit: the key itself has to be present.
  const struct {
    const char* command;
    std::string input;
    std::string message_part;
  } cases[] = {
      {"read", "#Z74=47,2,70,71\n", "argument 3"},
      {"read", "#Z71=33,1.5\n", "argument 0"},
      {"write",
       R"({"output_actions": [{"name": "o", "physical_output": 1, "action": {"type": 1}, "id": 9}]})",
       "turn_on_delay"},
      {"write", R"({"graph_panels": [{"serial": "s", "name": "n", "recipient_address": 1, "id": 8}]})",
       "circuit_id_in_main_panel"},
  };
  for (const auto& c : cases) {
    const CliResult result = run_cli({"config", c.command}, c.input);
    EXPECT_EQ(result.exit_code, 1) << c.input;
    // No part of a result may be printed when one object fails.
    EXPECT_EQ(result.out, "") << c.input;
    EXPECT_NE(result.err.find(c.message_part), std::string::npos) << result.err;
  }
}

}  // namespace
}  // namespace velk::test
