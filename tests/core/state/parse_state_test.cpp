/*
 * Checks how a state line such as "#Y5$257" is matched to an object of the configuration document
 * and decoded by that object's type. Each line has one of three outcomes: a state, none for a line
 * that is no state of a known object, or an exception for an id or fields that cannot be read. The
 * tests run both forms of parse_state(), the one that searches the document and the one that uses
 * a StateIndex, and ask for the same outcome from both. States are compared as page JSON of the id
 * and its record.
 */
#include "core/state/parse_state.h"

#include <gtest/gtest.h>

#include "core/state/state_error.h"
#include "core/text/json_writer.h"

namespace velk::state {
namespace {

// A document holding one object of one type.
Json document_with(const char* type_name, Json object) {
  return {{type_name, Json::array({std::move(object)})}};
}

std::string page_json_of(const std::optional<ObjectState>& state) {
  // "none" cannot be mistaken for a state, because the JSON of a state starts with a bracket.
  return state ? text::to_page_json(state->to_json()) : "none";
}

// Decodes the line by a search of the document and through the document's index; the two must agree,
// also on which of two objects with the same id is meant.
std::string decoded(const Json& document, std::string_view line) {
  // An exception from either call leaves this helper, so lines that must fail are tested with
  // parse_state() directly.
  const std::string searched = page_json_of(parse_state(document, line));
  EXPECT_EQ(page_json_of(parse_state(StateIndex(document), line)), searched) << line;
  return searched;
}

// The table of failing lines uses this type too and leaves the expected text empty.
struct LineCase {
  const char* type_name;
  Json object;
  const char* line;
  const char* expected;  // page JSON of [id, record]
};

// Raw temperatures are tenths counted from -273: 2981 becomes 298.1 - 273, which as a double is
// 25.100000000000023. Wired sensors keep that noise, radio sensors round to 25.1, and analog
// sensors round curr_temp but not prev_temp, so these texts must not be made alike. 65535 makes
// sensor_ok false but is still converted: 6553.5 - 273 = 6280.5. In a heating circuit 0 or 65535
// gives null instead, as the setpoint and target rows show. A wired sensor's missing previous
// value counts as 0 and gives -273.0.
TEST(ParseState, EachTypeDecodesItsRecord) {
  // Flag words are read bit by bit: the pump's 257 is 256 + 1, the first and the ninth flag, and
  // the tap's 769 is 512 + 256 + 1, the first, ninth and tenth. The scale of an analog input
  // depends on the object: 1234 gives 123.4 with sensor type 0 and register 0, while 7 stays 7.0
  // with type 12. Rounding sends ties to the even digit, so a fuel level of 125 hundredths becomes
  // 1.2. Both rssi rows agree with a signed byte, halved, less 73: (200 - 256) / 2 - 73 = -101 and
  // 100 / 2 - 73 = -23.
  const LineCase cases[] = {
      {"analog_inputs",
       {{"sensor_type", 0}, {"setting_register", 4}, {"id", 5}},
       "#Y5$1250,0,0,3",
       "[5, {\"voltage\": 1.2, \"flag\": 3, \"value\": 1250}]"},
      {"analog_inputs",
       {{"sensor_type", 0}, {"setting_register", 0}, {"id", 5}},
       "#Y5$1234",
       "[5, {\"voltage\": 123.4, \"flag\": 0, \"value\": 1234}]"},
      {"analog_inputs",
       {{"sensor_type", 12}, {"id", 5}},
       "#Y5$7",
       "[5, {\"voltage\": 7.0, \"flag\": 0, \"value\": 7}]"},
      {"analog_inputs",
       {{"sensor_type", 15}, {"id", 5}},
       "#Y5$ +12 ,x,y, -2 ",
       "[5, {\"voltage\": 1.2, \"flag\": -2, \"value\": 12}]"},
      {"analog_inputs", {{"id", 5}}, "#Y5$12", "[5, {\"voltage\": 12.0, \"flag\": 0, \"value\": 12}]"},
      {"wired_temperature_sensors",
       {{"id", 7}},
       "#Y7$2981,2975,0,1",
       "[7, {\"curr_temp\": 25.100000000000023, \"prev_temp\": 24.5, \"flag\": 1, \"sensor_ok\": true}]"},
      {"wired_temperature_sensors",
       {{"id", 7}},
       "#Y7$2981",
       "[7, {\"curr_temp\": 25.100000000000023, \"prev_temp\": -273.0, \"flag\": 0, \"sensor_ok\": true}]"},
      {"wired_temperature_sensors",
       {{"id", 7}},
       "#Y7$65535,65535,0,0",
       "[7, {\"curr_temp\": 6280.5, \"prev_temp\": 6280.5, \"flag\": 0, \"sensor_ok\": false}]"},
      {"guard_zones", {{"id", 2}}, "#Y2$x,y,1", "[2, {\"onguard\": 1}]"},
      {"boiler_adapters",
       {{"id", 6}},
       "#Y6$2,32,0,0,0,0,0,11648,0,0,0,0,0,0,0,0,0,0,0,17",
       "[6, {\"ot\": {\"bt\": 45.5}, \"status\": {\"no_adapter_connection\": false, "
       "\"no_boiler_connection\": true, "
       "\"event_connection_lost\": false, \"boiler_fail\": false, \"event_boiler_fail\": false, "
       "\"no_valid_params\": "
       "false}, \"mode\": {\"protocol\": true, \"boiler_presence_emulation\": false, \"gate\": true, "
       "\"logging\": "
       "false, \"ot_packet_identificator\": false, \"no_connection_with_boiler_ebus\": false}, \"flags\": "
       "{\"MODE_AUTO_BIT\": true, \"MODE_OPENTHERM_GATEWAY_BIT\": true}}]"},
      {"radiomodules",
       {{"id", 9}},
       "#Y9$20,[1,2],'12:00'",
       "[9, {\"no_connection\": true, \"add_enable\": false, \"no_connect_event\": true, \"sensor_ids\": [1, "
       "2], "
       "\"last_connect\": \"12:00\"}]"},
      {"radiosensors",
       {{"id", 8}},
       "#Y8$2981,45,33,200,120,3",
       "[8, {\"temperature\": 25.1, \"humidity\": 45, \"battery\": 3.3, \"rssi\": -101.0, \"state_time\": "
       "120, "
       "\"state_flags\": 3, \"sensor_ok\": true}]"},
      {"radiosensors",
       {{"id", 8}},
       "#Y8$65535,0,30,100,0,0",
       "[8, {\"temperature\": 6280.5, \"humidity\": 0, \"battery\": 3.0, \"rssi\": -23.0, \"state_time\": 0, "
       "\"state_flags\": 0, \"sensor_ok\": false}]"},
      {"web_elements", {{"id", 10}}, "#Y10$'on',5", "[10, {\"state\": \"on\"}]"},
      {"relay_controls",
       {{"id", 14}},
       "#Y14$10",
       "[14, {\"active\": false, \"set_failed\": true, \"test_mode\": false, \"test_pending\": true}]"},
      {"threeway_taps",
       {{"id", 15}},
       "#Y15$-1",
       "[15, {\"direction\": -1, \"fully_open\": false, \"fully_closed\": false, \"full_turn\": false, "
       "\"open_direction\": false, \"period_ready\": false, \"sensor_fault\": false, \"set_output_fault\": "
       "false, "
       "\"set_failed\": false, \"test_mode\": false, \"test_calibration\": false}]"},
      {"threeway_taps",
       {{"id", 15}},
       "#Y15$'up',769",
       "[15, {\"direction\": \"up\", \"fully_open\": true, \"fully_closed\": false, \"full_turn\": false, "
       "\"open_direction\": false, \"period_ready\": false, \"sensor_fault\": false, \"set_output_fault\": "
       "false, "
       "\"set_failed\": false, \"test_mode\": true, \"test_calibration\": true}]"},
      {"heating_circuits",
       {{"id", 16}},
       "#Y16$0,2950,0,0,0,3",
       "[16, {\"setpoint_temp\": null, \"target_temp\": 22.0, \"mode_id\": 3, \"target_sensor_id\": null, "
       "\"status\": null}]"},
      {"heating_circuits",
       {{"id", 16}},
       "#Y16$'2950',65535,null,null,null,2.9,7,1",
       "[16, {\"setpoint_temp\": 22.0, \"target_temp\": null, \"mode_id\": 2, \"target_sensor_id\": 7, "
       "\"status\": 1}]"},
      {"pumps",
       {{"id", 17}},
       "#Y17$257",
       "[17, {\"run\": true, \"turn_on\": false, \"turn_off\": false, \"request\": false, \"lock\": false, "
       "\"state_switched\": false, \"summer_mode\": false, \"summer_turnover\": false, \"test_mode\": "
       "true}]"},
      {"analog_temperature_sensors",
       {{"id", 27}},
       "#Y27$2981,2981,x,5",
       "[27, {\"curr_temp\": 25.1, \"prev_temp\": 25.100000000000023, \"flag\": 5, \"sensor_ok\": true}]"},
      {"radiosensors433", {{"id", 31}}, "#Y31$4", "[31, {\"status\": 4}]"},
      {"analog_duts",
       {{"id", 35}},
       "#Y35$65535,1234,null,'ok'",
       "[35, {\"fuel_level\": 655.4, \"raw_acp\": 12.3, \"status\": \"ok\", \"fuel_level_ok\": false, "
       "\"raw_acp_ok\": true}]"},
      {"digital_duts",
       {{"id", 37}},
       "#Y37$125,[1],0,0,{'a':1}",
       "[37, {\"fuel_level\": 1.2, \"raw_acp\": [1], \"status\": {\"a\": 1}}]"},
      {"analog_outputs", {{"id", 53}}, "#Y53$7,1$9,9", "[53, {\"value\": 7, \"flags\": 1}]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(decoded(document_with(c.type_name, c.object), c.line), c.expected) << c.type_name;
  }
}

// None means that the line is not for this decoder, which is no error. An exclamation mark
// anywhere, another start than "#Y", an id nobody has and a type without state all lead here. An
// id too long for an integer also gives none, while one with letters throws as soon as the
// document holds an object.
TEST(ParseState, TextsThatAreNoStateOfAKnownObjectGiveNone) {
  const Json pump = document_with("pumps", {{"id", 5}});
  const struct {
    Json document;
    const char* line;
  } cases[] = {
      {nullptr, "#Y5$1"},
      {Json::object(), "#Y5$1"},
      {Json::object(), "#Yx$1"},  // no document: nothing is read at all
      {pump, "#Y5!"},
      {pump, "#Y5$1!2"},
      {pump, "#Z5=17,'a'"},
      {pump, "Y5$1"},
      {pump, "#Y6$1"},
      {pump, "#Y99999999999999999999$1"},
      {document_with("notifications", {{"id", 5}}), "#Y5$1"},  // a type without state
      {document_with("pumps", {{"id", "5"}}), "#Y5$1"},        // an id that is a text is no number
  };
  for (const auto& c : cases) EXPECT_EQ(decoded(c.document, c.line), "none") << c.line;
}

TEST(ParseState, IdLookup) {
  // Two types share id 5 here, and the analog input wins. The line's 257 would be a valid pump
  // state as well, so the expected voltage shows which object was taken.
  const Json input_and_pump = {{"pumps", {{{"id", 5}}}},
                               {"analog_inputs", {{{"sensor_type", 20}, {"id", 5}}}}};
  // The notification has the same id but no state, so the lookup must pass over it and still find
  // the pump.
  const Json pump_after_other_type = {{"notifications", {{{"id", 5}}}}, {"pumps", {{{"id", 5}}}}};
  const Json first_of_two = {{"radiosensors433", {{{"id", 4}}, {{"id", 5}}, {{"id", 5}, {"x", 1}}}}};
  const Json real_id = {{"radiosensors433", {{{"id", 5.0}}}}};
  const Json true_id = {{"radiosensors433", {{{"id", true}}}}};
  // An object id must equal the number in the line and is not cut: 5.0 matches 5, but 5.5 does
  // not. This differs from object_id_of(), which cuts 13.9 to 13. An id of true counts as 1.
  const Json fractional_id = {{"radiosensors433", {{{"id", 5.5}}}}};
  const struct {
    // A reference, as four rows share real_id.
    const Json& document;
    const char* line;
    const char* expected;
  } cases[] = {
      {input_and_pump, "#Y5$257", "[5, {\"voltage\": 257.0, \"flag\": 0, \"value\": 257}]"},
      {pump_after_other_type, "#Y5$0",
       "[5, {\"run\": false, \"turn_on\": false, \"turn_off\": false, \"request\": "
       "false, \"lock\": false, \"state_switched\": false, \"summer_mode\": false, "
       "\"summer_turnover\": false, \"test_mode\": false}]"},
      {first_of_two, "#Y5$3", "[5, {\"status\": 3}]"},
      {real_id, "#Y5$3", "[5, {\"status\": 3}]"},
      {real_id, "#Y 5 $3", "[5, {\"status\": 3}]"},
      {real_id, "#Y5Y9$3", "[5, {\"status\": 3}]"},  // the id ends at a second Y
      {real_id, "#Y+5$3", "[5, {\"status\": 3}]"},
      {true_id, "#Y1$3", "[1, {\"status\": 3}]"},
      {fractional_id, "#Y5$3", "none"},
  };
  for (const auto& c : cases) EXPECT_EQ(decoded(c.document, c.line), c.expected) << c.line;
}

// Once the object is known, a line without a dollar is an error and not none. The three types
// stand for different decoders, and each must report it as a ParsingError.
TEST(ParseState, MissingDollarOfAKnownObjectIsAParsingError) {
  for (const char* type_name : {"pumps", "boiler_adapters", "analog_inputs"}) {
    const Json document = document_with(type_name, {{"id", 5}});
    EXPECT_THROW(parse_state(document, "#Y5"), ParsingError) << type_name;
    EXPECT_THROW(parse_state(StateIndex(document), "#Y5"), ParsingError) << type_name;
  }
}

// How strict a field is depends on the type. Analog inputs and wired sensors fill missing fields,
// but radio sensors need six, heating circuits six, analog_duts four and digital_duts five. A
// heating circuit cuts a mode of 2.9 to 2, whereas 1.5 fails as a pump state or a radiosensors433
// status. Null passes in the fields a heating circuit does not read but fails as its setpoint.
TEST(ParseState, FieldsThatDoNotFitTheTypeFail) {
  // The rows for "#Yx$1" and "#Y9x$1" show that the id is read before the object is looked up: no
  // object 9 exists, and still the line throws instead of giving none.
  const LineCase cases[] = {
      {"pumps", {{"id", 5}}, "#Yx$1", ""},  // an id that is no number fails whatever the document holds
      {"pumps", {{"id", 5}}, "#Y$1", ""},
      {"pumps", {{"id", 5}}, "#Y9x$1", ""},
      {"radiosensors", {{"id", 5}}, "#Y5$2981,45,33,200,120", ""},  // five fields, no filling
      {"analog_temperature_sensors", {{"id", 5}}, "#Y5$2981,2981,0", ""},
      {"wired_temperature_sensors", {{"id", 5}}, "#Y5$", ""},  // one empty field
      {"guard_zones", {{"id", 5}}, "#Y5$1,2,on", ""},
      {"guard_zones", {{"id", 5}}, "#Y5$1,2,99999999999999999999", ""},
      {"analog_outputs", {{"id", 5}}, "#Y5$1", ""},
      {"radiosensors433", {{"id", 5}}, "#Y5$1.5", ""},
      {"analog_inputs", {{"sensor_type", 0}, {"id", 5}}, "#Y5$1", ""},  // no setting register for the divisor
      {"pumps", {{"id", 5}}, "#Y5$'on", ""},                            // no argument list
      {"pumps", {{"id", 5}}, "#Y5$'on'", ""},
      {"pumps", {{"id", 5}}, "#Y5$1.5", ""},
      {"pumps", {{"id", 5}}, "#Y5$", ""},
      {"relay_controls", {{"id", 5}}, "#Y5$[1]", ""},
      {"threeway_taps", {{"id", 5}}, "#Y5$1,null", ""},
      {"radiomodules", {{"id", 5}}, "#Y5$1,2", ""},
      {"web_elements", {{"id", 5}}, "#Y5$", ""},
      {"heating_circuits", {{"id", 5}}, "#Y5$1,2,3,4,5", ""},
      {"heating_circuits", {{"id", 5}}, "#Y5$null,0,0,0,0,1", ""},
      {"heating_circuits", {{"id", 5}}, "#Y5$0,0,0,0,0,1,'x'", ""},
      {"analog_duts", {{"id", 5}}, "#Y5$'a',1,2,3", ""},
      {"analog_duts", {{"id", 5}}, "#Y5$1,2,3", ""},
      {"digital_duts", {{"id", 5}}, "#Y5$1,2,3,4", ""},
      {"boiler_adapters", {{"id", 5}}, "#Y5$1,2,3", ""},
  };
  for (const auto& c : cases) {
    const Json document = document_with(c.type_name, c.object);
    EXPECT_THROW(parse_state(document, c.line), StateError) << c.line;
    // The index is built inside the checked expression, so this line alone does not tell whether
    // building it or decoding the line threw.
    EXPECT_THROW(parse_state(StateIndex(document), c.line), StateError) << c.line;
  }
}

}  // namespace
}  // namespace velk::state
