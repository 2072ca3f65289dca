/*
 * Checks how automation objects (outputs, commands, scenarios, comparators and their kin) pass
 * between `#Z` text lines and JSON in both directions. Tables of rows feed helpers from the shared
 * support code: round-trip rows read a line and write it back, write rows start from JSON, and
 * failure rows give the error text to expect. Arguments in a line are positional, so the tables
 * pin which trailing ones may be left out, which values are normalised and where extra arguments
 * go. Rows do not depend on one another, and their order carries no meaning.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/support/converter_cases.h"
#include "core/support/object_round_trip.h"

namespace velk::parser {
namespace {

using test::FailureCase;
using test::ObjectCase;
using test::WriteCase;

// Each row holds the kind, the line to read, the JSON it gives and the line written from that
// JSON. Output delays and pulse lengths are thousandths in the line: 1500 reads as 1.5. Physical
// output 255 reads as -1 and is written as 255 again. Argument 2 codes the action: 0, 1 and
// 4294967295 read as types 0, 1 and 3 with a duration of 0.5, while 2500 reads as type 2 lasting
// 2.5. Arguments past the known ones are kept in "rest" and written last, so the defaults before
// them must be filled in.
const ObjectCase AUTOMATION_CASES[] = {
    // A line from before the blink period: the period reads as the integer 0, and an unchecked timetable is
    // written as 0 and 0 whatever time it held.
    {"output_actions", "#Z1=5,'Насос',255,0,1500,250,[2,3],0,480",
     R"([{"name": "\u041d\u0430\u0441\u043e\u0441", "physical_output": -1, "action": {"type": 0, "duration": 0.5}, )"
     R"("turn_on_delay": 1.5, "blink_pulses_len": 0.25, "lower_priority_actions_output_list": [2, 3], )"
     R"("timetable": {"checked": false, "weekday_register": 0, "time": 480}, "blink_pulses_period": 0, )"
     R"("analog_value": 0, "id": 1}])",
     "#Z1=5,'Насос',255,0,1500,250,[2,3],0,0,0,0"},
    {"output_actions", "#Z2=5,'o',4,2500,0,0,[],127,600,1000,55,'new'",
     R"([{"name": "o", "physical_output": 4, "action": {"type": 2, "duration": 2.5}, "turn_on_delay": 0.0, )"
     R"("blink_pulses_len": 0.0, "lower_priority_actions_output_list": [], )"
     R"("timetable": {"checked": true, "weekday_register": 127, "time": 600}, "blink_pulses_period": 1.0, )"
     R"("analog_value": 55, "rest": ["new"], "id": 2}])",
     "#Z2=5,'o',4,2500,0,0,[],127,600,1000,55,'new'"},
    {"output_actions", "#Z3=5,'o',4,4294967295,'100',0,[],'-1','5',0",
     R"([{"name": "o", "physical_output": 4, "action": {"type": 3, "duration": 0.5}, "turn_on_delay": 0.1, )"
     R"("blink_pulses_len": 0.0, "lower_priority_actions_output_list": [], )"
     R"("timetable": {"checked": false, "weekday_register": -1, "time": 5}, "blink_pulses_period": 0.0, )"
     R"("analog_value": 0, "id": 3}])",
     "#Z3=5,'o',4,4294967295,100,0,[],0,0,0,0"},
    {"output_actions", "#Z4=5,'o',4,1,0,0,[],1,0,0,2.6",
     R"([{"name": "o", "physical_output": 4, "action": {"type": 1, "duration": 0.5}, "turn_on_delay": 0.0, )"
     R"("blink_pulses_len": 0.0, "lower_priority_actions_output_list": [], )"
     R"("timetable": {"checked": true, "weekday_register": 1, "time": 0}, "blink_pulses_period": 0.0, )"
     R"("analog_value": 2.6, "id": 4}])",
     "#Z4=5,'o',4,1,0,0,[],1,0,0,3"},
    {"output_actions", "#Z73=5,'Клапан',255,1,500,0,[],0,0,250",
     R"([{"name": "\u041a\u043b\u0430\u043f\u0430\u043d", "physical_output": -1, "action": {"type": 1, )"
     R"("duration": 0.5}, "turn_on_delay": 0.5, "blink_pulses_len": 0.0, )"
     R"("lower_priority_actions_output_list": [], "timetable": {"checked": false, "weekday_register": 0, )"
     R"("time": 0}, "blink_pulses_period": 0.25, "analog_value": 0, "id": 73}])",
     "#Z73=5,'Клапан',255,1,500,0,[],0,0,250,0"},
    {"commands", "#Z5=9,'name',12,'cmd','a','b'",
     R"([{"name": "name", "objectid": 12, "cmd": "cmd", "rest": ["a", "b"], "id": 5}])",
     "#Z5=9,'name',12,'cmd','a','b'"},
    {"commands", "#Z6=9,'n',' 12',1", R"([{"name": "n", "objectid": 12, "cmd": 1, "id": 6}])",
     "#Z6=9,'n',12,1"},
    {"scenarios", "#Z7=11,'Утро',[1,2]",
     R"([{"name": "\u0423\u0442\u0440\u043e", "links": [1, 2], )"
     R"("timetable": {"checked": false, "weekday_register": 0, "time": 0}, "setting_register": 0, "loop_time": 0, )"
     R"("id": 7}])",
     "#Z7=11,'Утро',[1,2],0,0,0,0"},
    {"scenarios", "#Z8=11,'s',[],127,420,1,60,'x'",
     R"([{"name": "s", "links": [], "timetable": {"checked": true, "weekday_register": 127, "time": 420}, )"
     R"("setting_register": 1, "loop_time": 60, "rest": ["x"], "id": 8}])",
     "#Z8=11,'s',[],127,420,1,60,'x'"},
    {"scenarios", "#Z9=11,'s',[],0,420",
     R"([{"name": "s", "links": [], "timetable": {"checked": false, "weekday_register": 0, "time": 420}, )"
     R"("setting_register": 0, "loop_time": 0, "id": 9}])",
     "#Z9=11,'s',[],0,0,0,0"},
    {"scenarios", "#Z75=11,'Выходные',[73],65,540",
     R"([{"name": "\u0412\u044b\u0445\u043e\u0434\u043d\u044b\u0435", "links": [73], )"
     R"("timetable": {"checked": true, "weekday_register": 65, "time": 540}, "setting_register": 0, )"
     R"("loop_time": 0, "id": 75}])",
     "#Z75=11,'Выходные',[73],65,540,0,0"},
    {"object_arrays", "#Z10=43,[1,2],3,4",
     R"([{"objects_links": [1, 2], "setting_register": 3, "rest": [4], "id": 10}])", "#Z10=43,[1,2],3,4"},
    {"pauses", "#Z11=45,5000", R"([{"time": 5000, "id": 11}])", "#Z11=45,5000"},
    {"conditional_operators", "#Z12=46,1,2,[3],[4],5",
     R"([{"type": 1, "comparator_id": 2, "statementThen": [3], "statementElse": [4], "rest": [5], "id": 12}])",
     "#Z12=46,1,2,[3],[4],5"},
    {"comparators", "#Z13=47,1,5,0,20.5",
     R"([{"type": 1, "left_object_id": 5, "right_object_id": null, "right_const": 20.5, "id": 13}])",
     "#Z13=47,1,5,0,20.5"},
    {"comparators", "#Z14=47,1,5,6,20,'r'",
     R"([{"type": 1, "left_object_id": 5, "right_object_id": 6, "right_const": 20, "rest": ["r"], "id": 14}])",
     "#Z14=47,1,5,6,20,'r'"},
    {"comparators", "#Z74=47,2,70,71,18.5",
     R"([{"type": 2, "left_object_id": 70, "right_object_id": 71, "right_const": 18.5, "id": 74}])",
     "#Z74=47,2,70,71,18.5"},
    {"logic_expressions", "#Z15=48,1,[11,12]", R"([{"type": 1, "conditions": [11, 12], "id": 15}])",
     "#Z15=48,1,[11,12]"},
    {"sensor_readings", "#Z16=49,3,1", R"([{"obj_id": 3, "type": 1, "argument": 0, "id": 16}])",
     "#Z16=49,3,1,0"},
    {"sensor_readings", "#Z17=49,3,1,0,'x'",
     R"([{"obj_id": 3, "type": 1, "argument": 0, "rest": ["x"], "id": 17}])", "#Z17=49,3,1,0,'x'"},
    {"time_comparators", "#Z18=50,1,2,480,127,9",
     R"([{"type": 1, "comparator_type": 2, "time": 480, "daysOfTheWeek": 127, "rest": [9], "id": 18}])",
     "#Z18=50,1,2,480,127,9"},
    {"stop_scenarios", "#Z19=56,1", R"([{"type": 1, "return_id": null, "id": 19}])", "#Z19=56,1,0"},
    {"stop_scenarios", "#Z20=56,1,7,'r'", R"([{"type": 1, "return_id": 7, "rest": ["r"], "id": 20}])",
     "#Z20=56,1,7,'r'"},
};

TEST(AutomationObjects, ReadAndWriteBack) {
  for (const auto& row : AUTOMATION_CASES) test::expect_round_trip(row);
}

// Builds a list with one output action whose other required keys are valid, so that a failure can
// come just from the two parts passed in. Both parts are pasted in as raw JSON, which lets a
// caller supply a wrong shape such as 2 or null. There is no analog_value, so lines written from
// this object end in the default 0.
std::string output_action_with(const std::string& action, const std::string& timetable) {
  return R"([{"name": "o", "physical_output": 1, "action": )" + action +
         R"(, "turn_on_delay": 0, "blink_pulses_len": 0, "lower_priority_actions_output_list": [], "timetable": )" +
         timetable + R"(, "blink_pulses_period": 0, "id": 1}])";
}

// The fixed kinds write their own codes; a timed action stays clear of those codes so that it reads back
// as a timed action.
TEST(AutomationObjects, OutputActionTimeArgument) {
  // An unchecked timetable needs neither weekdays nor time and writes 0 and 0, which leaves
  // argument 2 as the one that varies between rows.
  const auto unchecked = [](const char* action) {
    return output_action_with(action, R"({"checked": false})");
  };
  // A timed duration is multiplied by 1000 and held between 2 and 4294967294. Without those limits
  // 0.001 would become 1, the code of type 1, and 4294967.295 would become 4294967295, the code of
  // type 3. So 0.0004, 0.001 and -3 all give 2, and 1e10 gives 4294967294. A duration is ignored
  // for type 0, may be a numeric text for a timed action, and the unlisted type 7 is written as a
  // timed action: 0.1 gives 100.
  const WriteCase cases[] = {
      {"output_actions", unchecked(R"({"type": 0, "duration": 9})"), "#Z1=5,'o',1,0,0,0,[],0,0,0,0"},
      {"output_actions", unchecked(R"({"type": 1})"), "#Z1=5,'o',1,1,0,0,[],0,0,0,0"},
      {"output_actions", unchecked(R"({"type": 3})"), "#Z1=5,'o',1,4294967295,0,0,[],0,0,0,0"},
      {"output_actions", unchecked(R"({"type": 2, "duration": 2.5})"), "#Z1=5,'o',1,2500,0,0,[],0,0,0,0"},
      {"output_actions", unchecked(R"({"type": 2, "duration": "0.25"})"), "#Z1=5,'o',1,250,0,0,[],0,0,0,0"},
      {"output_actions", unchecked(R"({"type": 2, "duration": 0.003})"), "#Z1=5,'o',1,3,0,0,[],0,0,0,0"},
      {"output_actions", unchecked(R"({"type": 2, "duration": 0.001})"), "#Z1=5,'o',1,2,0,0,[],0,0,0,0"},
      {"output_actions", unchecked(R"({"type": 2, "duration": 0.0004})"), "#Z1=5,'o',1,2,0,0,[],0,0,0,0"},
      {"output_actions", unchecked(R"({"type": 2, "duration": -3})"), "#Z1=5,'o',1,2,0,0,[],0,0,0,0"},
      {"output_actions", unchecked(R"({"type": 2, "duration": 4294967.295})"),
       "#Z1=5,'o',1,4294967294,0,0,[],0,0,0,0"},
      {"output_actions", unchecked(R"({"type": 2, "duration": 1e10})"),
       "#Z1=5,'o',1,4294967294,0,0,[],0,0,0,0"},
      {"output_actions", unchecked(R"({"type": 2, "duration": 4294967.294})"),
       "#Z1=5,'o',1,4294967294,0,0,[],0,0,0,0"},
      {"output_actions", unchecked(R"({"type": 7, "duration": 0.1})"), "#Z1=5,'o',1,100,0,0,[],0,0,0,0"},
  };
  for (const auto& row : cases) test::expect_written(row);
}

TEST(AutomationObjects, OutputActionTimetableArguments) {
  // Type 1 needs no duration and fixes argument 2 at 1, so rows differ in arguments 6 and 7, the
  // weekdays and the time.
  const auto switched = [](const char* timetable) { return output_action_with(R"({"type": 1})", timetable); };
  // The switch is judged by truthiness: false, 0 and an empty text are off, while true, "yes" and
  // the non-empty list [0] are on. When off, weekdays and time are dropped even if given. When on,
  // "3" is written as 3 and 60.9 is cut to 60. The last row is on but has weekdays 0; its time of
  // 600 is dropped too, since a line with weekdays 0 reads back as unchecked.
  const WriteCase cases[] = {
      {"output_actions", switched(R"({"checked": false, "weekday_register": 127, "time": 600})"),
       "#Z1=5,'o',1,1,0,0,[],0,0,0,0"},
      {"output_actions", switched(R"({"checked": 0})"), "#Z1=5,'o',1,1,0,0,[],0,0,0,0"},
      {"output_actions", switched(R"({"checked": ""})"), "#Z1=5,'o',1,1,0,0,[],0,0,0,0"},
      {"output_actions", switched(R"({"checked": true, "weekday_register": 127, "time": 600})"),
       "#Z1=5,'o',1,1,0,0,[],127,600,0,0"},
      {"output_actions", switched(R"({"checked": "yes", "weekday_register": "3", "time": 60.9})"),
       "#Z1=5,'o',1,1,0,0,[],3,60,0,0"},
      {"output_actions", switched(R"({"checked": [0], "weekday_register": 1, "time": 2})"),
       "#Z1=5,'o',1,1,0,0,[],1,2,0,0"},
      {"output_actions", switched(R"({"checked": true, "weekday_register": 0, "time": 600})"),
       "#Z1=5,'o',1,1,0,0,[],0,0,0,0"},
  };
  for (const auto& row : cases) test::expect_written(row);
}

// Scenarios are more lenient than output actions: a timetable that is absent, null or lacks
// 'checked' is written as 0 and 0. For a comparator's right object and a stop scenario's return
// id, 0 in the line stands for no reference, so a missing key gives 0, and the text "7" gives 7. A
// sensor argument may be null, giving 0, and its fraction is cut: 2.7 becomes 2, unlike an analog
// value, which is rounded.
const WriteCase AUTOMATION_WRITES[] = {
    {"scenarios", R"([{"name": "s", "links": [], "id": 1}])", "#Z1=11,'s',[],0,0,0,0"},
    {"scenarios", R"([{"name": "s", "links": [], "timetable": null, "id": 1}])", "#Z1=11,'s',[],0,0,0,0"},
    // Checked without weekdays: the line keeps the switch in the weekdays, so it is written unchecked.
    {"scenarios", R"([{"name": "s", "links": [], "timetable": {"checked": 1, "time": 30}, "id": 1}])",
     "#Z1=11,'s',[],0,0,0,0"},
    {"scenarios",
     R"([{"name": "s", "links": [], "timetable": {"weekday_register": 5, "time": 30}, "id": 1}])",
     "#Z1=11,'s',[],0,0,0,0"},
    {"comparators",
     R"([{"type": 1, "left_object_id": 5, "right_object_id": "7", "right_const": 0, "id": 1}])",
     "#Z1=47,1,5,7,0"},
    {"comparators", R"([{"type": 1, "left_object_id": 5, "right_const": 0, "id": 1}])", "#Z1=47,1,5,0,0"},
    {"sensor_readings", R"([{"obj_id": 3, "type": 1, "argument": null, "id": 1}])", "#Z1=49,3,1,0"},
    {"sensor_readings", R"([{"obj_id": 3, "type": 1, "argument": 2.7, "id": 1}])", "#Z1=49,3,1,2"},
    {"stop_scenarios", R"([{"type": 1, "return_id": 0, "id": 1}])", "#Z1=56,1,0"},
    {"stop_scenarios", R"([{"type": 1, "id": 1}])", "#Z1=56,1,0"},
    // The object id is written as reading takes it: a text would read back as a number.
    {"commands", R"([{"name": "c", "objectid": "12", "cmd": "x", "id": 1}])", "#Z1=9,'c',12,'x'"},
};

TEST(AutomationObjects, OptionalKeysAndReferences) {
  for (const auto& row : AUTOMATION_WRITES) test::expect_written(row);
}

// Arguments are counted from 0 after the kind number, so `#Z1=45` lacks argument 0. Leaving out an
// optional argument and giving an unusable one are different cases: an output action may stop
// before blink_pulses_period, but null in that place is an error. Bad timetable values are worded
// differently by kind, "not an integer" for an output action and "not a number" for a scenario.
// The row for object 74 also expects the kind and the object id ahead of the argument.
const FailureCase AUTOMATION_READ_FAILURES[] = {
    {"", "#Z1=5,'o',1,0,0,0,[],0", "argument 7 (timetable time) is missing"},
    {"", "#Z1=5,'o',1,'x',0,0,[],0,0", "argument 2 (action): not an integer"},
    {"", "#Z1=5,'o',1,0,0,0,[],0,null", "argument 7 (timetable time): not an integer"},
    {"", "#Z1=5,'o',1,0,0,0,[],0,0,null", "argument 8 (blink_pulses_period): not an integer"},
    {"", "#Z1=9,'c',1", "argument 2 (cmd) is missing"},
    {"", "#Z1=9,'c',[1],'x'", "argument 1 (objectid): not an integer"},
    {"", "#Z1=9,'c','x','y'", "argument 1 (objectid): not an integer"},
    {"", "#Z1=11,'s'", "argument 1 (links) is missing"},
    {"", "#Z1=11,'s',[],'x'", "argument 2 (timetable): not a number"},
    {"", "#Z1=43,[1]", "argument 1 (setting_register) is missing"},
    {"", "#Z1=45", "argument 0 (time) is missing"},
    {"", "#Z1=46,1,2,3", "argument 3 (statementElse) is missing"},
    // A comparator needs its constant.
    {"", "#Z1=47,1,5,6", "argument 3 (right_const) is missing"},
    {"", "#Z74=47,2,70,71", "comparators object 74: argument 3 (right_const) is missing"},
    {"", "#Z1=48,1", "argument 1 (conditions) is missing"},
    {"", "#Z1=49,3", "argument 1 (type) is missing"},
    {"", "#Z1=50,1,2,3", "argument 3 (daysOfTheWeek) is missing"},
    {"", "#Z1=56", "argument 0 (type) is missing"},
    // Weekdays and registers are bits: a fraction belongs to none of them.
    {"", "#Z1=5,'o',1,0,0,0,[],127.5,600",
     "argument 6 (timetable weekday_register): not a whole number: 127.5"},
    {"", "#Z1=11,'s',[],127.5,420", "argument 2 (timetable weekday_register): not a whole number: 127.5"},
    {"", "#Z1=11,'s',[],0,0,1.5", "argument 4 (setting_register): not a whole number: 1.5"},
    {"", "#Z1=43,[1],1.5", "argument 1 (setting_register): not a whole number: 1.5"},
    {"", "#Z1=50,1,2,480,127.5", "argument 3 (daysOfTheWeek): not a whole number: 127.5"},
};

// The short lines mark where the required part of a kind ends. An output action must reach
// argument 7, the timetable time, whereas a scenario may stop after its links. Moving a default
// changes which of these rows still fail.
TEST(AutomationObjects, ShortListsAndUnusableArgumentsFailNamingTheArgument) {
  for (const auto& row : AUTOMATION_READ_FAILURES) test::expect_read_failure(row);
}

// Errors inside a nested map carry the outer key first, as in "key 'action': key 'type' is
// missing", so the path to the bad value stays visible.
TEST(AutomationObjects, MissingOrUnusableKeysFail) {
  // Some keys are needed just in certain states: 'duration' for a timed action, 'time' once an
  // output action's timetable is checked. Object 9 lacks several keys, and turn_on_delay is the
  // one reported, so the order in which keys are checked matters here. A null timetable fails for
  // an output action, although a scenario accepts it. The comparator's right_const stays required
  // whether or not a right object is given.
  const FailureCase cases[] = {
      {"output_actions", output_action_with(R"({"duration": 1})", R"({"checked": false})"),
       "key 'action': key 'type' is missing"},
      {"output_actions", output_action_with(R"({"type": 2})", R"({"checked": false})"),
       "key 'action': key 'duration' is missing"},
      {"output_actions", output_action_with(R"(2)", R"({"checked": false})"), "key 'action': not a map"},
      {"output_actions", output_action_with(R"({"type": 1})", R"({"weekday_register": 1, "time": 1})"),
       "key 'timetable': key 'checked' is missing"},
      {"output_actions", output_action_with(R"({"type": 1})", R"({"checked": true, "weekday_register": 1})"),
       "key 'timetable': key 'time' is missing"},
      {"output_actions",
       output_action_with(R"({"type": 1})", R"({"checked": true, "weekday_register": "x", "time": 1})"),
       "key 'timetable': not an integer"},
      {"output_actions", output_action_with(R"({"type": 1})", R"(null)"), "key 'timetable': not a map"},
      {"output_actions", R"([{"name": "o", "physical_output": 1, "action": {"type": 1}, "turn_on_delay": 0,
                              "blink_pulses_len": 0, "lower_priority_actions_output_list": [],
                              "timetable": {"checked": false}, "id": 1}])",
       "key 'blink_pulses_period' is missing"},
      {"output_actions", R"([{"name": "o", "physical_output": 1, "action": {"type": 1}, "id": 9}])",
       "output_actions object 9: key 'turn_on_delay' is missing"},
      {"commands", R"([{"name": "c", "objectid": 1, "id": 1}])", "key 'cmd' is missing"},
      // Found by fuzzing: reading takes the object id for an integer, so writing cannot pass this one.
      {"commands", R"([{"name": "c", "objectid": 4.1e169, "cmd": "x", "id": 1}])",
       "key 'objectid': not an integer"},
      {"scenarios",
       R"([{"name": "s", "links": [], "timetable": {"checked": true, "weekday_register": "x"}, "id": 1}])",
       "key 'timetable': weekday_register: not a number"},
      {"scenarios",
       R"([{"name": "s", "links": [], "timetable": {"checked": true, "weekday_register": 0.5}, "id": 1}])",
       "key 'timetable': weekday_register: not a whole number"},
      {"scenarios", R"([{"name": "s", "links": [], "setting_register": 1.5, "id": 1}])",
       "key 'setting_register': not a whole number"},
      {"scenarios", R"([{"name": "s", "id": 1}])", "key 'links' is missing"},
      {"scenarios", R"([{"name": "s", "links": [], "timetable": 5, "id": 1}])", "key 'timetable': not a map"},
      {"comparators",
       R"([{"type": 1, "left_object_id": 5, "right_object_id": "x", "right_const": 0, "id": 1}])",
       "key 'right_object_id': not an integer"},
      {"comparators", R"([{"type": 1, "left_object_id": 5, "id": 1}])", "key 'right_const' is missing"},
      {"object_arrays", R"([{"objects_links": [], "setting_register": 1.5, "id": 1}])",
       "key 'setting_register': not a whole number"},
      {"time_comparators",
       R"([{"type": 1, "comparator_type": 2, "time": 480, "daysOfTheWeek": 127.5, "id": 1}])",
       "key 'daysOfTheWeek': not a whole number"},
      {"pauses", R"([{"id": 1}])", "key 'time' is missing"},
      {"stop_scenarios", R"([{"return_id": 1, "id": 1}])", "key 'type' is missing"},
  };
  for (const auto& row : cases) test::expect_write_failure(row);
}

}  // namespace
}  // namespace velk::parser
