/*
 * Pins down how stored controller lines of the form #Z<id>=<type>,... for inputs, temperature
 * sensors, extension modules, sensor curves and analog outputs turn into JSON objects and back.
 * Constant tables hold the cases, and three short tests hand their rows to shared helpers, so a
 * new case is normally a new row and no new code. The tables split the work: a line read and
 * written back, JSON written on its own, and bad input in either direction. Reading and writing
 * are covered separately because their rules differ, for instance in which keys may be left out
 * and where numeric texts are taken.
 */
#include <gtest/gtest.h>

#include "core/support/converter_cases.h"
#include "core/support/object_round_trip.h"

namespace velk::parser {
namespace {

using test::FailureCase;
using test::ObjectCase;
using test::WriteCase;

// A row holds the object type key, a stored line, the JSON expected from it and the line expected
// on writing back. The two lines differ where reading fills in defaults or normalises a value:
// '2680' returns as 2680 and 4.0 as 4. The number after the equals sign is the type code and
// belongs to no key. Level timeouts are divided by 1000 (1500 gives 1.5), connection timeouts by
// 60000 (300000 gives 5.0). Arguments beyond the known keys are collected in rest and go back at
// the end of the line in the same order.
const ObjectCase INPUTS_CASES[] = {
    // Sensor type 0 with bit 2 of the register keeps its thresholds in thousandths; the short line takes
    // every default and gains the voltage placeholder after them.
    {"analog_inputs", "#Z1=0,255,'Вход',12000,500,1500,0,4,[2],0",
     R"([{"physical_input_num": -1, "name": "\u0412\u0445\u043e\u0434", "upper_threshold": 12.0, )"
     R"("lower_threshold": 0.5, "active_level_timeout": 1.5, "inactive_level_timeout": 0.0, "setting_register": 4, )"
     R"("notification_list": [2], "sensor_type": 0, "recovery_list": [], "upper_notification_list": [], )"
     R"("impulse_frequency": 1, "calibration": null, "position": 0, "units": 0, "voltage": -1, "id": 1}])",
     "#Z1=0,255,'Вход',12000,500,1500,0,4,[2],0,[],[],1,0,0,0"},
    // The same argument in tenths: register without bit 2, and a sensor type other than 0.
    {"analog_inputs", "#Z2=0,1,'A',12000,0,0,0,0,[],0",
     R"([{"physical_input_num": 1, "name": "A", "upper_threshold": 1200.0, "lower_threshold": 0.0, )"
     R"("active_level_timeout": 0.0, "inactive_level_timeout": 0.0, "setting_register": 0, "notification_list": [], )"
     R"("sensor_type": 0, "recovery_list": [], "upper_notification_list": [], "impulse_frequency": 1, )"
     R"("calibration": null, "position": 0, "units": 0, "voltage": -1, "id": 2}])",
     "#Z2=0,1,'A',12000,0,0,0,0,[],0,[],[],1,0,0,0"},
    {"analog_inputs", "#Z3=0,2,'B',125,5,0,0,4,[],3",
     R"([{"physical_input_num": 2, "name": "B", "upper_threshold": 12.5, "lower_threshold": 0.5, )"
     R"("active_level_timeout": 0.0, "inactive_level_timeout": 0.0, "setting_register": 4, "notification_list": [], )"
     R"("sensor_type": 3, "recovery_list": [], "upper_notification_list": [], "impulse_frequency": 1, )"
     R"("calibration": null, "position": 0, "units": 0, "voltage": -1, "id": 3}])",
     "#Z3=0,2,'B',125,5,0,0,4,[],3,[],[],1,0,0,0"},
    // Seventeen arguments: the last two are kept and written after the units.
    {"analog_inputs", "#Z4=0,3,'In',15,5,100,200,5,[],0,[1],[2],10,7,3,2,'new',9",
     R"([{"physical_input_num": 3, "name": "In", "upper_threshold": 0.015, "lower_threshold": 0.005, )"
     R"("active_level_timeout": 0.1, "inactive_level_timeout": 0.2, "setting_register": 5, "notification_list": [], )"
     R"("sensor_type": 0, "recovery_list": [1], "upper_notification_list": [2], "impulse_frequency": 10, )"
     R"("calibration": 7, "position": 3, "units": 2, "rest": ["new", 9], "voltage": -1, "id": 4}])",
     "#Z4=0,3,'In',15,5,100,200,5,[],0,[1],[2],10,7,3,2,'new',9"},
    {"analog_inputs", "#Z50=0,255,'Уровень',12000,250,500,0,4,[],0",
     R"([{"physical_input_num": -1, "name": "\u0423\u0440\u043e\u0432\u0435\u043d\u044c", )"
     R"("upper_threshold": 12.0, "lower_threshold": 0.25, "active_level_timeout": 0.5, )"
     R"("inactive_level_timeout": 0.0, "setting_register": 4, "notification_list": [], "sensor_type": 0, )"
     R"("recovery_list": [], "upper_notification_list": [], "impulse_frequency": 1, "calibration": null, )"
     R"("position": 0, "units": 0, "voltage": -1, "id": 50}])",
     "#Z50=0,255,'Уровень',12000,250,500,0,4,[],0,[],[],1,0,0,0"},
    // A whole real is a register with bits like any integer: bit 2 gives the thousandfold factor.
    {"analog_inputs", "#Z52=0,1,'R',12000,0,0,0,4.0,[],0",
     R"([{"physical_input_num": 1, "name": "R", "upper_threshold": 12.0, "lower_threshold": 0.0, )"
     R"("active_level_timeout": 0.0, "inactive_level_timeout": 0.0, "setting_register": 4.0, "notification_list": [], )"
     R"("sensor_type": 0, "recovery_list": [], "upper_notification_list": [], "impulse_frequency": 1, )"
     R"("calibration": null, "position": 0, "units": 0, "voltage": -1, "id": 52}])",
     "#Z52=0,1,'R',12000,0,0,0,4,[],0,[],[],1,0,0,0"},

    // 0 is no threshold; 2981 tenths of a kelvin is 25.1 degrees as the double division gives it.
    {"wired_temperature_sensors", "#Z5=1,'28FF01','Котёл',0,2981,15,300000,[1],[2],[3]",
     R"([{"serial": "28FF01", "name": "\u041a\u043e\u0442\u0451\u043b", "upper_threshold": "", )"
     R"("lower_threshold": 25.100000000000023, "hysteresis": 1.5, "no_connection_timeout": 5.0, )"
     R"("rol_connection_lost": [1], "rol_temperature_upper_threshold": [2], "rol_temperature_lower_threshold": [3], )"
     R"("io_extension_id": null, "recovery_list": [], "setting_register": 0, "position": 0, )"
     R"("calibration_shift": 0.0, "id": 5}])",
     "#Z5=1,'28FF01','Котёл',0,2981,15,300000,[1],[2],[3],0,[],0,0,0"},
    // 0 degrees is 2730, not "no threshold"; numeric texts are taken; a shift byte of 250 is -0.6.
    {"wired_temperature_sensors", "#Z6=1,'28AA','T',2730,'2680',5,60000,[],[],[],24,[5],1024,2,250,'x'",
     R"([{"serial": "28AA", "name": "T", "upper_threshold": 0.0, "lower_threshold": -5.0, "hysteresis": 0.5, )"
     R"("no_connection_timeout": 1.0, "rol_connection_lost": [], "rol_temperature_upper_threshold": [], )"
     R"("rol_temperature_lower_threshold": [], "io_extension_id": 24, "recovery_list": [5], )"
     R"("setting_register": 1024, "position": 2, "calibration_shift": -0.6, "rest": ["x"], "id": 6}])",
     "#Z6=1,'28AA','T',2730,2680,5,60000,[],[],[],24,[5],1024,2,250,'x'"},

    // A short line reads the version "unknown" and writes it back as such.
    {"io_extensions", "#Z7=24,'A1B2','Расширитель',[7]",
     R"([{"serial": "A1B2", "name": "\u0420\u0430\u0441\u0448\u0438\u0440\u0438\u0442\u0435\u043b\u044c", )"
     R"("rol_connection_lost": [7], "device_version": "unknown", "bus_address": 0, "type": 0, "related_list": [], )"
     R"("setting_register": 0, "id": 7}])",
     "#Z7=24,'A1B2','Расширитель',[7],'unknown',0,0,[],0"},
    {"io_extensions", "#Z8=24,'C3','E',[],'1.4',2,1,[5],8,'r1','r2'",
     R"([{"serial": "C3", "name": "E", "rol_connection_lost": [], "device_version": "1.4", "bus_address": 2, )"
     R"("type": 1, "related_list": [5], "setting_register": 8, "rest": ["r1", "r2"], "id": 8}])",
     "#Z8=24,'C3','E',[],'1.4',2,1,[5],8,'r1','r2'"},

    // ntc 0 is no curve; the pull-up resistor in ohms reads as kiloohms.
    {"analog_temperature_sensors", "#Z9=27,255,'NTC',1,3030,0,20,120000,[],[],[],0,10000,5",
     R"([{"physical_input_num": -1, "name": "NTC", "type": 1, "upper_threshold": 30.0, "lower_threshold": "", )"
     R"("hysteresis": 2.0, "no_connection_timeout": 2.0, "rol_connection_lost": [], )"
     R"("rol_temperature_upper_threshold": [], "rol_temperature_lower_threshold": [], "ntc": null, )"
     R"("pull_up": 10.0, "calibration_shift": 0.5, "recovery_list": [], "setting_register": 0, "position": 0, )"
     R"("id": 9}])",
     "#Z9=27,255,'NTC',1,3030,0,20,120000,[],[],[],0,10000,5,[],0,0"},
    {"analog_temperature_sensors",
     "#Z10=27,4,'N2',2,2981,2730,'15',60000,[1],[2],[3],'28',4700,'250',[6],1,4,0,'r'",
     R"([{"physical_input_num": 4, "name": "N2", "type": 2, "upper_threshold": 25.100000000000023, )"
     R"("lower_threshold": 0.0, "hysteresis": 1.5, "no_connection_timeout": 1.0, "rol_connection_lost": [1], )"
     R"("rol_temperature_upper_threshold": [2], "rol_temperature_lower_threshold": [3], "ntc": 28, )"
     R"("pull_up": 4.7, "calibration_shift": -0.6, "recovery_list": [6], "setting_register": 1, "position": 4, )"
     R"("rest": [0, "r"], "id": 10}])",
     "#Z10=27,4,'N2',2,2981,2730,15,60000,[1],[2],[3],28,4700,250,[6],1,4,0,'r'"},

    // x joins a low and a high half (65535 twice is 2^32 - 1); temperatures are written in whole degrees.
    {"ntc_temperature_curves", "#Z11=28,[34464,65535],[1,65535],[2980,2987,2680]",
     R"([{"x": [100000, 4294967295], "y": [25.0, 25.69999999999999, -5.0], "id": 11}])",
     "#Z11=28,[34464,65535],[1,65535],[2980,2980,2680]"},
    // Halves pair up to the end of the shorter list.
    {"ntc_temperature_curves", "#Z12=28,[1,2,3],[0,0],[2730],'r'",
     R"([{"x": [1, 2], "y": [0.0], "rest": ["r"], "id": 12}])", "#Z12=28,[1,2],[0,0],[2730],'r'"},
    {"ntc_temperature_curves", "#Z51=28,[34464],[1],[2981]",
     R"([{"x": [100000], "y": [25.100000000000023], "id": 51}])", "#Z51=28,[34464],[1],[2980]"},

    {"analog_outputs", "#Z13=53,'Клапан',0,100,5,1,10,0,2",
     R"([{"name": "\u041a\u043b\u0430\u043f\u0430\u043d", "min_value": 0, "max_value": 100, "step": 5, )"
     R"("unit": 1, "mult": 10, "setting_register": 0, "physical_output": 2, "id": 13}])",
     "#Z13=53,'Клапан',0,100,5,1,10,0,2"},
    {"analog_outputs", "#Z14=53,'O',-10,10,1,2,1,3,255,'r'",
     R"([{"name": "O", "min_value": -10, "max_value": 10, "step": 1, "unit": 2, "mult": 1, "setting_register": 3, )"
     R"("physical_output": 255, "rest": ["r"], "id": 14}])",
     "#Z14=53,'O',-10,10,1,2,1,3,255,'r'"},
};

// Sensor temperatures come from dividing by ten and then subtracting 273: 2981 gives 298.1, and
// 298.1 - 273 leaves 25.100000000000023 as a double. Computing (2981 - 2730) / 10 instead would
// give 25.1 and no longer match the expected JSON. A calibration shift is a signed byte in tenths,
// so 250 is 250 - 256 = -6, or -0.6, while 5 is 0.5. A physical input of 255 reads as -1, but the
// physical output of an analog output stays 255; the two conversions must not be merged.
TEST(InputObjects, ReadAndWriteBack) {
  // A fatal gtest assertion inside a helper leaves only that helper, so by default the loop still
  // goes on to the remaining rows. The loop adds no row number of its own; the ids in the table
  // are distinct (50, 51 and 52 sit among the low ones), which lets a row be found by its id.
  for (const auto& row : INPUTS_CASES) test::expect_round_trip(row);
}

// These rows have no line to read, only JSON and the line it must become, so they can hold values
// that reading does not produce, such as numbers given as text, null thresholds and absent
// optional keys. The threshold factor needs both sensor type 0 and bit 2 of the register: register
// 5 is 4 + 1, so 12.0 becomes 12000, while type 2 with register 4 uses ten and gives 120. With
// that factor 0.25 is 2.5 tenths and is written as 2. The voltage of 3.3 leaves no trace in the
// line.
const WriteCase INPUTS_WRITES[] = {
    // Thresholds: no value gives 0; the factor comes from the type and register as written (texts coerced).
    {"analog_inputs",
     R"([{"physical_input_num": -1, "name": "a", "upper_threshold": 12.0, "lower_threshold": null,
          "active_level_timeout": 0.0005, "inactive_level_timeout": "2", "setting_register": 5,
          "notification_list": [], "sensor_type": 0, "id": 1}])",
     "#Z1=0,255,'a',12000,0,0,2000,5,[],0,[],[],1,0,0,0"},
    {"analog_inputs",
     R"([{"physical_input_num": 1, "name": "a", "upper_threshold": 12.0, "lower_threshold": "",
          "active_level_timeout": 1, "inactive_level_timeout": 1, "setting_register": "4", "notification_list": [],
          "sensor_type": "0", "impulse_frequency": "3", "calibration": 0, "voltage": 3.3, "id": 2}])",
     "#Z2=0,1,'a',12000,0,1000,1000,4,[],0,[],[],3,0,0,0"},
    {"analog_inputs",
     R"([{"physical_input_num": 1, "name": "a", "upper_threshold": 12.0, "lower_threshold": 0.25,
          "active_level_timeout": 1, "inactive_level_timeout": 1, "setting_register": 4, "notification_list": [],
          "sensor_type": 2, "calibration": "9", "position": 5, "id": 3}])",
     "#Z3=0,1,'a',120,2,1000,1000,4,[],2,[],[],1,9,5,0"},

    {"analog_inputs",
     R"([{"physical_input_num": -1, "name": "Уровень", "upper_threshold": 12.0, "lower_threshold": "",
          "active_level_timeout": 0.5, "inactive_level_timeout": 0, "setting_register": 5,
          "notification_list": [], "sensor_type": 0, "voltage": 3.3, "id": 50}])",
     "#Z50=0,255,'Уровень',12000,0,500,0,5,[],0,[],[],1,0,0,0"},

    {"wired_temperature_sensors",
     R"([{"serial": "s", "name": "n", "upper_threshold": 25.1, "lower_threshold": 0, "hysteresis": 0.25,
          "no_connection_timeout": 2.5, "rol_connection_lost": [], "rol_temperature_upper_threshold": [],
          "rol_temperature_lower_threshold": [], "io_extension_id": null, "id": 1}])",
     "#Z1=1,'s','n',2981,2730,2,150000,[],[],[],0,[],0,0,0"},
    {"wired_temperature_sensors",
     R"([{"serial": "s", "name": "n", "upper_threshold": null, "lower_threshold": "", "hysteresis": 1,
          "no_connection_timeout": 1, "rol_connection_lost": [], "rol_temperature_upper_threshold": [],
          "rol_temperature_lower_threshold": [], "io_extension_id": "24", "calibration_shift": 0.5, "id": 2}])",
     "#Z2=1,'s','n',0,0,10,60000,[],[],[],24,[],0,0,5"},

    // A document that never had a version writes the empty text.
    {"io_extensions", R"([{"serial": "s", "name": "n", "rol_connection_lost": [], "id": 1}])",
     "#Z1=24,'s','n',[],'',0,0,[],0"},

    {"analog_temperature_sensors",
     R"([{"physical_input_num": 3, "name": "n", "type": 1, "upper_threshold": "", "lower_threshold": -10,
          "hysteresis": 0.5, "no_connection_timeout": 1, "rol_connection_lost": [], "rol_temperature_upper_threshold": [],
          "rol_temperature_lower_threshold": [], "ntc": null, "pull_up": 4.7, "calibration_shift": -12.8, "id": 1}])",
     "#Z1=27,3,'n',1,0,2630,5,60000,[],[],[],0,4700,128,[],0,0"},
    {"analog_temperature_sensors",
     R"([{"physical_input_num": -1, "name": "n", "type": 1, "upper_threshold": "", "lower_threshold": "",
          "hysteresis": 0, "no_connection_timeout": 0, "rol_connection_lost": [], "rol_temperature_upper_threshold": [],
          "rol_temperature_lower_threshold": [], "ntc": 0, "pull_up": "10", "calibration_shift": 0, "id": 2}])",
     "#Z2=27,255,'n',1,0,0,0,0,[],[],[],0,10000,0,[],0,0"},

    // Resistances are cut to whole numbers and split as 32-bit two's complement; temperatures keep tenths.
    {"ntc_temperature_curves", R"([{"x": [100000, -1, 1.9, "70000"], "y": [25.7, -5.5, 0, "20"], "id": 1}])",
     "#Z1=28,[34464,65535,1,4464],[1,65535,0,1],[2980,2680,2730,2930]"},
    {"ntc_temperature_curves", R"([{"x": [], "y": [], "id": 2}])", "#Z2=28,[],[],[]"},
    {"ntc_temperature_curves", R"([{"x": [-1], "y": [25.1], "id": 51}])", "#Z51=28,[65535],[65535],[2980]"},

    // Limits and step round to whole numbers with ties to even; the output channel is written as it is.
    {"analog_outputs",
     R"([{"name": "o", "min_value": 2.5, "max_value": 3.5, "step": "0.5", "unit": 1.9, "mult": "2",
          "setting_register": true, "physical_output": -1, "id": 1}])",
     "#Z1=53,'o',2,4,0,1,2,1,-1"},
};

TEST(InputObjects, WritingRules) {
  // Curve values split into value modulo 65536 and the rest: 70000 is 1 * 65536 + 4464, giving
  // 4464 in the first list and 1 in the second. Since -1 gives 65535 in both lists, it reads back
  // as 4294967295 and not as -1. In the analog output row 2.5 becomes 2 and 3.5 becomes 4, yet
  // unit is cut, so 1.9 gives 1.
  for (const auto& row : INPUTS_WRITES) test::expect_written(row);
}

// Argument numbers in the messages start at 0 after the type code, so in the first row the 1 is
// argument 0 and the missing sensor type is argument 8. A missing argument is an error up to the
// last required one; later ones take defaults, as the short lines in the round-trip table show.
// Whether a text can stand for a number depends on the field: an analog input refuses '12' as a
// threshold and '1' as a timeout, and curve lists refuse '25', while a wired sensor takes '2680'
// and refuses only a text such as 'warm'.
const FailureCase INPUTS_READ_FAILURES[] = {
    {"", "#Z1=0,1,'a',0,0,0,0,0,[]", "argument 8 (sensor_type) is missing"},
    {"", "#Z1=0,1,'a','12',0,0,0,0,[],0", "argument 2 (upper_threshold)"},
    {"", "#Z1=0,1,'a',0,0,0,0,null,[],0", "argument 6 (setting_register)"},
    {"", "#Z1=0,1,'a',0,0,'1',0,0,[],0", "argument 4 (active_level_timeout)"},
    {"", "#Z1=1,'s','n',0,0,0,0,[],[]", "argument 8 (rol_temperature_lower_threshold) is missing"},
    {"", "#Z1=1,'s','n','warm',0,0,0,[],[],[]", "argument 2 (upper_threshold)"},
    {"", "#Z1=24,'s','n'", "argument 2 (rol_connection_lost) is missing"},
    {"", "#Z1=27,1,'n',1,0,0,0,0,[],[],[],0,10000", "argument 12 (calibration_shift) is missing"},
    {"", "#Z1=27,1,'n',1,0,0,0,0,[],[],[],'x',10000,0", "argument 10 (ntc)"},
    {"", "#Z1=28,[1],[2]", "argument 2 (y) is missing"},
    {"", "#Z1=28,['1'],[0],[]", "argument 0 (x)"},
    {"", "#Z1=28,5,[0],[]", "argument 0 (x)"},
    {"", "#Z1=28,[1],[0],['25']", "argument 2 (y)"},
    {"", "#Z1=53,'o',0,1,1,0,0,0", "argument 7 (physical_output) is missing"},
    // Setting registers are bits: a fraction belongs to none of them, whether or not the register scales
    // the thresholds.
    {"", "#Z7=0,1,'a',0,0,0,0,4.5,[],0",
     "analog_inputs object 7: argument 6 (setting_register): not a whole number: 4.5"},
    {"", "#Z1=0,1,'a',0,0,0,0,4.5,[],3", "argument 6 (setting_register): not a whole number: 4.5"},
    {"", "#Z1=1,'s','n',0,0,0,0,[],[],[],0,[],1024.5", "argument 11 (setting_register): not a whole number"},
    {"", "#Z1=24,'s','n',[],'1.4',0,0,[],8.5", "argument 7 (setting_register): not a whole number"},
    {"", "#Z1=27,1,'n',1,0,0,0,0,[],[],[],0,10000,0,[],1.5",
     "argument 14 (setting_register): not a whole number"},
    {"", "#Z1=53,'o',0,1,1,0,0,3.5,2", "argument 6 (setting_register): not a whole number"},
};

// The first column names the object type, since this JSON has no type code to choose it by. An
// absent key is fatal only where writing has no default, and that differs by type:
// analog_temperature_sensors insists on calibration_shift, while a wired sensor without it is
// written with 0. An analog input cannot do without sensor_type, from which the threshold factor
// is chosen. Empty text and null count as no threshold, but a word such as "high" is refused.
// Curve entries take "70000" as a number, yet not "many", and a bare 5 is no list.
const FailureCase INPUTS_WRITE_FAILURES[] = {
    {"analog_inputs",
     R"([{"physical_input_num": 1, "name": "a", "upper_threshold": 1, "lower_threshold": 1, "active_level_timeout": 1,
          "inactive_level_timeout": 1, "setting_register": 0, "notification_list": [], "id": 1}])",
     "key 'sensor_type' is missing"},
    {"analog_inputs",
     R"([{"physical_input_num": 1, "name": "a", "upper_threshold": "high", "lower_threshold": 1,
          "active_level_timeout": 1, "inactive_level_timeout": 1, "setting_register": 0, "notification_list": [],
          "sensor_type": 0, "id": 1}])",
     "key 'upper_threshold'"},
    {"wired_temperature_sensors",
     R"([{"serial": "s", "name": "n", "upper_threshold": 0, "lower_threshold": 0, "hysteresis": 1,
          "no_connection_timeout": 1, "rol_connection_lost": [], "rol_temperature_upper_threshold": [], "id": 1}])",
     "key 'rol_temperature_lower_threshold' is missing"},
    {"analog_temperature_sensors",
     R"([{"physical_input_num": 1, "name": "n", "type": 1, "upper_threshold": "", "lower_threshold": "",
          "hysteresis": 0, "no_connection_timeout": 0, "rol_connection_lost": [], "rol_temperature_upper_threshold": [],
          "rol_temperature_lower_threshold": [], "ntc": 0, "pull_up": 10, "id": 1}])",
     "key 'calibration_shift' is missing"},
    {"ntc_temperature_curves", R"([{"x": [1], "id": 1}])", "key 'y' is missing"},
    {"ntc_temperature_curves", R"([{"x": ["many"], "y": [1], "id": 1}])", "key 'x'"},
    {"ntc_temperature_curves", R"([{"x": 5, "y": [], "id": 1}])", "key 'x'"},
    // Scaled to tenths of a kelvin, this temperature no longer fits a 64-bit argument.
    {"ntc_temperature_curves", R"([{"x": [1], "y": [2222222222222222225.0], "id": 1}])",
     "key 'y': temperature out of range"},
    {"analog_outputs",
     R"([{"name": "o", "min_value": "low", "max_value": 1, "step": 1, "unit": 1, "mult": 1, "setting_register": 0,
          "physical_output": 1, "id": 1}])",
     "key 'min_value'"},
    // Reading refuses a register with a fraction, so writing cannot pass one on.
    {"wired_temperature_sensors",
     R"([{"serial": "s", "name": "n", "upper_threshold": 0, "lower_threshold": 0, "hysteresis": 1,
          "no_connection_timeout": 1, "rol_connection_lost": [], "rol_temperature_upper_threshold": [],
          "rol_temperature_lower_threshold": [], "setting_register": 1024.5, "id": 1}])",
     "key 'setting_register': not a whole number"},
    {"io_extensions",
     R"([{"serial": "s", "name": "n", "rol_connection_lost": [], "setting_register": 8.5, "id": 1}])",
     "key 'setting_register': not a whole number"},
    {"analog_temperature_sensors",
     R"([{"physical_input_num": 1, "name": "n", "type": 1, "upper_threshold": "", "lower_threshold": "",
          "hysteresis": 0, "no_connection_timeout": 0, "rol_connection_lost": [], "rol_temperature_upper_threshold": [],
          "rol_temperature_lower_threshold": [], "ntc": 0, "pull_up": 10, "calibration_shift": 0,
          "setting_register": 1.5, "id": 1}])",
     "key 'setting_register': not a whole number"},
};

// Reading errors are tied to an argument number together with its key name, writing errors to the
// key alone, because a JSON object has no positions. Changing the order of a type's keys therefore
// shifts the numbers expected in the read table even where the names stay the same.
TEST(InputObjects, FailuresNameTheArgumentOrKey) {
  // The register rows mark a boundary with the round-trip table: 4.0 is taken because it is whole,
  // 4.5 is refused, and null is refused as well and not read as 0. The rows with a fraction cover
  // five object types, so the check has to hold for each of those registers.
  for (const auto& row : INPUTS_READ_FAILURES) test::expect_read_failure(row);
  // In the range row, 2222222222222222225 still fits a signed 64-bit integer, whose limit is about
  // 9.22e18. Adding 273 and multiplying by ten brings it to about 2.2e19, which does not. The
  // range check therefore has to look at the scaled value, before it is converted to an integer,
  // and not at the temperature as given.
  for (const auto& row : INPUTS_WRITE_FAILURES) test::expect_write_failure(row);
}

}  // namespace
}  // namespace velk::parser
