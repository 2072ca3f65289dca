/*
 * Checks how lines of the heating object types read into document objects and how those objects
 * are written back. The table feeds the first test, which covers whole objects in both directions;
 * the second reads single keys whose conversion has a special case. Lines hold scaled whole
 * numbers: 3430 reads as 3430 / 10 - 273 = 70.0 degrees, a closing time of 60000 as 60.0, a pump
 * delay of 90000 as 1.5, and a hysteresis of 5 as 0.5. An output of 255 becomes -1, and a sensor
 * of 0 becomes null. The tests share only constant data, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/support/converter_cases.h"
#include "core/support/object_round_trip.h"

namespace velk::parser {
namespace {

using test::ObjectCase;

// Each row: a line as a technician may have typed it (short lines use the defaults, long ones carry
// arguments of a newer controller), the objects it reads as, and the line written back from them.
const ObjectCase HEATING_CASES[] = {
    {"boiler_adapters", "#Z1=6,'0001','Котёл',1,90,0,42",
     R"([{"isManual": false, "serial": {"builtIn": true, "value": "0001"}, )"
     R"("name": "\u041a\u043e\u0442\u0451\u043b", "type": 1, "max_modulation_level": 90, )"
     R"("logged_parameter_register": 0, "boiler_model": "eca-arceus", "rol_connection_lost": [], )"
     R"("rol_boiler_failure": [], "slot": 0, "position": 0, "rol_connection_found": [], )"
     R"("rol_boiler_restore": [], "id": 1}])",
     "#Z1=6,'0001','Котёл',1,90,0,42,[],[],0,0,[],[]"},
    {"boiler_adapters", "#Z2=6,'0003','B',2,'100',7,'14',[1],[2],3,4,[5],[6],'new',9",
     R"([{"isManual": false, "serial": {"builtIn": false, "value": "0003"}, "name": "B", "type": 2, )"
     R"("max_modulation_level": 100, "logged_parameter_register": 7, "boiler_model": "Viessmann-vitopend-100", )"
     R"("rol_connection_lost": [1], "rol_boiler_failure": [2], "slot": 3, "position": 4, )"
     R"("rol_connection_found": [5], "rol_boiler_restore": [6], "rest": ["new", 9], "id": 2}])",
     "#Z2=6,'0003','B',2,100,7,14,[1],[2],3,4,[5],[6],'new',9"},
    // A serial given as a number is never built in; indexes without a model read as no model.
    {"boiler_adapters", "#Z3=6,1,'C',0,100,0,255",
     R"([{"isManual": false, "serial": {"builtIn": false, "value": 1}, "name": "C", "type": 0, )"
     R"("max_modulation_level": 100, "logged_parameter_register": 0, "boiler_model": "", )"
     R"("rol_connection_lost": [], "rol_boiler_failure": [], "slot": 0, "position": 0, )"
     R"("rol_connection_found": [], "rol_boiler_restore": [], "id": 3}])",
     "#Z3=6,1,'C',0,100,0,255,[],[],0,0,[],[]"},
    {"boiler_adapters", "#Z4=6,'0000','D',0,100,0,50,[],[],0,0,[],[]",
     R"([{"isManual": false, "serial": {"builtIn": true, "value": "0000"}, "name": "D", "type": 0, )"
     R"("max_modulation_level": 100, "logged_parameter_register": 0, "boiler_model": "", )"
     R"("rol_connection_lost": [], "rol_boiler_failure": [], "slot": 0, "position": 0, )"
     R"("rol_connection_found": [], "rol_boiler_restore": [], "id": 4}])",
     "#Z4=6,'0000','D',0,100,0,255,[],[],0,0,[],[]"},
    // A model index given as a text.
    {"boiler_adapters", "#Z32=6,'0002','Котёл',1,80,3,'36'",
     R"([{"isManual": false, "serial": {"builtIn": true, "value": "0002"}, )"
     R"("name": "\u041a\u043e\u0442\u0451\u043b", "type": 1, "max_modulation_level": 80, )"
     R"("logged_parameter_register": 3, "boiler_model": "zota-solid", "rol_connection_lost": [], )"
     R"("rol_boiler_failure": [], "slot": 0, "position": 0, "rol_connection_found": [], )"
     R"("rol_boiler_restore": [], "id": 32}])",
     "#Z32=6,'0002','Котёл',1,80,3,36,[],[],0,0,[],[]"},

    // Bit 3 of a relay's register is read as the text has it and written as a copy of bit 0.
    {"relay_controls", "#Z5=14,'Реле',255",
     R"([{"name": "\u0420\u0435\u043b\u0435", "physical_output": -1, "setting_register": 0, "id": 5}])",
     "#Z5=14,'Реле',255,0"},
    {"relay_controls", "#Z6=14,'R',3,1,'x'",
     R"([{"name": "R", "physical_output": 3, "setting_register": 1, "rest": ["x"], "id": 6}])",
     "#Z6=14,'R',3,9,'x'"},
    {"relay_controls", "#Z7=14,'R',4,8",
     R"([{"name": "R", "physical_output": 4, "setting_register": 8, "id": 7}])", "#Z7=14,'R',4,0"},
    {"relay_controls", "#Z8=14,'R',4,13",
     R"([{"name": "R", "physical_output": 4, "setting_register": 13, "id": 8}])", "#Z8=14,'R',4,13"},
    {"relay_controls", "#Z33=14,'Реле',6,3",
     R"([{"name": "\u0420\u0435\u043b\u0435", "physical_output": 6, "setting_register": 3, "id": 33}])",
     "#Z33=14,'Реле',6,11"},

    {"threeway_taps", "#Z9=15,'Кран',1,2,'1500',60000",
     R"([{"name": "\u041a\u0440\u0430\u043d", "physical_output1": 1, "physical_output2": 2, "step_time": 1.5, )"
     R"("closing_time": 60.0, "coefficient": 0.0, "setting_register": 0, "step_period": 10.0, "id": 9}])",
     "#Z9=15,'Кран',1,2,1500,60000,0,0,10000"},
    // With bit 0 of the register set, the step period is always written as the controller's fixed 10 s.
    {"threeway_taps", "#Z10=15,'T',255,255,100,2000,2500,1,3000,'r'",
     R"([{"name": "T", "physical_output1": -1, "physical_output2": -1, "step_time": 0.1, "closing_time": 2.0, )"
     R"("coefficient": 2.5, "setting_register": 1, "step_period": 3.0, "rest": ["r"], "id": 10}])",
     "#Z10=15,'T',255,255,100,2000,2500,1,10000,'r'"},
    {"threeway_taps", "#Z11=15,'T',1,2,100,2000,5,2,2500",
     R"([{"name": "T", "physical_output1": 1, "physical_output2": 2, "step_time": 0.1, "closing_time": 2.0, )"
     R"("coefficient": 0.005, "setting_register": 2, "step_period": 2.5, "id": 11}])",
     "#Z11=15,'T',1,2,100,2000,5,2,2500"},
    // A step time given as a text; the register and step period take their defaults.
    {"threeway_taps", "#Z31=15,'Кран котла',7,8,'2000',45000,1500",
     R"([{"name": "\u041a\u0440\u0430\u043d \u043a\u043e\u0442\u043b\u0430", "physical_output1": 7, )"
     R"("physical_output2": 8, "step_time": 2.0, "closing_time": 45.0, "coefficient": 1.5, )"
     R"("setting_register": 0, "step_period": 10.0, "id": 31}])",
     "#Z31=15,'Кран котла',7,8,2000,45000,1500,0,10000"},

    {"heating_circuits",
     "#Z12=16,'Радиаторы',2,2981,3430,5,6,7,0,'5',[1,2],3,60000,0,1,25,4,459294,2930,3,8,2,3130,125,15,10,20,"
     "'x'",
     R"([{"name": "\u0420\u0430\u0434\u0438\u0430\u0442\u043e\u0440\u044b", "type": 2, )"
     R"("water_min_temperature": 25.100000000000023, "water_max_temperature": 70.0, "air_temp_sensor": 5, )"
     R"("air_temp_sensor_reserve": 6, "dhw_temp_sensor": null, "dhw_temp_sensor_reserve": null, )"
     R"("water_temp_sensor": 7, "water_temp_sensor_reserve": null, "hysteresis": 0.5, "control_devices": [1, 2], )"
     R"("setting_register": 3, "turn_off_delay": 60.0, "external_thermostat": null, "heat_request": 1, "pza": 2.5, )"
     R"("heat_source": 4, "antileg_mode_options": {"m": 30, "h": 2, "days": 7}, "summer_threshold": 20.0, )"
     R"("winter_summer_switch": true, "position": 3, "locker_id": 8, "delta_temp": 2, "air_alarm_temp": 40.0, )"
     R"("pid_prop_koef": 12.5, "pid_integral_koef": 1.5, "off_to_start_delay": 10, "start_to_off_delay": 20, )"
     R"("rest": ["x"], "id": 12}])",
     "#Z12=16,'Радиаторы',2,2981,3430,5,6,7,0,5,[1,2],3,60000,0,1,25,4,459294,2930,3,8,2,3130,125,15,10,20,'"
     "x'"},
    // A hot-water circuit: its sensors are the hot-water pair, it has no water temperature range.
    {"heating_circuits", "#Z13=16,'ГВС',1,3230,3430,9,0,0,0,10,[],0,0,0,0,150",
     R"([{"name": "\u0413\u0412\u0421", "type": 1, "water_min_temperature": null, "water_max_temperature": null, )"
     R"("air_temp_sensor": null, "air_temp_sensor_reserve": null, "dhw_temp_sensor": 9, )"
     R"("dhw_temp_sensor_reserve": null, "water_temp_sensor": null, "water_temp_sensor_reserve": null, )"
     R"("hysteresis": 1.0, "control_devices": [], "setting_register": 0, "turn_off_delay": 0.0, )"
     R"("external_thermostat": null, "heat_request": 0, "pza": 150, "heat_source": null, )"
     R"("antileg_mode_options": {"m": 0, "h": 0, "days": 0}, "summer_threshold": null, )"
     R"("winter_summer_switch": false, "position": 0, "locker_id": 0, "delta_temp": 0, "air_alarm_temp": 50.0, )"
     R"("pid_prop_koef": 10.0, "pid_integral_koef": 1.0, "off_to_start_delay": 0, "start_to_off_delay": 0, )"
     R"("id": 13}])",
     "#Z13=16,'ГВС',1,0,0,9,0,0,0,10,[],0,0,0,0,150,0,0,0,0,0,0,3230,100,10,0,0"},
    // Only circuits above type 1 keep the winter/summer threshold; type 0 reads it but writes 0.
    {"heating_circuits", "#Z14=16,'Пол',0,2830,3130,0,4,0,0,3,[5],1,0,7,0,0,0,0,2930",
     R"([{"name": "\u041f\u043e\u043b", "type": 0, "water_min_temperature": 10.0, "water_max_temperature": 40.0, )"
     R"("air_temp_sensor": null, "air_temp_sensor_reserve": 4, "dhw_temp_sensor": null, )"
     R"("dhw_temp_sensor_reserve": null, "water_temp_sensor": null, "water_temp_sensor_reserve": null, )"
     R"("hysteresis": 0.3, "control_devices": [5], "setting_register": 1, "turn_off_delay": 0.0, )"
     R"("external_thermostat": 7, "heat_request": 0, "pza": 0, "heat_source": null, )"
     R"("antileg_mode_options": {"m": 0, "h": 0, "days": 0}, "summer_threshold": 20.0, )"
     R"("winter_summer_switch": true, "position": 0, "locker_id": 0, "delta_temp": 0, "air_alarm_temp": 50.0, )"
     R"("pid_prop_koef": 10.0, "pid_integral_koef": 1.0, "off_to_start_delay": 0, "start_to_off_delay": 0, )"
     R"("id": 14}])",
     "#Z14=16,'Пол',0,2830,3130,0,4,0,0,3,[5],1,0,7,0,0,0,0,0,0,0,0,3230,100,10,0,0"},

    {"pumps", "#Z15=17,'Насос',255,90000",
     R"([{"name": "\u041d\u0430\u0441\u043e\u0441", "physical_output": -1, "delay": 1.5, "setting_register": 0, )"
     R"("pressure_sensor": null, "pressure_threshold": 0.0, "id": 15}])",
     "#Z15=17,'Насос',255,90000,0,0,0"},
    {"pumps", "#Z16=17,'P',3,'60000',2,11,15,'r'",
     R"([{"name": "P", "physical_output": 3, "delay": 1.0, "setting_register": 2, "pressure_sensor": 11, )"
     R"("pressure_threshold": 1.5, "rest": ["r"], "id": 16}])",
     "#Z16=17,'P',3,60000,2,11,15,'r'"},

    // Without the pza list every zone's pza is none, and a list of zeros is written for it.
    {"heating_modes", "#Z17=20,'Дом',[12,13,14],[210,220,230],[0,5,6],1",
     R"([{"name": "\u0414\u043e\u043c", "heating_zones": [)"
     R"({"heating_circuit": 12, "temperature_setting": 210, "adjusting_sensor": null, "pza": null}, )"
     R"({"heating_circuit": 13, "temperature_setting": 220, "adjusting_sensor": 5, "pza": null}, )"
     R"({"heating_circuit": 14, "temperature_setting": 230, "adjusting_sensor": 6, "pza": null}], )"
     R"("setting_register": 1, "start_reserve_delay": 10, "water_sensor": null, "hysteresis": 0.0, )"
     R"("position": 0, "id": 17}])",
     "#Z17=20,'Дом',[12,13,14],[210,220,230],[0,5,6],1,[0,0,0],10,0,0,0"},
    // Zones are counted by the shortest of the four lists.
    {"heating_modes", "#Z18=20,'M',[12,13],[210,220],[7],2,[3,0],20,9,5,4,'r'",
     R"([{"name": "M", "heating_zones": [)"
     R"({"heating_circuit": 12, "temperature_setting": 210, "adjusting_sensor": 7, "pza": 3}], )"
     R"("setting_register": 2, "start_reserve_delay": 20, "water_sensor": 9, "hysteresis": 0.5, "position": 4, )"
     R"("rest": ["r"], "id": 18}])",
     "#Z18=20,'M',[12],[210],[7],2,[3],20,9,5,4,'r'"},
    {"heating_modes", "#Z19=20,'M',[1,2],[20,21],[3,4],0,0",
     R"([{"name": "M", "heating_zones": [)"
     R"({"heating_circuit": 1, "temperature_setting": 20, "adjusting_sensor": 3, "pza": null}, )"
     R"({"heating_circuit": 2, "temperature_setting": 21, "adjusting_sensor": 4, "pza": null}], )"
     R"("setting_register": 0, "start_reserve_delay": 10, "water_sensor": null, "hysteresis": 0.0, )"
     R"("position": 0, "id": 19}])",
     "#Z19=20,'M',[1,2],[20,21],[3,4],0,[0,0],10,0,0,0"},

    {"boiler_groups", "#Z20=26,'Группа',0,24,1,60,[1,2]",
     R"([{"name": "\u0413\u0440\u0443\u043f\u043f\u0430", "lead_boiler_id": null, "rotation_period": 24, )"
     R"("setting_register": 1, "slave_boiler_switch_delay": 60, "boiler_list": [1, 2], "timetables": [], "id": 20}])",
     "#Z20=26,'Группа',0,24,1,60,[1,2],[]"},
    {"boiler_groups", "#Z21=26,'G',3,'24',5,'60',[1],[7],'r'",
     R"([{"name": "G", "lead_boiler_id": 3, "rotation_period": "24", "setting_register": 5, )"
     R"("slave_boiler_switch_delay": "60", "boiler_list": [1], "timetables": [7], "rest": ["r"], "id": 21}])",
     "#Z21=26,'G',3,24,5,60,[1],[7],'r'"},

    {"boiler_cascades", "#Z22=40,'Каскад',[1,2],24,30,40,0,1,50",
     R"([{"name": "\u041a\u0430\u0441\u043a\u0430\u0434", "boiler_list": [1, 2], "rotation_period": 24, )"
     R"("slave_boiler_start_delay": 30, "slave_boiler_finish_delay": 40, "water_sensor": null, )"
     R"("setting_register": 1, "lead_boiler_switch_delay": 50, "hysteresis": 0.0, "id": 22}])",
     "#Z22=40,'Каскад',[1,2],24,30,40,0,1,50,0"},
    {"boiler_cascades", "#Z23=40,'C',[1],'24',30,40,8,2,50,25,'r'",
     R"([{"name": "C", "boiler_list": [1], "rotation_period": "24", "slave_boiler_start_delay": 30, )"
     R"("slave_boiler_finish_delay": 40, "water_sensor": 8, "setting_register": 2, "lead_boiler_switch_delay": 50, )"
     R"("hysteresis": 2.5, "rest": ["r"], "id": 23}])",
     "#Z23=40,'C',[1],24,30,40,8,2,50,25,'r'"},
};

// The written line of a row may differ from the line read, and that difference is the rule under
// test. Missing trailing arguments are filled in: the pump line ending in 255,90000 gains 0,0,0.
// Numbers given as text come back as numbers: a maximum modulation of '100' is written as 100, and
// a rotation_period that the document keeps as the text "24" is still written as 24. Model index
// 50 reads as an empty model and so returns as 255. Surplus arguments are kept in order under
// "rest" and appended again, so a line from a newer controller does not lose them.
TEST(HeatingObjects, ReadAndWriteBack) {
  for (const auto& row : HEATING_CASES) test::expect_round_trip(row);
}

// Single arguments whose reading has a rule of its own.
TEST(HeatingObjects, ReadingRules) {
  // A heating circuit of type 2 up to its pza argument.
  const std::string circuit = "#Z1=16,'c',2,2980,3430,1,2,3,4,5,[],0,1000,0,0,";
  // The shared prefix holds arguments 0 to 13, so what a row appends starts at argument 14, pza;
  // in "0,0,0,2931" the last number is argument 17, read as 293.1 - 273. A pza from 1 to 100 is in
  // tenths, while 0, negative values and values from 101 up are kept as they are: 100 gives 10.0
  // but 101 gives 101. The antileg bytes are m, h and days from the lowest up: 16909060 is 1 *
  // 65536 * 256 + 2 * 65536 + 3 * 256 + 4, giving m 4, h 3, days 2, and the top byte is dropped.
  const test::KeyReadCase cases[] = {
      {circuit + "0", "pza", "0"},
      {circuit + "1", "pza", "0.1"},
      {circuit + "12", "pza", "1.2"},
      {circuit + "100", "pza", "10.0"},
      {circuit + "101", "pza", "101"},
      {circuit + "-5", "pza", "-5"},
      {circuit + "0,0,0,2931", "summer_threshold", "20.100000000000023"},
      {circuit + "0,0,0,0", "winter_summer_switch", "false"},
      {circuit + "0,0,0,1", "winter_summer_switch", "true"},
      {circuit + "0,0,-1", "antileg_mode_options", R"({"m": 255, "h": 255, "days": 255})"},
      {circuit + "0,0,16909060", "antileg_mode_options", R"({"m": 4, "h": 3, "days": 2})"},
      {circuit + "0,0,16909060.0", "antileg_mode_options", R"({"m": 4, "h": 3, "days": 2})"},
      {circuit + "0,7", "heat_source", "7"},
      {"#Z1=16,'c',2,0,3430,1,2,3,4,5,[],0,1000,0,0,0", "water_min_temperature", "-273.0"},
      {"#Z1=16,'c',2,2980,3430,1,2,3,4,5,[],0,1000,0.5,0,0", "external_thermostat", "0"},
      {"#Z1=16,'c',2,2980,3430,1,2,3,4,5,[],0,1000,0.0,0,0", "external_thermostat", "null"},
      {"#Z1=6,'0002','a',0,100,0,'39'", "boiler_model", R"("eca-felix")"},
      {"#Z1=6,'0002 ','a',0,100,0,0", "serial", R"({"builtIn": false, "value": "0002 "})"},
      {"#Z1=6,'0002','a',0,100,0,-1", "boiler_model", R"("")"},
  };
  // Each row names a line, one key and the JSON text expected for that key, so a text value
  // carries its own quotes and 10.0 is spelled differently from 10. The external thermostat rows
  // fix an order of steps: zero is tested before the fraction is cut, so 0.5 reads as 0 while 0.0
  // reads as null. Cutting first would turn both into null. The built-in serial is matched
  // exactly, so '0002' with a trailing space is not built in. The winter/summer switch has no
  // argument of its own; it is true when the summer threshold argument is not 0.
  for (const auto& row : cases) test::expect_read_key(row);
}

}  // namespace
}  // namespace velk::parser
