/*
 * Checks how a command of the page, given as name, object id and JSON arguments, becomes the text
 * lines to send. One table lists the exact texts for good input, another the arguments for which
 * to_command_texts() must throw CommandError. An unknown name is neither: it gives an empty list.
 * Further tests fix the helpers for plain text and true-like values, compare SyncObject with the
 * configuration writer, and run through the names in CommandNames::all.
 */
#include "core/state/commands.h"

#include <gtest/gtest.h>

#include "core/parser/config_document.h"
#include "core/state/command_names.h"
#include "core/parser/value_rules.h"
#include "core/state/command_values.h"

namespace velk::state {
namespace {

using Texts = std::vector<std::string>;

// The texts are in sending order. The table of failing arguments leaves them empty and does not
// compare them.
struct CommandCase {
  const char* name;
  std::int64_t id;
  Json args;
  Texts texts;
};

// Temperatures are sent as tenths counted from -273: 21.5 gives 2945, and 21.55 gives 2945.5, cut
// to 2945. AddRadiosensors writes a line for the previous module first, unless that id is 0 or
// null. AllowTMKeysAdd and RestartDevice do not use the object id. ChangeWebElementState leaves
// out an empty list as value. SyncObject gives an empty first text for a type it does not know,
// but still sends the counter line.
TEST(CommandTexts, EachCommand) {
  // Two readings of an argument must not be mixed up. The shouldAllow arguments go by
  // is_true_like(), so [0] allows and an empty text does not. SetTestPumpOrRelay makes integers
  // instead: isOn 1.9 is cut to 1 and isTest "0" is 0, giving 1 + 2 * 0 = 1. SetTestTap reads isOn
  // only when isTest is set and otherwise sends 255.
  const CommandCase cases[] = {
      {"AddRadiosensors", 7, {{"prevModuleId", 0}}, {"#Y7=*,120"}},
      {"AddRadiosensors", 7, {{"prevModuleId", nullptr}}, {"#Y7=*,120"}},
      {"AddRadiosensors", 7, {{"prevModuleId", 3}}, {"#Y3=*,0", "#Y7=*,120"}},
      {"AddRadiosensors", 7, {{"prevModuleId", "4"}}, {"#Y4=*,0", "#Y7=*,120"}},
      {"ZoneOnGuard", 2, {{"onguard", 1}}, {"#Y2=1"}},
      {"ZoneOnGuard", 2, {{"onguard", "0"}}, {"#Y2=0"}},
      {"TargetTemperature", 12, {{"value", 21.5}}, {"#Y12=2945"}},
      {"TargetTemperature", 12, {{"value", 21.55}}, {"#Y12=2945"}},
      {"TargetTemperature", 12, {{"value", 20}}, {"#Y12=2930"}},
      {"TargetTemperature", 12, {{"value", -273.05}}, {"#Y12=0"}},  // -0.5 tenths is cut toward zero
      {"AllowTMKeysAdd", 99, {{"shouldAllow", true}}, {"#S18=10"}},
      {"AllowTMKeysAdd", 1, {{"shouldAllow", 0}}, {"#S18=20"}},
      {"SelectHeatingMode", 20, Json::object(), {"#Y20=1"}},
      {"SelectHeatingModeForCircuit", 16, {{"mode_id", 4}}, {"#Y16=4"}},
      {"RemoveObject", 30, Json::object(), {"#Z30~"}},
      {"AddFob", 9, {{"name", "Fob"}}, {"#Z9=29,'Fob'"}},
      {"AddFob", 9, {{"name", "it's a\\b"}}, {"#Z9=29,'it\\'s a\\\\b'"}},
      {"AddFob", 9, {{"name", "Брелок\n"}}, {"#Z9=29,'Брелок\\n'"}},
      {"AddFob", 9, {{"name", 12}}, {"#Z9=29,'12'"}},
      {"AllowFobButtonsAdd", 9, {{"shouldAllow", "yes"}}, {"#Y9=1"}},
      {"AllowFobButtonsAdd", 9, {{"shouldAllow", ""}}, {"#Y9=0"}},
      {"AllowSensors433Add", 4, {{"shouldAllow", Json::array({0})}}, {"#Y4=*,*,1"}},
      {"AllowSensors433Add", 4, {{"shouldAllow", Json::array()}}, {"#Y4=*,*,0"}},
      {"ChangeWebElementState", 5, {{"state", 1}}, {"#Y5=1"}},
      {"ChangeWebElementState", 5, {{"state", 0}, {"value", Json::array()}}, {"#Y5=0"}},
      {"ChangeWebElementState", 5, {{"state", 2}, {"value", 40}}, {"#Y5=2,40"}},
      {"ChangeWebElementState", 5, {{"state", "3"}, {"value", "on"}}, {"#Y5=3,on"}},
      {"RestartDevice", 77, Json::object(), {"RESTART"}},
      {"StartStopCalibration", 35, {{"toStart", 1}}, {"#Y35=1"}},
      {"StartStopCalibration", 35, {{"toStart", false}}, {"#Y35=0"}},
      {"UpdateT591DiagInterface", 1, {{"value", 3}}, {"#S180=3"}},
      {"LoadT591DiagAvailableParams", 1, Json::object(), {"#S62?"}},
      {"RunScenario", 11, Json::object(), {"#Y11=1"}},
      {"ExternalPanel", 3, {{"shouldAllow", 1}}, {"#Y3=16"}},
      {"ExternalPanel", 3, {{"shouldAllow", Json::object()}}, {"#Y3=0"}},
      {"SetTestPumpOrRelay", 17, {{"isOn", true}, {"isTest", true}}, {"#Y17=3"}},
      {"SetTestPumpOrRelay", 17, {{"isOn", false}, {"isTest", true}}, {"#Y17=2"}},
      {"SetTestPumpOrRelay", 17, {{"isOn", false}, {"isTest", false}}, {"#Y17=0"}},
      {"SetTestPumpOrRelay", 17, {{"isOn", 1.9}, {"isTest", "0"}}, {"#Y17=1"}},
      {"SetTestTap", 5, {{"isTest", false}}, {"#Y5=*,255"}},
      {"SetTestTap", 5, {{"isTest", 0}, {"isOn", "anything"}}, {"#Y5=*,255"}},
      {"SetTestTap", 5, {{"isTest", true}, {"isOn", 1}}, {"#Y5=*,1"}},
      {"SetTestTap", 5, {{"isTest", 1}, {"isOn", false}}, {"#Y5=*,0"}},
      {"ChangeAnalogOutputValue", 53, {{"value", 70}}, {"#Y53=3,70"}},
      {"ClearRadioModule", 7, Json::object(), {"#Y7=255"}},
      {"SyncObject",
       0,
       {{"type", "fobs"}, {"value", {{"name", "A"}, {"id", 9}}}, {"counter", 12291}},
       {"#Z9=29,'A'", "#Z12291=*"}},
      {"SyncObject", 0, {{"type", "no_such_type"}, {"value", nullptr}, {"counter", "5"}}, {"", "#Z5=*"}},
      {"SyncObject", 0, {{"type", "unknown"}, {"value", "#S204=x"}, {"counter", 5}}, {"", "#Z5=*"}},
      {"SyncObject", 0, {{"type", 29}, {"value", nullptr}, {"counter", 5.0}}, {"", "#Z5=*"}},
      {"NoSuchCommand", 5, {{"value", 1}}, {}},
      {"syncobject", 5, Json::object(), {}},
  };
  for (const auto& c : cases) {
    // The inner parentheses make a std::string first; without them two character pointers would be
    // added, which does not compile.
    SCOPED_TRACE(c.name + (" " + c.args.dump()));
    EXPECT_EQ(to_command_texts(c.name, c.id, c.args), c.texts);
  }
}

// The page may send other kinds where a text of the value is written.
TEST(CommandTexts, TextOfOtherKindsIsTheirPlainJson) {
  // A text stands bare at the top level but quoted inside a list, and 3.0 keeps its decimal point,
  // so it differs from the integer 3.
  const struct {
    Json value;
    const char* text;
  } cases[] = {
      {5, "5"},        {-12, "-12"},   {"ab c", "ab c"}, {2.5, "2.5"},      {3.0, "3.0"},
      {1e-5, "1e-05"}, {true, "true"}, {false, "false"}, {nullptr, "null"}, {Json{1, "a"}, "[1,\"a\"]"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text_of(c.value), c.text);
    EXPECT_EQ(to_command_texts("ChangeAnalogOutputValue", 1, {{"value", c.value}}),
              Texts{std::string("#Y1=3,") + c.text});
  }
}

TEST(CommandTexts, TrueLike) {
  // A text or a list counts by being empty or not, never by its content: "0", a single space and
  // [0] are all true-like. NAN is true-like since it is not equal to zero.
  const Json false_like[] = {false, nullptr, 0, 0.0, -0.0, "", Json::array(), Json::object()};
  const Json true_like_values[] = {true, 1, -1, 0.5, NAN, "0", " ", Json::array({0}), Json{{"a", 0}}};
  for (const auto& v : false_like) EXPECT_FALSE(parser::is_true_like(v)) << v.dump();
  for (const auto& v : true_like_values) EXPECT_TRUE(parser::is_true_like(v)) << v.dump();
}

// A command fails as a whole, even where its first line could be written. An integer may come as
// the text "0", but the text "1.5" fails although a real would be cut. TargetTemperature takes no
// text at all. SyncObject with a known type throws when the object lacks its id, unlike the
// unknown type, which gives an empty text.
TEST(CommandTexts, MissingOrUnusableArgumentsFailWithoutTexts) {
  const CommandCase cases[] = {
      {"AddRadiosensors", 7, Json::object(), {}},
      {"AddRadiosensors", 7, {{"prevModuleId", "x"}}, {}},  // the first text would be fine alone
      {"ZoneOnGuard", 2, Json::object(), {}},
      {"ZoneOnGuard", 2, nullptr, {}},
      {"ZoneOnGuard", 2, Json::array({1}), {}},
      {"ZoneOnGuard", 2, {{"onguard", "1\r\n#Z5~"}}, {}},  // one command, one line
      {"TargetTemperature", 1, {{"value", "21"}}, {}},
      {"TargetTemperature", 1, {{"value", INFINITY}}, {}},
      {"AllowTMKeysAdd", 1, {{"should_allow", true}}, {}},
      {"SelectHeatingModeForCircuit", 1, Json::object(), {}},
      {"AddFob", 9, Json::object(), {}},
      {"AllowFobButtonsAdd", 1, Json::object(), {}},
      {"AllowSensors433Add", 1, Json::object(), {}},
      {"ChangeWebElementState", 5, {{"state", 2}}, {}},
      {"ChangeWebElementState", 5, {{"value", 2}}, {}},
      {"StartStopCalibration", 1, Json::object(), {}},
      {"UpdateT591DiagInterface", 1, Json::object(), {}},
      {"ExternalPanel", 1, Json::object(), {}},
      {"SetTestPumpOrRelay", 1, {{"isOn", true}}, {}},
      {"SetTestPumpOrRelay", 1, {{"isOn", nullptr}, {"isTest", true}}, {}},
      {"SetTestTap", 1, {{"isOn", 1}}, {}},
      {"SetTestTap", 1, {{"isTest", true}}, {}},
      {"SetTestTap", 1, {{"isTest", true}, {"isOn", "1.5"}}, {}},
      {"ChangeAnalogOutputValue", 1, Json::object(), {}},
      {"SyncObject", 0, {{"type", "fobs"}, {"value", {{"name", "A"}, {"id", 9}}}}, {}},
      {"SyncObject", 0, {{"type", "fobs"}, {"value", {{"name", "A"}}}, {"counter", 1}}, {}},
      {"SyncObject", 0, {{"value", Json::object()}, {"counter", 1}}, {}},
      {"SyncObject", 0, {{"type", "fobs"}, {"counter", 1}}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_THROW(to_command_texts(c.name, c.id, c.args), CommandError) << c.name << " " << c.args.dump();
  }
}

// An object sent alone is the line the whole configuration would hold for it.
TEST(CommandTexts, SyncObjectSendsTheObjectsConfigurationLine) {
  const Json pump = {
      {"name", "Pump\r\n2"}, {"physical_output", -1}, {"delay", 1.5}, {"rest", {7, "x"}}, {"id", 40}};
  // The expected line comes from the configuration writer itself, so both ways of writing an
  // object must stay equal, even for a name with a line break in it.
  std::string line = parser::config_dict_to_text({{"pumps", {pump}}});
  // The check must stop the test, because the next line cuts two characters whatever they are.
  ASSERT_TRUE(line.ends_with("\r\n"));
  line.resize(line.size() - 2);
  EXPECT_EQ(to_command_texts("SyncObject", 1, {{"type", "pumps"}, {"value", pump}, {"counter", 4097}}),
            (Texts{line, "#Z4097=*"}));
}

TEST(CommandTexts, EveryNamedCommandIsHandled) {
  // Adding or removing a name fails here until the number is changed too.
  EXPECT_EQ(CommandNames::all.size(), 21u);
  for (const auto name : CommandNames::all) {
    // A handled command reads its arguments and fails on an empty list of them, or gives texts.
    try {
      // A name without a handler gives an empty list and no exception, so this check finds it. A
      // CommandError is fine, as it shows that the arguments were read; another exception fails
      // the test.
      EXPECT_FALSE(to_command_texts(name, 1, Json::object()).empty()) << name;
    } catch (const CommandError&) {
    }
  }
}

}  // namespace
}  // namespace velk::state
