/*
 * Checks config read and config write on analog inputs, temperature curves, calibration tables and
 * radio devices. The text splits large numbers into 16-bit halves held in separate lists, and
 * reading joins them again. Lines and documents name each other by id, as the radio sensor does
 * with its module and calibration table. Failures leave standard output empty and name the
 * argument or key at fault.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/text/cp1251.h"
#include "run_cli.h"

namespace {

using velk::test::run_cli;

// The lines as the controller's file holds them: Windows-1251, CR LF.
TEST(ConfigInputsRadioBus, ReadPrintsTheDocument) {
  // The curve's x is joined from a low and a high half: 34464 + 1 * 65536 = 100000. The
  // calibration line has no third list, so its high halves count as 0 and the voltages stay 4464
  // and 10. The module's extra argument 'x' is not an error.
  const auto result =
      run_cli({"config", "read"}, velk::text::cp1251_encode("#Z50=0,255,'Уровень',12000,250,500,0,4,[],0\r\n"
                                                            "#Z51=28,[34464],[1],[2981]\r\n"
                                                            "#Z52=36,[4464,10],[5,6]\r\n"
                                                            "#Z53=7,'RM9','r',1,[],150000,'x'\r\n"
                                                            "#Z54=38,'RD',1,'d',0,0,[],53,52\r\n"));
  EXPECT_EQ(result.exit_code, 0) << result.err;
  // 2981 reads as 298.1 - 273, and the rounding remainder of that subtraction is printed, hence
  // 25.100000000000023. The module's timeout of 150000 is in minutes, 2.5, while the thresholds
  // and delays of the input are divided by 1000. The extra 'x' is kept under rest.
  EXPECT_EQ(
      result.out,
      R"({"analog_inputs": [{"physical_input_num": -1, "name": "\u0423\u0440\u043e\u0432\u0435\u043d\u044c", )"
      R"("upper_threshold": 12.0, "lower_threshold": 0.25, "active_level_timeout": 0.5, )"
      R"("inactive_level_timeout": 0.0, "setting_register": 4, "notification_list": [], "sensor_type": 0, )"
      R"("recovery_list": [], "upper_notification_list": [], "impulse_frequency": 1, "calibration": null, )"
      R"("position": 0, "units": 0, "voltage": -1, "id": 50}], )"
      R"("ntc_temperature_curves": [{"x": [100000], "y": [25.100000000000023], "id": 51}], )"
      R"("calibration_tables": [{"table": [{"value": 5, "voltage": 4464}, {"value": 6, "voltage": 10}], "id": 52}], )"
      R"("radiomodules": [{"serial": "RM9", "name": "r", "type": 1, "notification_list": [], )"
      R"("connection_timeout": 2.5, "rest": ["x"], "id": 53}], )"
      R"("radio_duts": [{"serial": "RD", "type": 1, "name": "d", "setting_register": 0, )"
      R"("no_connection_timeout": 0.0, "rol_connection_lost": [], "related_radiomodule_id": 53, "calibration": 52, )"
      R"("egts": 0, "common_with": [], "config": 0, "id": 54}], "counters": {}})"
      "\n");
  EXPECT_EQ(result.err, "");
}

TEST(ConfigInputsRadioBus, WritePrintsTheLinesInRegistryOrder) {
  // The input's voltage of 3.3 has no argument in the text, so it appears nowhere in the written
  // line.
  const auto result =
      run_cli({"config", "write"},
              R"({"radio_duts": [{"serial": "RD", "type": 1, "name": "d", "setting_register": 0,
                   "no_connection_timeout": 0.0, "rol_connection_lost": [], "related_radiomodule_id": 53,
                   "calibration": 52, "id": 54}],
                  "analog_inputs": [{"physical_input_num": -1, "name": "Уровень", "upper_threshold": 12.0,
                   "lower_threshold": "", "active_level_timeout": 0.5, "inactive_level_timeout": 0,
                   "setting_register": 5, "notification_list": [], "sensor_type": 0, "voltage": 3.3, "id": 50}],
                  "ntc_temperature_curves": [{"x": [-1], "y": [25.1], "id": 51}],
                  "calibration_tables": [{"table": [{"value": 5, "voltage": 70000}], "id": 52}],
                  "counters": {}})");
  EXPECT_EQ(result.exit_code, 0) << result.err;
  // 70000 is split into 4464 and 1, since 70000 - 65536 = 4464, and -1 gives 65535 in both halves.
  // 25.1 is written as 2980, not 2981, because the scaled value falls just below 2981 and is cut
  // off. Reading such a curve back therefore gives a slightly lower temperature.
  EXPECT_EQ(result.out,
            velk::text::cp1251_encode("#Z50=0,255,'Уровень',12000,0,500,0,5,[],0,[],[],1,0,0,0\r\n"
                                      "#Z51=28,[65535],[65535],[2980]\r\n"
                                      "#Z52=36,[4464],[5],[1]\r\n"
                                      "#Z54=38,'RD',1,'d',0,0,[],53,52,0,[],0\r\n"));
  EXPECT_EQ(result.err, "");
}

TEST(ConfigInputsRadioBus, FailuresPrintNothingAndNameTheArgumentOrKey) {
  const auto read = run_cli({"config", "read"}, "#Z1=8,'S',1,'n',0,0,0,0,0,0,0,0,[],[],[],[],1,0\r\n");
  EXPECT_EQ(read.exit_code, 1);
  EXPECT_EQ(read.out, "");
  EXPECT_NE(read.err.find("rol_temperature_lower_threshold"), std::string::npos) << read.err;

  // The missing key lies inside a table entry, not in the object itself, and the message must
  // still name it.
  const auto write =
      run_cli({"config", "write"}, R"({"calibration_tables": [{"table": [{"value": 1}], "id": 2}]})");
  EXPECT_EQ(write.exit_code, 1);
  EXPECT_EQ(write.out, "");
  EXPECT_NE(write.err.find("voltage"), std::string::npos) << write.err;
}

}  // namespace
