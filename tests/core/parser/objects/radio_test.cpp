/*
 * Checks the conversion of radio modules and of two kinds of radio sensors between stored lines
 * (type codes 7, 8 and 31) and JSON. Tables of rows feed shared helpers: lines that are read and
 * written back, JSON that is only written, and input that must fail with a message naming the
 * argument or key. The second sensor kind has its own short argument list, so little of what holds
 * for the first carries over to it.
 */
#include <gtest/gtest.h>

#include "core/support/converter_cases.h"
#include "core/support/object_round_trip.h"

namespace velk::parser {
namespace {

using test::FailureCase;
using test::ObjectCase;
using test::WriteCase;

const ObjectCase RADIO_CASES[] = {
    {"radiomodules", "#Z21=7,'RM01','Модуль','2',[1],300000",
     R"([{"serial": "RM01", "name": "\u041c\u043e\u0434\u0443\u043b\u044c", "type": 2, "notification_list": [1], )"
     R"("connection_timeout": 5.0, "id": 21}])",
     "#Z21=7,'RM01','Модуль',2,[1],300000"},
    {"radiomodules", "#Z22=7,'RM02','M',1,[],90000,'r'",
     R"([{"serial": "RM02", "name": "M", "type": 1, "notification_list": [], "connection_timeout": 1.5, )"
     R"("rest": ["r"], "id": 22}])",
     "#Z22=7,'RM02','M',1,[],90000,'r'"},
    {"radiomodules", "#Z53=7,'RM9','r',1,[],150000,'x'",
     R"([{"serial": "RM9", "name": "r", "type": 1, "notification_list": [], "connection_timeout": 2.5, )"
     R"("rest": ["x"], "id": 53}])",
     "#Z53=7,'RM9','r',1,[],150000,'x'"},

    // Eighteen arguments, the fewest a radio sensor has: its last two keys take their defaults. Integer
    // fields cut a real toward zero.
    {"radiosensors", "#Z23=8,'S1','5','Датчик',0,2930,10,80,20,2.7,600000,60000,[1],[2],[3],[4],11,6,[5]",
     R"([{"serial": "S1", "type": 5, "name": "\u0414\u0430\u0442\u0447\u0438\u043a", "upper_threshold": "", )"
     R"("lower_threshold": 20.0, "hysteresis": 1.0, "upper_humidity_threshold": 80, "lower_humidity_threshold": 20, )"
     R"("humidity_hysteresis": 2, "no_connection_timeout": 10.0, "movement_leakage_trigger_reset_time": 1.0, )"
     R"("rol_connection_lost": [1], "rol_temperature_upper_threshold": [2], )"
     R"("rol_sensor_humidity_out_thresholds": [3], "rol_movement_leakage_triggered": [4], )"
     R"("related_radiomodule_id": 11, "setting_register": 6, "rol_temperature_lower_threshold": [5], )"
     R"("rol_sensor_humidity_lower_thresholds": [], "position": 0, "id": 23}])",
     "#Z23=8,'S1',5,'Датчик',0,2930,10,80,20,2,600000,60000,[1],[2],[3],[4],11,6,[5],[],0"},
    {"radiosensors",
     "#Z24=8,'S2',3,'T',2980,2730,5,70,30,'5',60000,0,[1],[2],[3],[4],21,128,[5],[6],2,'r1','r2'",
     R"([{"serial": "S2", "type": 3, "name": "T", "upper_threshold": 25.0, "lower_threshold": 0.0, )"
     R"("hysteresis": 0.5, "upper_humidity_threshold": 70, "lower_humidity_threshold": 30, )"
     R"("humidity_hysteresis": 5, "no_connection_timeout": 1.0, "movement_leakage_trigger_reset_time": 0.0, )"
     R"("rol_connection_lost": [1], "rol_temperature_upper_threshold": [2], )"
     R"("rol_sensor_humidity_out_thresholds": [3], "rol_movement_leakage_triggered": [4], )"
     R"("related_radiomodule_id": 21, "setting_register": 128, "rol_temperature_lower_threshold": [5], )"
     R"("rol_sensor_humidity_lower_thresholds": [6], "position": 2, "rest": ["r1", "r2"], "id": 24}])",
     "#Z24=8,'S2',3,'T',2980,2730,5,70,30,5,60000,0,[1],[2],[3],[4],21,128,[5],[6],2,'r1','r2'"},

    {"radiosensors433", "#Z25=31,'Дверь',123456,1,[2],120000",
     R"([{"name": "\u0414\u0432\u0435\u0440\u044c", "unique_id": 123456, "type": 1, "rol_triggered": [2], )"
     R"("trigger_reset_time": 2.0, "setting_register": 0, "id": 25}])",
     "#Z25=31,'Дверь',123456,1,[2],120000,0"},
    {"radiosensors433", "#Z26=31,'W','AB12',2,[],30000,4,'r1',7",
     R"([{"name": "W", "unique_id": "AB12", "type": 2, "rol_triggered": [], "trigger_reset_time": 0.5, )"
     R"("setting_register": 4, "rest": ["r1", 7], "id": 26}])",
     "#Z26=31,'W','AB12',2,[],30000,4,'r1',7"},
};

// For radiosensors433 the unique_id keeps its kind: 123456 stays a number and 'AB12' a text.
// Turning it into an integer, as happens with type, would break the row with 'AB12'. Its setting
// register is optional and reads as 0 when the line ends before it.
TEST(RadioObjects, ReadAndWriteBack) {
  // Rows with extra arguments check that unknown values come back unchanged and in order, as with
  // 'r1' and 7 after the register.
  for (const auto& row : RADIO_CASES) test::expect_round_trip(row);
}

// Numeric texts are accepted here: "3", "80" and "7" lose their quotes, and a reset time of "1"
// becomes 60000. A lower humidity of 20.9 gives 20, so that field is cut and not rounded. The
// hysteresis of 0.25 is 2.5 tenths and is written as 2.
const WriteCase RADIO_WRITES[] = {
    {"radiomodules",
     R"([{"serial": "s", "name": "n", "type": "3", "notification_list": [], "connection_timeout": 2.5, "id": 1}])",
     "#Z1=7,'s','n',3,[],150000"},
    // Without a setting register the sensor is written with 0; humidity hysteresis rounds ties to even.
    {"radiosensors",
     R"([{"serial": "s", "type": 1.0, "name": "n", "upper_threshold": "", "lower_threshold": 20,
          "hysteresis": 0.25, "upper_humidity_threshold": "80", "lower_humidity_threshold": 20.9,
          "humidity_hysteresis": 2.5, "no_connection_timeout": 0.5, "movement_leakage_trigger_reset_time": "1",
          "rol_connection_lost": [], "rol_temperature_upper_threshold": [], "rol_sensor_humidity_out_thresholds": [],
          "rol_movement_leakage_triggered": [], "related_radiomodule_id": "7", "rol_temperature_lower_threshold": [],
          "id": 2}])",
     "#Z2=8,'s',1,'n',0,2930,2,80,20,2,30000,60000,[],[],[],[],7,0,[],[],0"},
    {"radiosensors433",
     R"([{"name": "n", "unique_id": 5, "type": 1, "rol_triggered": [], "trigger_reset_time": "1", "id": 3}])",
     "#Z3=31,'n',5,1,[],60000,0"},
};

// Keys left out of the sensor row, such as position and the list of lower humidity thresholds,
// must still fill their places as 0 and []. The line is positional, so a skipped default would
// shift whatever follows it.
TEST(RadioObjects, WritingRules) {
  for (const auto& row : RADIO_WRITES) test::expect_written(row);
}

// A radio sensor needs its first 18 arguments, numbers 0 to 17. The first sensor row here stops
// after number 16 and so fails on 17, although number 16 is only a register. Numeric text is fine
// for type, as '2' in the round-trip table shows, but 'radio' and 'door' are not.
const FailureCase RADIO_READ_FAILURES[] = {
    {"", "#Z1=7,'s','n',1,[]", "argument 4 (connection_timeout) is missing"},
    {"", "#Z1=7,'s','n','radio',[],0", "argument 2 (type)"},
    {"", "#Z1=8,'S',1,'n',0,0,0,0,0,0,0,0,[],[],[],[],1,0",
     "argument 17 (rol_temperature_lower_threshold) is missing"},
    {"", "#Z1=8,'S','door','n',0,0,0,0,0,0,0,0,[],[],[],[],1,0,[]", "argument 1 (type)"},
    {"", "#Z1=8,'S',1,'n',0,0,0,0,0,0,0,0,[],[],[],[],1,null,[]", "argument 16 (setting_register)"},
    {"", "#Z1=31,'n',1,1,[]", "argument 4 (trigger_reset_time) is missing"},
    {"", "#Z1=31,'n',1,1,[],'soon'", "argument 4 (trigger_reset_time)"},
    // A sensor's flag bits hold no fraction.
    {"", "#Z1=8,'S',1,'n',0,0,0,0,0,0,0,0,[],[],[],[],1,2.5,[]",
     "argument 16 (setting_register): not a whole number: 2.5"},
    {"", "#Z1=31,'n',1,1,[],0,2.5", "argument 5 (setting_register): not a whole number: 2.5"},
};

// Both radiosensors rows also lack setting_register, which is no error because writing fills in 0;
// the message has to name the key that is really at fault. A fraction in the register fails,
// although a humidity of 20.9 is simply cut.
const FailureCase RADIO_WRITE_FAILURES[] = {
    {"radiomodules", R"([{"serial": "s", "name": "n", "type": 1, "notification_list": [], "id": 1}])",
     "key 'connection_timeout' is missing"},
    {"radiosensors",
     R"([{"serial": "s", "type": 1, "name": "n", "upper_threshold": "", "lower_threshold": "", "hysteresis": 0,
          "upper_humidity_threshold": "high", "lower_humidity_threshold": 0, "humidity_hysteresis": 0,
          "no_connection_timeout": 0, "movement_leakage_trigger_reset_time": 0, "rol_connection_lost": [],
          "rol_temperature_upper_threshold": [], "rol_sensor_humidity_out_thresholds": [],
          "rol_movement_leakage_triggered": [], "related_radiomodule_id": 1, "rol_temperature_lower_threshold": [],
          "id": 1}])",
     "key 'upper_humidity_threshold'"},
    {"radiosensors",
     R"([{"serial": "s", "type": 1, "name": "n", "upper_threshold": "", "lower_threshold": "", "hysteresis": 0,
          "upper_humidity_threshold": 0, "lower_humidity_threshold": 0, "humidity_hysteresis": 0,
          "no_connection_timeout": 0, "movement_leakage_trigger_reset_time": 0, "rol_connection_lost": [],
          "rol_temperature_upper_threshold": [], "rol_sensor_humidity_out_thresholds": [],
          "rol_movement_leakage_triggered": [], "rol_temperature_lower_threshold": [], "id": 1}])",
     "key 'related_radiomodule_id' is missing"},
    {"radiosensors433", R"([{"name": "n", "unique_id": 5, "type": 1, "trigger_reset_time": 1, "id": 1}])",
     "key 'rol_triggered' is missing"},
    {"radiosensors433",
     R"([{"name": "n", "unique_id": 5, "type": 1, "rol_triggered": [], "trigger_reset_time": 1,
          "setting_register": 2.5, "id": 1}])",
     "key 'setting_register': not a whole number"},
};

// Covers both directions with the same kind of row, since a case needs no more than a type key,
// the input and the expected message text.
TEST(RadioObjects, FailuresNameTheArgumentOrKey) {
  // A null register is refused on reading and must not be confused with one that is absent at the
  // end of a radiosensors433 line, which reads as 0.
  for (const auto& row : RADIO_READ_FAILURES) test::expect_read_failure(row);
  for (const auto& row : RADIO_WRITE_FAILURES) test::expect_write_failure(row);
}

}  // namespace
}  // namespace velk::parser
