/*
 * Checks config read and config write on heating objects: taps, boiler adapters, relays, circuits,
 * pumps and heating modes. Reading scales the numbers, fills in arguments that a short line leaves
 * out and keeps the order of the lines. Writing does the reverse, but sorts the objects by the
 * registry and gives complete lines. The failure test shows that a missing argument or key stops
 * the run before anything is printed.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/text/cp1251.h"
#include "run_cli.h"

namespace {

using velk::test::run_cli;

TEST(ConfigHeating, ReadPrintsTheDocument) {
  // Times are in thousandths, so 45000 reads as 45.0, and the quoted '2000' is scaled like a
  // number to 2.0. The tap line ends after the coefficient, so setting_register 0 and step_period
  // 10.0 are filled in.
  const auto result = run_cli({"config", "read"},
                              "#Z31=15,'Кран котла',7,8,'2000',45000,1500\r\n"
                              "#Z32=6,'0002','Котёл',1,80,3,'36'\r\n"
                              "#Z33=14,'Реле',6,3\r\n");
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(
      result.out,
      R"({"threeway_taps": [{"name": "\u041a\u0440\u0430\u043d \u043a\u043e\u0442\u043b\u0430", )"
      R"("physical_output1": 7, "physical_output2": 8, "step_time": 2.0, "closing_time": 45.0, )"
      R"("coefficient": 1.5, "setting_register": 0, "step_period": 10.0, "id": 31}], )"
      R"("boiler_adapters": [{"isManual": false, "serial": {"builtIn": true, "value": "0002"}, )"
      R"("name": "\u041a\u043e\u0442\u0451\u043b", "type": 1, "max_modulation_level": 80, )"
      R"("logged_parameter_register": 3, "boiler_model": "zota-solid", "rol_connection_lost": [], )"
      R"("rol_boiler_failure": [], "slot": 0, "position": 0, "rol_connection_found": [], )"
      R"("rol_boiler_restore": [], "id": 32}], )"
      R"("relay_controls": [{"name": "\u0420\u0435\u043b\u0435", "physical_output": 6, "setting_register": 3, )"
      R"("id": 33}], "counters": {}})"
      "\n");
  EXPECT_EQ(result.err, "");
}

TEST(ConfigHeating, WritePrintsTheLinesInRegistryOrder) {
  // Zones are split into parallel lists, one place for each zone: circuits [40,41], settings
  // [190,200], sensors [0,12] and pza [0.5,0]. Null and a missing pza both become 0, which keeps
  // the lists equally long. Circuits 40 and 41 need not be in the document.
  const auto result = run_cli(
      {"config", "write"},
      R"({"heating_modes": [{"name": "Ночь", "heating_zones": [)"
      R"({"heating_circuit": 40, "temperature_setting": 190, "adjusting_sensor": null, "pza": 0.5}, )"
      R"({"heating_circuit": 41, "temperature_setting": 200, "adjusting_sensor": 12}], "setting_register": 0, "id": 50}], )"
      R"("pumps": [{"name": "Pump", "physical_output": -1, "delay": 0.5, "id": 51}], )"
      R"("heating_circuits": [{"name": "Floor", "type": 3, "water_min_temperature": 20, "water_max_temperature": 45.5, )"
      R"("air_temp_sensor_reserve": null, "water_temp_sensor": 7, "water_temp_sensor_reserve": null, "hysteresis": 0.35, )"
      R"("control_devices": [51], "turn_off_delay": 0, "external_thermostat": null, "heat_request": 1, "pza": 12, )"
      R"("antileg_mode_options": {"m": 0, "h": 3, "days": 7}, "winter_summer_switch": true, "summer_threshold": 18, )"
      R"("id": 52}], "counters": {}})");
  EXPECT_EQ(result.exit_code, 0) << result.err;
  // Worked values: 45.5 degrees gives (45.5 + 273) * 10 = 3185, a hysteresis of 0.35 gives 3.5 and
  // is rounded to 4, and a pump delay of 0.5 gives 30000. The antileg options share one number,
  // days * 65536 + h * 256 + m, so 7, 3 and 0 make 458752 + 768 = 459520.
  EXPECT_EQ(
      result.out,
      velk::text::cp1251_encode(
          "#Z52=16,'Floor',3,2930,3185,0,0,7,0,4,[51],0,0,0,1,12,0,459520,2910,0,0,0,3230,100,10,0,0\r\n"
          "#Z51=17,'Pump',255,30000,0,0,0\r\n"
          "#Z50=20,'Ночь',[40,41],[190,200],[0,12],0,[0.5,0],10,0,0,0\r\n"));
  EXPECT_EQ(result.err, "");
}

TEST(ConfigHeating, FailuresPrintNothingAndNameTheKey) {
  const auto read = run_cli({"config", "read"}, "#Z9=16,'c',2,2980\r\n");
  EXPECT_EQ(read.exit_code, 1);
  EXPECT_EQ(read.out, "");
  EXPECT_NE(read.err.find("argument 3 (water_max_temperature)"), std::string::npos) << read.err;

  // The relay is valid and comes before the cascade in the document, so empty output shows that
  // nothing is printed until all objects have been converted.
  const auto write =
      run_cli({"config", "write"}, R"({"relay_controls": [{"name": "r", "physical_output": 1, "id": 1}], )"
                                   R"("boiler_cascades": [{"name": "c", "id": 2}], "counters": {}})");
  EXPECT_EQ(write.exit_code, 1);
  EXPECT_EQ(write.out, "");
  EXPECT_NE(write.err.find("boiler_list"), std::string::npos) << write.err;
}

}  // namespace
