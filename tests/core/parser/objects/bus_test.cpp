/*
 * Checks the conversion of level sensors, calibration tables and Modbus objects between `#Z` lines
 * and JSON. Round-trip rows go from line to JSON and back, write rows cover JSON that needs
 * defaults, scaling or rounding, and two failure tables hold the errors expected from reading and
 * from writing. The calibration table has the most involved mapping, as one list of points in JSON
 * is spread over three parallel lists in the line. The tables are constant and the tests share no
 * changing state.
 */
#include <gtest/gtest.h>

#include "core/support/converter_cases.h"
#include "core/support/object_round_trip.h"

namespace velk::parser {
namespace {

using test::FailureCase;
using test::ObjectCase;
using test::WriteCase;

// A threshold is stored times 100 and a sensor's no-connection timeout times 60000, so 1250 reads
// as 12.5 and 300000 as 5.0. Argument order differs between sensor kinds: digital_duts put name
// before type and the connection-lost list before the timeout, while radio_duts do the reverse in
// both cases. A calibration line holds low halves, values and high halves, and voltage is high ×
// 65536 + low: 4464 with 1 gives 70000. In table 35 the low list has ended, so the second point is
// 1 × 65536 + 0 = 65536.
const ObjectCase BUS_CASES[] = {
    {"analog_duts", "#Z31=35,255,'Бак',1,0,1250,300000,[1],16",
     R"([{"physical_input": -1, "name": "\u0411\u0430\u043a", "signal_normalization": 1, "setting_register": 0, )"
     R"("lower_threshold": 12.5, "no_connection_timeout": 5.0, "rol_connection_lost": [1], "calibration": 16, )"
     R"("egts": 0, "id": 31}])",
     "#Z31=35,255,'Бак',1,0,1250,300000,[1],16,0"},
    {"analog_duts", "#Z32=35,2,'A',0,3,5,60000,[],17,1,'r'",
     R"([{"physical_input": 2, "name": "A", "signal_normalization": 0, "setting_register": 3, )"
     R"("lower_threshold": 0.05, "no_connection_timeout": 1.0, "rol_connection_lost": [], "calibration": 17, )"
     R"("egts": 1, "rest": ["r"], "id": 32}])",
     "#Z32=35,2,'A',0,3,5,60000,[],17,1,'r'"},

    // Without the third list every high half is 0; the writer always writes all three lists.
    {"calibration_tables", "#Z33=36,[1000,2000],[0,50]",
     R"([{"table": [{"value": 0, "voltage": 1000}, {"value": 50, "voltage": 2000}], "id": 33}])",
     "#Z33=36,[1000,2000],[0,50],[0,0]"},
    // Lists of different lengths are walked to the end of the longest; an ended list gives 0.
    {"calibration_tables", "#Z34=36,[1,2,3],[10,20],[]",
     R"([{"table": [{"value": 10, "voltage": 1}, {"value": 20, "voltage": 2}, {"value": 0, "voltage": 3}], )"
     R"("id": 34}])",
     "#Z34=36,[1,2,3],[10,20,0],[0,0,0]"},
    {"calibration_tables", "#Z35=36,[1],[10,20.5],[0,1],'r'",
     R"([{"table": [{"value": 10, "voltage": 1}, {"value": 20.5, "voltage": 65536}], "rest": ["r"], "id": 35}])",
     "#Z35=36,[1,0],[10,20.5],[0,1],'r'"},
    {"calibration_tables", "#Z36=36,[4464,65535],[7,8],[1,65535]",
     R"([{"table": [{"value": 7, "voltage": 70000}, {"value": 8, "voltage": 4294967295}], "id": 36}])",
     "#Z36=36,[4464,65535],[7,8],[1,65535]"},
    {"calibration_tables", "#Z52=36,[4464,10],[5,6]",
     R"([{"table": [{"value": 5, "voltage": 4464}, {"value": 6, "voltage": 10}], "id": 52}])",
     "#Z52=36,[4464,10],[5,6],[0,0]"},

    {"digital_duts", "#Z37=37,'D1','Бак 2',3,0,[1],120000,16",
     R"([{"serial": "D1", "name": "\u0411\u0430\u043a 2", "type": 3, "setting_register": 0, )"
     R"("rol_connection_lost": [1], "no_connection_timeout": 2.0, "calibration": 16, "egts": 0, "id": 37}])",
     "#Z37=37,'D1','Бак 2',3,0,[1],120000,16,0"},
    {"digital_duts", "#Z38=37,'D2','N',1,2,[],30000,0,1,'r',null",
     R"([{"serial": "D2", "name": "N", "type": 1, "setting_register": 2, "rol_connection_lost": [], )"
     R"("no_connection_timeout": 0.5, "calibration": 0, "egts": 1, "rest": ["r", null], "id": 38}])",
     "#Z38=37,'D2','N',1,2,[],30000,0,1,'r',null"},

    // Eight arguments: the last three keys take their defaults.
    {"radio_duts", "#Z39=38,'R1',2,'Радио',0,600000,[],21,16",
     R"([{"serial": "R1", "type": 2, "name": "\u0420\u0430\u0434\u0438\u043e", "setting_register": 0, )"
     R"("no_connection_timeout": 10.0, "rol_connection_lost": [], "related_radiomodule_id": 21, "calibration": 16, )"
     R"("egts": 0, "common_with": [], "config": 0, "id": 39}])",
     "#Z39=38,'R1',2,'Радио',0,600000,[],21,16,0,[],0"},
    {"radio_duts", "#Z40=38,'R2',1,'N',4,60000,[1],22,0,1,[39],5,'r'",
     R"([{"serial": "R2", "type": 1, "name": "N", "setting_register": 4, "no_connection_timeout": 1.0, )"
     R"("rol_connection_lost": [1], "related_radiomodule_id": 22, "calibration": 0, "egts": 1, "common_with": [39], )"
     R"("config": 5, "rest": ["r"], "id": 40}])",
     "#Z40=38,'R2',1,'N',4,60000,[1],22,0,1,[39],5,'r'"},
    {"radio_duts", "#Z54=38,'RD',1,'d',0,0,[],53,52",
     R"([{"serial": "RD", "type": 1, "name": "d", "setting_register": 0, "no_connection_timeout": 0.0, )"
     R"("rol_connection_lost": [], "related_radiomodule_id": 53, "calibration": 52, "egts": 0, )"
     R"("common_with": [], "config": 0, "id": 54}])",
     "#Z54=38,'RD',1,'d',0,0,[],53,52,0,[],0"},

    // Nothing is scaled: period and disconnect time stay in the text's units.
    {"modbus_devices", "#Z41=51,1,'Счётчик',1000,5000,[1],[2],0,[42,43]",
     R"([{"address": 1, "name": "\u0421\u0447\u0451\u0442\u0447\u0438\u043a", "period": 1000, )"
     R"("time_for_disconnect": 5000, "rol_connection_lost": [1], "rol_reconnection": [2], "setting_register": 0, )"
     R"("signals": [42, 43], "id": 41}])",
     "#Z41=51,1,'Счётчик',1000,5000,[1],[2],0,[42,43]"},
    {"modbus_devices", "#Z44=51,'7',' m ',2.5,'x',[],[],1,[],'r'",
     R"([{"address": "7", "name": " m ", "period": 2.5, "time_for_disconnect": "x", "rol_connection_lost": [], )"
     R"("rol_reconnection": [], "setting_register": 1, "signals": [], "rest": ["r"], "id": 44}])",
     "#Z44=51,'7',' m ',2.5,'x',[],[],1,[],'r'"},
    {"modbus_signals", "#Z42=52,'Напряжение',3,16,0,2,2,1,0,1",
     R"([{"name": "\u041d\u0430\u043f\u0440\u044f\u0436\u0435\u043d\u0438\u0435", "address": 3, "buffer_length": 16, )"
     R"("buffer_offset": 0, "var_count": 2, "var_length": 2, "var_period_repeat": 1, "setting_register": 0, )"
     R"("type": 1, "id": 42}])",
     "#Z42=52,'Напряжение',3,16,0,2,2,1,0,1"},
    {"modbus_signals", "#Z43=52,'S',4,8,2,1,4,0,3,2,'r1',[5]",
     R"([{"name": "S", "address": 4, "buffer_length": 8, "buffer_offset": 2, "var_count": 1, "var_length": 4, )"
     R"("var_period_repeat": 0, "setting_register": 3, "type": 2, "rest": ["r1", [5]], "id": 43}])",
     "#Z43=52,'S',4,8,2,1,4,0,3,2,'r1',[5]"},
};

// Lines come back longer when an optional tail was left out, such as egts or the third calibration
// list. Modbus objects have no such tail: their arguments return as they were read, including the
// text '7' as an address and the spaces around ' m '.
TEST(BusObjects, ReadAndWriteBack) {
  for (const auto& row : BUS_CASES) test::expect_round_trip(row);
}

// Several objects in one JSON list are joined by a carriage return and line feed, with none after
// the last. A timeout may be a numeric text: "1" gives 60000. In the first calibration row 70000
// splits into 4464 and 1, 2.5 rounds to 2, 3.5 rounds to 4, and -1 fills both halves with 65535.
// Point values are passed through untouched, even a text or null, and the "position" key leaves no
// trace in the line. An empty table still writes its three lists.
const WriteCase BUS_WRITES[] = {
    // 12.345 × 100 and 0.125 × 100 are ties in double precision and go to the even neighbour.
    {"analog_duts",
     R"([{"physical_input": -1, "name": "n", "signal_normalization": 0, "setting_register": 0,
          "lower_threshold": 12.345, "no_connection_timeout": 2.5, "rol_connection_lost": [], "calibration": 0,
          "id": 1},
         {"physical_input": 1, "name": "n", "signal_normalization": 0, "setting_register": 0,
          "lower_threshold": 0.125, "no_connection_timeout": "1", "rol_connection_lost": [], "calibration": 0,
          "egts": 2, "id": 2}])",
     "#Z1=35,255,'n',0,0,1234,150000,[],0,0\r\n#Z2=35,1,'n',0,0,12,60000,[],0,2"},
    // Voltages split into 32-bit halves; reals round with ties to even; negatives are two's complement.
    {"calibration_tables",
     R"([{"table": [{"value": 1, "voltage": 70000}, {"value": "a", "voltage": 2.5}, {"value": null, "voltage": 3.5},
                    {"value": 4, "voltage": -1}], "position": 3, "id": 1}])",
     "#Z1=36,[4464,2,4,65535],[1,'a',null,4],[1,0,0,65535]"},
    {"calibration_tables", R"([{"table": [], "id": 2}])", "#Z2=36,[],[],[]"},
    {"calibration_tables", R"([{"table": [{"value": 5, "voltage": 70000}], "id": 52}])",
     "#Z52=36,[4464],[5],[1]"},
    {"digital_duts",
     R"([{"serial": "s", "name": "n", "type": 1, "setting_register": 0, "rol_connection_lost": [],
          "no_connection_timeout": 0.25, "calibration": 3, "id": 1}])",
     "#Z1=37,'s','n',1,0,[],15000,3,0"},
    {"radio_duts",
     R"([{"serial": "s", "type": 1, "name": "n", "setting_register": 0, "no_connection_timeout": 1,
          "rol_connection_lost": [], "related_radiomodule_id": 7, "calibration": 3, "id": 1}])",
     "#Z1=38,'s',1,'n',0,60000,[],7,3,0,[],0"},
    {"radio_duts",
     R"([{"serial": "RD", "type": 1, "name": "d", "setting_register": 0, "no_connection_timeout": 0.0,
          "rol_connection_lost": [], "related_radiomodule_id": 53, "calibration": 52, "id": 54}])",
     "#Z54=38,'RD',1,'d',0,0,[],53,52,0,[],0"},
};

// The rows without egts, common_with or config show that the writer supplies these itself: 0, an
// empty list and 0. They have to appear, since an argument is known by its position alone.
TEST(BusObjects, WritingRules) {
  for (const auto& row : BUS_WRITES) test::expect_written(row);
}

// A bad half is reported as argument 0 (table) even when it stands in the third list, as [0.5]
// does here, because the lists are decoded together into one table. Only a missing second list is
// named as argument 1. The third list may be absent, but an explicit null in its place is refused.
// The sensor kinds require everything up to calibration; egts after it is optional, so these short
// lines stop one argument before calibration. Modbus kinds require their last known argument too.
const FailureCase BUS_READ_FAILURES[] = {
    {"", "#Z1=35,1,'n',0,0,0,0,[]", "argument 7 (calibration) is missing"},
    {"", "#Z1=35,1,'n',0,0,'low',0,[],0", "argument 4 (lower_threshold)"},
    {"", "#Z1=35,1,'n',0,0,0,null,[],0", "argument 5 (no_connection_timeout)"},
    {"", "#Z1=36,[1]", "argument 1 (table) is missing"},
    {"", "#Z1=36,['a'],[1]", "argument 0 (table): not a 16-bit half"},
    {"", "#Z1=36,[1],[1],[0.5]", "argument 0 (table): not a 16-bit half"},
    {"", "#Z1=36,5,[1]", "argument 0 (table): not a list"},
    {"", "#Z1=36,[1],[1],null", "argument 0 (table): not a list"},
    {"", "#Z1=37,'s','n',1,0,[],0", "argument 6 (calibration) is missing"},
    {"", "#Z1=38,'s',1,'n',0,0,[],1", "argument 7 (calibration) is missing"},
    {"", "#Z1=51,1,'n',1,1,[],[],0", "argument 7 (signals) is missing"},
    {"", "#Z1=52,'n',1,1,1,1,1,1,0", "argument 8 (type) is missing"},
    // Every kind keeps its setting register as it stands, but no bit holds a fraction.
    {"", "#Z1=35,1,'n',0,4.5,0,0,[],0", "argument 3 (setting_register): not a whole number: 4.5"},
    {"", "#Z1=37,'s','n',1,4.5,[],0,0", "argument 3 (setting_register): not a whole number: 4.5"},
    {"", "#Z1=38,'s',1,'n',4.5,0,[],1,0", "argument 3 (setting_register): not a whole number: 4.5"},
    {"", "#Z1=51,1,'n',1,1,[],[],4.5,[]", "argument 6 (setting_register): not a whole number: 4.5"},
    {"", "#Z1=52,'n',1,1,1,1,1,1,4.5,0", "argument 7 (setting_register): not a whole number: 4.5"},
};

// A calibration point must be a map with both 'value' and 'voltage'. The voltage has to be a real
// number, because it is split into halves: the text "5" is refused here, though a timeout given as
// text is accepted. A value has to be present but may be of another type. The row for object 2
// expects the full message, with kind and id ahead of the key. A setting register of 4.5 is
// refused on writing just as it is on reading.
const FailureCase BUS_WRITE_FAILURES[] = {
    {"analog_duts",
     R"([{"physical_input": 1, "name": "n", "signal_normalization": 0, "setting_register": 0,
          "lower_threshold": "low", "no_connection_timeout": 1, "rol_connection_lost": [], "calibration": 0, "id": 1}])",
     "key 'lower_threshold'"},
    {"calibration_tables", R"([{"id": 1}])", "key 'table' is missing"},
    {"calibration_tables", R"([{"table": {"value": 1, "voltage": 2}, "id": 1}])", "key 'table': not a list"},
    {"calibration_tables", R"([{"table": [{"value": 1}], "id": 1}])", "without 'voltage'"},
    {"calibration_tables", R"([{"table": [{"value": 1}], "id": 2}])",
     "calibration_tables object 2: key 'table': calibration point without 'voltage'"},
    {"calibration_tables", R"([{"table": [{"voltage": 1}], "id": 1}])", "without 'value'"},
    {"calibration_tables", R"([{"table": [{"value": 1, "voltage": "5"}], "id": 1}])",
     "calibration voltage is not a number"},
    {"calibration_tables", R"([{"table": [[1, 2]], "id": 1}])", "calibration point is not a map"},
    {"modbus_devices",
     R"([{"address": 1, "name": "n", "period": 1, "time_for_disconnect": 1, "rol_connection_lost": [],
          "rol_reconnection": [], "setting_register": 0, "id": 1}])",
     "key 'signals' is missing"},
    {"modbus_signals",
     R"([{"name": "n", "address": 1, "buffer_length": 1, "buffer_offset": 0, "var_count": 1, "var_length": 1,
          "var_period_repeat": 1, "setting_register": 0, "id": 1}])",
     "key 'type' is missing"},
    {"analog_duts",
     R"([{"physical_input": 1, "name": "n", "signal_normalization": 0, "setting_register": 4.5,
          "lower_threshold": 0, "no_connection_timeout": 1, "rol_connection_lost": [], "calibration": 0, "id": 1}])",
     "key 'setting_register': not a whole number"},
    {"modbus_signals",
     R"([{"name": "n", "address": 1, "buffer_length": 1, "buffer_offset": 0, "var_count": 1, "var_length": 1,
          "var_period_repeat": 1, "setting_register": 4.5, "type": 0, "id": 1}])",
     "key 'setting_register': not a whole number"},
};

// Reading errors point at an argument number together with its key, since a line has no key names
// of its own; writing errors name the JSON key alone.
TEST(BusObjects, FailuresNameTheArgumentOrKey) {
  for (const auto& row : BUS_READ_FAILURES) test::expect_read_failure(row);
  for (const auto& row : BUS_WRITE_FAILURES) test::expect_write_failure(row);
}

}  // namespace
}  // namespace velk::parser
