/*
 * Checks how heating objects are written into lines, and which failures reading and writing
 * report. Most writing cases start from one valid object per type and change a few of its keys, so
 * a row shows only what matters to its rule; whole document lists cover complete lines. One test
 * feeds written lines back to the reader to fix the pza values that do not survive the trip. The
 * failure tests look for a piece of the message, such as the key or the reason. The valid objects
 * and tables are constant, so no test depends on another.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/support/converter_cases.h"

namespace velk::parser {
namespace {

using test::write_objects;

// One object per type that its writer accepts; each case changes some keys of it.
const test::ValidObjects VALID_OBJECTS = {
    {"boiler_adapters",
     R"({"serial": {"builtIn": false, "value": "S"}, "name": "b", "type": 1, "max_modulation_level": 90,
         "logged_parameter_register": 0, "boiler_model": "baxi", "rol_connection_lost": [],
         "rol_boiler_failure": [], "id": 1})"},
    {"relay_controls", R"({"name": "r", "physical_output": 1, "id": 1})"},
    {"threeway_taps", R"({"name": "t", "physical_output1": 1, "physical_output2": 2, "step_time": 1,
                           "closing_time": 60, "id": 1})"},
    {"heating_circuits",
     R"({"name": "c", "type": 2, "water_min_temperature": 25, "water_max_temperature": 70, "air_temp_sensor": 5,
         "air_temp_sensor_reserve": 6, "water_temp_sensor": null, "water_temp_sensor_reserve": null,
         "hysteresis": 0.5, "control_devices": [], "turn_off_delay": 60, "external_thermostat": null,
         "heat_request": 0, "id": 1})"},
    {"pumps", R"({"name": "p", "physical_output": 1, "delay": 1.5, "id": 1})"},
    {"heating_modes",
     R"({"name": "m", "heating_zones": [{"heating_circuit": 1, "temperature_setting": 20, "adjusting_sensor": null}],
         "setting_register": 1, "id": 1})"},
    {"boiler_groups",
     R"({"name": "g", "rotation_period": 24, "setting_register": 1, "slave_boiler_switch_delay": 60,
                           "boiler_list": [], "id": 1})"},
    {"boiler_cascades",
     R"({"name": "c", "boiler_list": [], "rotation_period": 24, "slave_boiler_start_delay": 30,
                             "slave_boiler_finish_delay": 40, "setting_register": 1, "lead_boiler_switch_delay": 50,
                             "id": 1})"},
};

// Binds the valid objects above, so callers give only the type and the changes. The value
// "<absent>" removes a key, which is how a row tests a default or a missing key. A change replaces
// the whole value of a key, nested objects included: {"serial": {"builtIn": true}} leaves no
// "value" inside, so writing it fails. The test:: prefix is needed, since the plain name finds
// this function first.
std::string changed_object(const std::string& type_name, const char* changes) {
  return test::changed_object(VALID_OBJECTS, type_name, changes);
}

// Whole objects: a zone without its pza writes 0 in the pza list; a circuit of type 3 keeps its summer
// threshold.
const test::WriteCase HEATING_WRITING_WRITES[] = {
    {"heating_modes",
     R"([{"name": "Ночь", "heating_zones": [
          {"heating_circuit": 40, "temperature_setting": 190, "adjusting_sensor": null, "pza": 0.5},
          {"heating_circuit": 41, "temperature_setting": 200, "adjusting_sensor": 12}], "setting_register": 0,
          "id": 50}])",
     "#Z50=20,'Ночь',[40,41],[190,200],[0,12],0,[0.5,0],10,0,0,0"},
    {"pumps", R"([{"name": "Pump", "physical_output": -1, "delay": 0.5, "id": 51}])",
     "#Z51=17,'Pump',255,30000,0,0,0"},
    {"heating_circuits",
     R"([{"name": "Floor", "type": 3, "water_min_temperature": 20, "water_max_temperature": 45.5,
          "air_temp_sensor_reserve": null, "water_temp_sensor": 7, "water_temp_sensor_reserve": null,
          "hysteresis": 0.35, "control_devices": [51], "turn_off_delay": 0, "external_thermostat": null,
          "heat_request": 1, "pza": 12, "antileg_mode_options": {"m": 0, "h": 3, "days": 7},
          "winter_summer_switch": true, "summer_threshold": 18, "id": 52}])",
     "#Z52=16,'Floor',3,2930,3185,0,0,7,0,4,[51],0,0,0,1,12,0,459520,2910,0,0,0,3230,100,10,0,0"},
};

// Each row gives the type, the changes to its valid object, the index of one written argument and
// that argument's text. Indexes start at 0 after the type number, so in #Z1=14,'r',1,0 the
// register is argument 2. Changes of {} test what the valid object itself yields, mostly the
// defaults of keys it leaves out; adding such a key to the valid object would make those rows test
// something else.
TEST(HeatingObjects, WritingRules) {
  // Two ways of dropping a fraction are fixed here and must not be mixed. Scaled values and the
  // modulation level round halves to the even neighbour: 98.5 gives 98 and 99.5 gives 100, a
  // hysteresis of 0.25 is 2.5 tenths and gives 2, and 0.35 gives 4. Ids, periods and a pza above
  // 10 are cut instead: thermostat 7.9 gives 7, rotation period 24.9 gives 24 and pza 150.9 gives
  // 150. Up to 10 a pza is written in tenths, so 10 becomes 100 but 10.5 becomes 10.
  const test::ArgumentCase cases[] = {
      {"boiler_adapters", R"({"max_modulation_level": "<absent>"})", 3, "100"},
      {"boiler_adapters", R"({"max_modulation_level": 98.5})", 3, "98"},
      {"boiler_adapters", R"({"max_modulation_level": 99.5})", 3, "100"},
      {"boiler_adapters", R"({"max_modulation_level": "97"})", 3, "97"},
      {"boiler_adapters", R"({"boiler_model": "eca-arceus"})", 5, "42"},
      {"boiler_adapters", R"({"boiler_model": "Viessmann-vitodens-111"})", 5, "17"},
      {"boiler_adapters", R"({"boiler_model": ""})", 5, "255"},
      {"boiler_adapters", R"({"boiler_model": "ECA-ARCEUS"})", 5, "255"},
      {"boiler_adapters", R"({"boiler_model": null})", 5, "255"},
      {"boiler_adapters", R"({"serial": {"value": 7}, "isManual": true})", 0, "7"},
      {"boiler_adapters", R"({})", 8, "0"},
      {"boiler_adapters", R"({})", 11, "[]"},

      {"relay_controls", R"({"physical_output": -1})", 1, "255"},
      {"relay_controls", R"({})", 2, "0"},
      {"relay_controls", R"({"setting_register": 1})", 2, "9"},
      {"relay_controls", R"({"setting_register": 8})", 2, "0"},
      {"relay_controls", R"({"setting_register": 9})", 2, "9"},
      {"relay_controls", R"({"setting_register": 7})", 2, "15"},
      {"relay_controls", R"({"setting_register": 262})", 2, "262"},

      {"threeway_taps", R"({})", 7, "10000"},
      {"threeway_taps", R"({"step_period": 2.5})", 7, "2500"},
      {"threeway_taps", R"({"step_period": 2.5, "setting_register": 1})", 7, "10000"},
      {"threeway_taps", R"({"step_period": 2.5, "setting_register": 3})", 7, "10000"},
      {"threeway_taps", R"({"step_period": 2.5, "setting_register": 2})", 7, "2500"},
      {"threeway_taps", R"({})", 5, "0"},
      {"threeway_taps", R"({"coefficient": 0.0125})", 5, "12"},
      {"threeway_taps", R"({"coefficient": 0.0135})", 5, "14"},
      {"threeway_taps", R"({"step_time": 0.0025})", 3, "2"},

      {"heating_circuits", R"({"water_min_temperature": 25.1})", 2, "2981"},
      {"heating_circuits", R"({"water_min_temperature": 25.100000000000023})", 2, "2981"},
      {"heating_circuits", R"({"water_min_temperature": ""})", 2, "0"},
      {"heating_circuits", R"({"water_max_temperature": null})", 3, "0"},
      {"heating_circuits", R"({"hysteresis": 0.25})", 8, "2"},
      {"heating_circuits", R"({"hysteresis": 0.35})", 8, "4"},
      {"heating_circuits", R"({"air_temp_sensor": "<absent>"})", 4, "0"},
      {"heating_circuits", R"({"type": 1, "dhw_temp_sensor": 9, "dhw_temp_sensor_reserve": null})", 4, "9"},
      {"heating_circuits", R"({"type": 1, "dhw_temp_sensor": 9, "dhw_temp_sensor_reserve": null})", 5, "0"},
      {"heating_circuits", R"({"type": 3, "dhw_temp_sensor": 9})", 4, "5"},
      {"heating_circuits", R"({"external_thermostat": 7.9})", 12, "7"},
      {"heating_circuits", R"({})", 14, "0"},
      {"heating_circuits", R"({"pza": null})", 14, "0"},
      {"heating_circuits", R"({"pza": ""})", 14, "0"},
      {"heating_circuits", R"({"pza": false})", 14, "0"},
      {"heating_circuits", R"({"pza": 0.05})", 14, "0"},
      {"heating_circuits", R"({"pza": "2.5"})", 14, "25"},
      {"heating_circuits", R"({"pza": 10})", 14, "100"},
      {"heating_circuits", R"({"pza": 10.5})", 14, "10"},
      {"heating_circuits", R"({"pza": 12})", 14, "12"},
      {"heating_circuits", R"({"pza": 150.9})", 14, "150"},
      {"heating_circuits", R"({"heat_source": null})", 15, "0"},
      {"heating_circuits", R"({"heat_source": "7"})", 15, "7"},
      {"heating_circuits", R"({})", 16, "0"},
      {"heating_circuits", R"({"antileg_mode_options": {"m": 30, "h": 2, "days": 7}})", 16, "459294"},
      {"heating_circuits", R"({"antileg_mode_options": {"m": 59, "h": 23, "days": 255}})", 16, "16717627"},
      {"heating_circuits", R"({"winter_summer_switch": true, "summer_threshold": 20})", 17, "2930"},
      {"heating_circuits", R"({"winter_summer_switch": 1, "summer_threshold": 20.1, "type": 3})", 17, "2931"},
      {"heating_circuits", R"({"winter_summer_switch": true})", 17, "0"},
      {"heating_circuits", R"({"winter_summer_switch": false, "summer_threshold": 20})", 17, "0"},
      {"heating_circuits", R"({"summer_threshold": 20})", 17, "0"},
      {"heating_circuits",
       R"({"winter_summer_switch": true, "summer_threshold": 20, "type": 1, "dhw_temp_sensor": 0,
           "dhw_temp_sensor_reserve": 0})",
       17, "0"},
      {"heating_circuits", R"({"locker_id": null})", 19, "0"},
      {"heating_circuits", R"({"locker_id": "L"})", 19, R"('L')"},
      {"heating_circuits", R"({"delta_temp": ""})", 20, "0"},
      {"heating_circuits", R"({"delta_temp": 3})", 20, "3"},
      {"heating_circuits", R"({})", 21, "3230"},
      {"heating_circuits", R"({})", 22, "100"},
      {"heating_circuits", R"({})", 23, "10"},
      {"heating_circuits", R"({"off_to_start_delay": false})", 24, "0"},

      {"pumps", R"({})", 2, "90000"},
      {"pumps", R"({"pressure_sensor": ""})", 4, "0"},
      {"pumps", R"({"pressure_sensor": 4})", 4, "4"},
      {"pumps", R"({"pressure_threshold": 0.25})", 5, "2"},

      {"heating_modes", R"({})", 3, "[0]"},
      {"heating_modes", R"({})", 5, "[0]"},
      {"heating_modes",
       R"({"heating_zones": [{"heating_circuit": 1, "temperature_setting": 20, "adjusting_sensor": 4,
                                               "pza": 1.5}]})",
       5, "[1.5]"},
      {"heating_modes", R"({"heating_zones": []})", 5, "[]"},
      {"heating_modes", R"({"setting_register": "3"})", 4, "3"},
      {"heating_modes", R"({})", 6, "10"},
      {"heating_modes", R"({"start_reserve_delay": "12"})", 6, "12"},
      {"heating_modes", R"({"water_sensor": "9"})", 7, "9"},
      {"heating_modes", R"({"hysteresis": ""})", 8, "0"},
      {"heating_modes", R"({"hysteresis": 0.35})", 8, "4"},

      {"boiler_groups", R"({})", 1, "0"},
      {"boiler_groups", R"({"lead_boiler_id": null})", 1, "0"},
      {"boiler_groups", R"({"rotation_period": 24.9})", 2, "24"},
      {"boiler_groups", R"({})", 6, "[]"},

      {"boiler_cascades", R"({"water_sensor": null})", 5, "0"},
      {"boiler_cascades", R"({})", 8, "0"},
      {"boiler_cascades", R"({"hysteresis": 0.25})", 8, "2"},
  };
  // The summer threshold, argument 17, is written only when the switch is on, the key is present
  // and the type is above 1: 20 then gives (20 + 273) * 10 = 2930, and otherwise the argument is
  // 0. A missing threshold with the switch on is therefore accepted, while an explicit null is a
  // failure, tested further down. In a relay's register bit 3 follows bit 0 and the other bits
  // stay: 7 gives 15, 8 gives 0, and 262, with both bits clear, stays 262.
  for (const auto& row : cases) test::expect_argument(VALID_OBJECTS, row);
  // These rows compare the complete line, which also catches an argument written in the wrong
  // place. The units differ by key: a pump delay of 0.5 is in minutes and gives 30000, while a
  // circuit's turn_off_delay is in seconds. A zone's pza of 0.5 goes into its list unscaled,
  // unlike a circuit's pza, which is turned into tenths up to 10. The antileg options h 3 and days
  // 7 pack into 7 * 65536 + 3 * 256 = 459520.
  for (const auto& row : HEATING_WRITING_WRITES) test::expect_written(row);
}

// Values that the document keeps but a line cannot carry unchanged read back differently.
TEST(HeatingObjects, PzaAboveTenIsWrittenWholeAndReadAsTenths) {
  // Gives the line written for the valid circuit with its pza changed. That circuit has type 2 and
  // no keys after the pza other than its id, so the arguments that follow are all defaults and
  // cannot affect what is read back.
  const auto written_with_pza = [](const char* changes) {
    // A refused value throws a ConversionError that is not caught here, so the test fails at once
    // instead of comparing a wrong line. Values below 0 are refused this way and cannot be used in
    // the rows below.
    return write_objects("heating_circuits", changed_object("heating_circuits", changes));
  };
  // The writer's limit is 10 and the reader's is 100, which leaves a gap between them. 12 is above
  // 10 and is written whole as 12, but the reader takes 12 as tenths and gives 1.2. 10.5 is cut to
  // 10 and reads as 1.0. 150 is beyond both limits and returns unchanged. Exactly 10 would
  // survive, since it is written as 100 and read as 10.0.
  const test::KeyReadCase cases[] = {
      {written_with_pza(R"({"pza": 12})"), "pza", "1.2"},
      {written_with_pza(R"({"pza": 10.5})"), "pza", "1.0"},
      {written_with_pza(R"({"pza": 150})"), "pza", "150"},
  };
  // Only the value read back is checked here; the written half of the same rule is fixed by the
  // pza rows of WritingRules. A change to either limit has to be made in the writer and the reader
  // together, or values that survive today would change on the way.
  for (const auto& row : cases) test::expect_read_key(row);
}

// The type name is left empty because a line carries its own type number, such as 17 for pumps. A
// line that reads without error also fails its row: the helper then returns "no failure", and none
// of the expected texts occurs in that.
TEST(HeatingObjects, ReadingFailsNamingTheArgument) {
  // The rows that stop early mark the last argument without a default: a circuit may end after
  // argument 14, pza, but not before it. Arguments are counted from 0, so #Z9=16,'c',2,2980 holds
  // arguments 0 to 2 and number 3 is the one reported missing. The key named depends on the type,
  // as argument 4 of a type 1 circuit is dhw_temp_sensor. A heating mode whose first list is the
  // number 5 is reported by the zone key, heating_circuit.
  const test::FailureCase cases[] = {
      {"", "#Z1=6,'0001','n',1,90,0", "boiler_model"},
      {"", "#Z1=6,'0001','n','x',90,0,1", "type"},
      {"", "#Z1=14,'r'", "physical_output"},
      {"", "#Z1=15,'t',1,2,100", "closing_time"},
      {"", "#Z1=15,'t',1,2,null,100", "step_time"},
      {"", "#Z1=15,'t',1,2,100,100,'x'", "coefficient"},
      {"", "#Z1=16,'c',2,2980,3430,1,2,3,4,5,[],0,1000,0,0", "pza"},
      {"", "#Z9=16,'c',2,2980", "heating_circuits object 9: argument 3 (water_max_temperature) is missing"},
      {"", "#Z1=16,'c',[2],2980,3430,1,2,3,4,5,[],0,1000,0,0,0", "type"},
      {"", "#Z1=16,'c',2,'abc',3430,1,2,3,4,5,[],0,1000,0,0,0", "water_min_temperature"},
      {"", "#Z1=16,'c',1,2980,3430,'x',2,3,4,5,[],0,1000,0,0,0", "dhw_temp_sensor"},
      {"", "#Z1=16,'c',2,2980,3430,1,2,3,4,5,[],0,1000,0,0,0,0,'x'", "antileg_mode_options"},
      {"", "#Z1=16,'c',2,2980,3430,1,2,3,4,5,[],0,1000,0,0,0,0,0,'x'", "summer_threshold"},
      {"", "#Z1=17,'p',1", "delay"},
      {"", "#Z1=17,'p',1,[1]", "delay"},
      {"", "#Z1=20,'m',5,[1],[0],0", "heating_circuit"},
      {"", "#Z1=20,'m',[1],[1],[0]", "setting_register"},
      {"", "#Z1=20,'m',[1],[1],[0],0,'x'", "pza"},
      {"", "#Z1=26,'g',0,24,1,60", "boiler_list"},
      {"", "#Z1=40,'c',[1],24,30,40,0,1", "lead_boiler_switch_delay"},
      // The type is named too.
      {"", "#Z7=17,'p',1", "pumps object 7"},
      // Registers and packed bytes hold no fraction: the controller keeps their bits, not a value.
      {"", "#Z1=6,'0001','n',1,90,7.5,1", "argument 4 (logged_parameter_register): not a whole number: 7.5"},
      {"", "#Z1=14,'r',1,4.5", "argument 2 (setting_register): not a whole number: 4.5"},
      {"", "#Z1=15,'t',1,2,100,100,0,1.5", "argument 6 (setting_register): not a whole number: 1.5"},
      {"", "#Z1=16,'c',2,2980,3430,1,2,3,4,5,[],2.5,1000,0,0,0",
       "argument 10 (setting_register): not a whole number: 2.5"},
      {"", "#Z9=16,'c',2,2980,3430,1,2,3,4,5,[],0,1000,0,0,0,0,12.345",
       "line 1 (#Z9=16,'c',2,2980,3430,1,2,3,4,5,[],0,1000,0,0,0,0,12.345): heating_circuits object 9: "
       "argument 16 (antileg_mode_options): not a whole number: 12.345"},
      {"", "#Z1=17,'p',1,60000,1.5", "argument 3 (setting_register): not a whole number: 1.5"},
      {"", "#Z1=20,'m',[1],[1],[0],1.5", "argument 4 (setting_register): not a whole number: 1.5"},
      {"", "#Z1=26,'g',0,24,1.5,60,[]", "argument 3 (setting_register): not a whole number: 1.5"},
      {"", "#Z1=40,'c',[1],24,30,40,0,1.5,50", "argument 6 (setting_register): not a whole number: 1.5"},
  };
  // The expected text may stand anywhere in the message, so most rows give only a key or the end
  // of it. The antileg row with 12.345 fixes the full layout: line number, the line itself, type,
  // object id, argument index, key and reason. Changing that layout breaks this row and the others
  // that spell out part of it.
  for (const auto& row : cases) test::expect_read_failure(row);
}

// Each row's input: the changes to the type's valid object.
TEST(HeatingObjects, WritingFailsNamingTheKey) {
  // A key can be present and still fail. With type 1 the valid circuit lacks dhw_temp_sensor,
  // because its air sensors are not accepted in place of the hot-water pair. The antileg parts
  // must each fit a byte: an m of 300 is 256 + 44, so once packed it would read back as m 44 with
  // h raised by one. A setting_register with a fraction is refused rather than rounded, unlike
  // scaled values such as the hysteresis.
  const test::FailureCase cases[] = {
      {"boiler_adapters", R"({"serial": "0001"})", "serial"},
      {"boiler_adapters", R"({"serial": {"builtIn": true}})", "serial"},
      {"boiler_adapters", R"({"boiler_model": "<absent>"})", "boiler_model"},
      {"boiler_adapters", R"({"rol_boiler_failure": "<absent>"})", "rol_boiler_failure"},
      {"boiler_adapters", R"({"max_modulation_level": "x"})", "max_modulation_level"},
      {"relay_controls", R"({"setting_register": "x"})", "setting_register"},
      {"relay_controls", R"({"physical_output": "<absent>"})", "physical_output"},
      {"threeway_taps", R"({"setting_register": "x"})", "setting_register"},
      {"threeway_taps", R"({"closing_time": "<absent>"})", "closing_time"},
      {"heating_circuits", R"({"winter_summer_switch": true, "summer_threshold": null})", "summer_threshold"},
      {"heating_circuits", R"({"type": 1})", "dhw_temp_sensor"},
      {"heating_circuits", R"({"air_temp_sensor_reserve": "<absent>"})", "air_temp_sensor_reserve"},
      {"heating_circuits", R"({"type": "<absent>"})", "type"},
      {"heating_circuits", R"({"antileg_mode_options": {"m": 1, "h": 2}})", "antileg_mode_options"},
      {"heating_circuits", R"({"antileg_mode_options": {"m": 0, "h": 0, "days": 1e15}})",
       "antileg_mode_options"},
      // Bytes and bit registers take whole numbers that fit them, or they would read back as other values.
      {"heating_circuits", R"({"antileg_mode_options": {"days": 1, "h": 0, "m": 300}})",
       "key 'm': outside 0 to 255"},
      {"heating_circuits", R"({"antileg_mode_options": {"days": 1, "h": -1, "m": 0}})",
       "key 'h': outside 0 to 255"},
      {"heating_circuits", R"({"antileg_mode_options": {"days": 1.5, "h": 0, "m": 0}})",
       "not a whole number"},
      {"relay_controls", R"({"setting_register": 12.345})", "setting_register': not a whole number"},
      {"threeway_taps", R"({"setting_register": 1.5})", "setting_register': not a whole number"},
      {"heating_modes", R"({"setting_register": 3.7})", "setting_register': not a whole number"},
      {"heating_circuits", R"({"setting_register": 2.5})", "setting_register': not a whole number"},
      {"pumps", R"({"setting_register": 1.5})", "setting_register': not a whole number"},
      {"boiler_groups", R"({"setting_register": 1.5})", "setting_register': not a whole number"},
      {"boiler_cascades", R"({"setting_register": 1.5})", "setting_register': not a whole number"},
      {"heating_circuits", R"({"pza": "abc"})", "pza"},
      // Found by fuzzing: a negative pza wrote an argument that read back as another value.
      {"heating_circuits", R"({"pza": -1150})", "key 'pza': below 0"},
      {"heating_circuits", R"({"pza": 1e300})", "pza"},
      {"heating_circuits", R"({"water_min_temperature": "<absent>"})", "water_min_temperature"},
      {"pumps", R"({"delay": null})", "delay"},
      {"heating_modes", R"({"heating_zones": [{"heating_circuit": 1, "adjusting_sensor": 0}]})",
       "temperature_setting"},
      {"heating_modes", R"({"heating_zones": {}})", "heating_zones"},
      {"heating_modes", R"({"heating_zones": "<absent>"})", "heating_zones"},
      {"heating_modes", R"({"setting_register": "<absent>"})", "setting_register"},
      {"boiler_groups", R"({"rotation_period": "x"})", "rotation_period"},
      {"boiler_cascades", R"({"hysteresis": "x"})", "hysteresis"},
  };
  // Passing the valid objects makes the helper treat the row's input as changes to them. The call
  // after the loop leaves them out and so uses the version that writes its input as it stands,
  // which must be a complete list. The object there has only a name and an id, so many keys are
  // missing; the failure names boiler_list, the first one needed after the name in the order of
  // the line's arguments.
  for (const auto& row : cases) test::expect_write_failure(VALID_OBJECTS, row);
  // A whole document list rather than changes.
  test::expect_write_failure({"boiler_cascades", R"([{"name": "c", "id": 2}])",
                              "boiler_cascades object 2: key 'boiler_list' is missing"});
}

}  // namespace
}  // namespace velk::parser
