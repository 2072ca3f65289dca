/*
 * Pins how the parser reads and writes the web interface objects, lines of the form #Z<id>=<type
 * code>,<arguments>. The tests are table driven: a row holds a line, the page JSON of the object,
 * or both, and shared helpers run the conversion and compare. Round trips come first, then rules
 * that only one direction shows, then the failures of reading and of writing with the message
 * expected. The tables share no state, so rows can be added in any order, but the line a row
 * expects must have the defaults that writing fills in.
 */
#include <gtest/gtest.h>

#include "core/support/converter_cases.h"
#include "core/support/object_round_trip.h"

namespace velk::parser {
namespace {

using test::FailureCase;
using test::KeyReadCase;
using test::ObjectCase;
using test::read_objects;
using test::write_objects;
using test::WriteCase;

// A row is the group key, the line read, the page JSON it gives and the line written back. The two
// lines differ where an argument was left out or is stored in another form. #Z7=33,301991686 has
// no temperature or register, so both read as 0 and are written as 2730 and 0. The packed number
// holds four bytes, lowest first: 6 + 7*256 + 0*65536 + 18*16777216 = 301991686, so sm 6, sh 7, em
// 0, eh 18. An icon keeps its low byte: 260 reads as 4 and -1 as 255. Arguments past the known
// ones are kept under "rest".
const ObjectCase WEB_CASES[] = {
    {"web_elements", "#Z1=10,'Свет',1,'Вкл','Выкл',0,0,0",
     R"([{"name": "\u0421\u0432\u0435\u0442", "type": 1, "label1": "\u0412\u043a\u043b", )"
     R"("label2": "\u0412\u044b\u043a\u043b", "setting_register": 0, "id_active": 0, "id_passive": null, )"
     R"("position": 0, "id": 1}])",
     "#Z1=10,'Свет',1,'Вкл','Выкл',0,0,0,0"},
    {"web_elements", "#Z2=10,'n',0,'a','b',1,255,3,4,'x',null",
     R"([{"name": "n", "type": 0, "label1": "a", "label2": "b", "setting_register": 1, "id_active": -1, )"
     R"("id_passive": 3, "position": 4, "rest": ["x", null], "id": 2}])",
     "#Z2=10,'n',0,'a','b',1,255,3,4,'x',null"},
    {"web_elements", "#Z70=10,'Ворота',0,'Открыты','Закрыты',3,255,0",
     R"([{"name": "\u0412\u043e\u0440\u043e\u0442\u0430", "type": 0, )"
     R"("label1": "\u041e\u0442\u043a\u0440\u044b\u0442\u044b", )"
     R"("label2": "\u0417\u0430\u043a\u0440\u044b\u0442\u044b", "setting_register": 3, "id_active": -1, )"
     R"("id_passive": null, "position": 0, "id": 70}])",
     "#Z70=10,'Ворота',0,'Открыты','Закрыты',3,255,0,0"},
    {"day_timetables",
     "#Z3=21,200,200,200,200,200,200,210,220,220,220,220,220,220,220,220,220,220,220,220,220,220,210,200,200",
     R"([{"temp24": [200, 200, 200, 200, 200, 200, 210, 220, 220, 220, 220, 220, 220, 220, 220, 220, 220, 220, )"
     R"(220, 220, 220, 210, 200, 200], "id": 3}])",
     "#Z3=21,200,200,200,200,200,200,210,220,220,220,220,220,220,220,220,220,220,220,220,220,220,210,200,"
     "200"},
    {"day_timetables", "#Z4=21", R"([{"temp24": [], "id": 4}])", "#Z4=21"},
    {"week_timetables", "#Z5=22,3,3,3,3,3,4,'x'", R"([{"temp7": [3, 3, 3, 3, 3, 4, "x"], "id": 5}])",
     "#Z5=22,3,3,3,3,3,4,'x'"},
    {"week_timetables", "#Z6=22", R"([{"temp7": [], "id": 6}])", "#Z6=22"},
    {"time_intervals", "#Z7=33,301991686",
     R"([{"sm": 6, "sh": 7, "em": 0, "eh": 18, "temperature": 0, "action_register": 0, "id": 7}])",
     "#Z7=33,301991686,2730,0"},
    {"time_intervals", "#Z8=33",
     R"([{"sm": 0, "sh": 0, "em": 0, "eh": 0, "temperature": 0, "action_register": 0, "id": 8}])",
     "#Z8=33,0,2730,0"},
    {"time_intervals", "#Z9=33,-1,2950,3,'x'",
     R"([{"sm": 255, "sh": 255, "em": 255, "eh": 255, "temperature": 2950, "action_register": 3, "rest": ["x"], )"
     R"("id": 9}])",
     "#Z9=33,4294967295,2950,3,'x'"},
    {"time_intervals", "#Z71=33,319751981,2900",
     R"([{"sm": 45, "sh": 7, "em": 15, "eh": 19, "temperature": 2900, "action_register": 0, "id": 71}])",
     "#Z71=33,319751981,2900,0"},
    {"interval_timetables", "#Z10=34",
     R"([{"time_intervals": [], "outside_default": 0, "setting_register": 0, "id": 10}])",
     "#Z10=34,[],2730,0"},
    {"interval_timetables", "#Z11=34,[7,8],2950,1,5",
     R"([{"time_intervals": [7, 8], "outside_default": 2950, "setting_register": 1, "rest": [5], "id": 11}])",
     "#Z11=34,[7,8],2950,1,5"},
    {"graph_panels", "#Z12=39,'S1','Панель',5",
     R"([{"serial": "S1", "name": "\u041f\u0430\u043d\u0435\u043b\u044c", "recipient_address": 5, )"
     R"("circuit_id_in_main_panel": null, "type": null, "id": 12}])",
     "#Z12=39,'S1','Панель',5,0"},
    {"graph_panels", "#Z13=39,'S1','p',5,16,1,9",
     R"([{"serial": "S1", "name": "p", "recipient_address": 5, "circuit_id_in_main_panel": 16, "type": 1, )"
     R"("rest": [9], "id": 13}])",
     "#Z13=39,'S1','p',5,16,1,9"},
    {"graph_panels", "#Z72=39,'0F0E','Зал',2,0,3",
     R"([{"serial": "0F0E", "name": "\u0417\u0430\u043b", "recipient_address": 2, )"
     R"("circuit_id_in_main_panel": null, "type": 3, "id": 72}])",
     "#Z72=39,'0F0E','Зал',2,0,3"},
    {"ui_groups", "#Z15=42,'Группа',260,[1,2]",
     R"([{"name": "\u0413\u0440\u0443\u043f\u043f\u0430", "icon": 4, "items": [1, 2], "position": 0, "id": 15}])",
     "#Z15=42,'Группа',4,[1,2],0"},
    {"ui_groups", "#Z16=42,'g',-1,[],3,'x'",
     R"([{"name": "g", "icon": 255, "items": [], "position": 3, "rest": ["x"], "id": 16}])",
     "#Z16=42,'g',255,[],3,'x'"},
    // A whole real is a whole number, as writing takes it too: a packed one unpacks as its integer's bits, a
    // register stays as it stands.
    {"time_intervals", "#Z17=33,301991686.0,2950,3.0",
     R"([{"sm": 6, "sh": 7, "em": 0, "eh": 18, "temperature": 2950, "action_register": 3.0, "id": 17}])",
     "#Z17=33,301991686,2950,3.0"},
    {"ui_groups", "#Z18=42,'g',260.0,[]",
     R"([{"name": "g", "icon": 4, "items": [], "position": 0, "id": 18}])", "#Z18=42,'g',4,[],0"},
};

// Both directions are held to the same row, so a change to a default or to the key order of an
// object must be made in the JSON and in the written line together. The timetable rows show that a
// list of values passes through at whatever length it has, empty included, and that an element
// which is text, as the 'x' in temp7, is carried as it stands.
TEST(WebObjects, ReadAndWriteBack) {
  for (const auto& row : WEB_CASES) test::expect_round_trip(row);
}

// 0 and 255 carry a meaning only for some element types and setting registers; each line reads and
// writes back unchanged.
TEST(WebObjects, ActiveReferenceDependsOnTypeAndRegisterBit) {
  // For type 0, bit 0 of the setting register decides. When it is set, as in 1 and 3, 255 reads as
  // -1 and 0 stays 0; when it is clear, as in 0 and 2, 0 reads as null and 255 stays 255. Type 2
  // reads 0 as null whatever the register, and type 1 keeps both numbers. Any other value, such as
  // 7, needs no bit, so even the register 'x' is accepted beside it. A whole real counts as its
  // integer, so 1.0 and 0.0 act as 1 and 0, but the text '0' is not type 0 and its reference stays
  // 0.
  const KeyReadCase cases[] = {
      {"#Z1=10,'e',0,'a','b',1,255,0,0", "id_active", "-1"},
      {"#Z1=10,'e',0,'a','b',1,0,0,0", "id_active", "0"},
      {"#Z1=10,'e',0,'a','b',0,0,0,0", "id_active", "null"},
      {"#Z1=10,'e',0,'a','b',0,255,0,0", "id_active", "255"},
      {"#Z1=10,'e',0,'a','b',3,255,0,0", "id_active", "-1"},
      {"#Z1=10,'e',0,'a','b',2,0,0,0", "id_active", "null"},
      {"#Z1=10,'e',2,'a','b',0,0,0,0", "id_active", "null"},
      {"#Z1=10,'e',2,'a','b',1,0,0,0", "id_active", "null"},
      {"#Z1=10,'e',2,'a','b',1,255,0,0", "id_active", "255"},
      {"#Z1=10,'e',1,'a','b',1,0,0,0", "id_active", "0"},
      {"#Z1=10,'e',1,'a','b',0,255,0,0", "id_active", "255"},
      {"#Z1=10,'e',0,'a','b',1,7,0,0", "id_active", "7"},
      {"#Z1=10,'e',0,'a','b','x',7,0,0", "id_active", "7"},
      {"#Z1=10,'e',0,'a','b',1.0,255,0,0", "id_active", "-1"},
      {"#Z1=10,'e',0.0,'a','b',1,255,0,0", "id_active", "-1"},
      {"#Z1=10,'e','0','a','b',0,0,0,0", "id_active", "0"},
  };
  for (const auto& row : cases) {
    test::expect_read_key(row);
    // Writing turns -1 into 255 and null into 0, so the forms that reading tells apart fall back
    // to the same number. The line itself is the expected text, so a row here has to spell out the
    // position at its end; without it the writer would add a 0 and the comparison would fail.
    EXPECT_EQ(write_objects("web_elements", read_objects(row.line)), row.line);
  }
}

// These rows start from JSON, since no line reads as such an object or the line would hide the
// rule. For a time interval, an empty text, false or 0 as temperature is written as 2730, and so
// is a null outside_default, while 2950 goes out unchanged. A true counts as the byte 1: 59 +
// 23*256 + 0*65536 + 1*16777216 = 16783163. The position may be missing and is written as 0. A
// null circuit of a graph panel becomes 0, but a null type is left out, while type 0 is written.
const WriteCase WEB_WRITES[] = {
    {"web_elements",
     R"([{"name": "e", "type": 1, "label1": "", "label2": "", "setting_register": 0, "id_active": -1,
          "id_passive": null, "id": 1}])",
     "#Z1=10,'e',1,'','',0,255,0,0"},
    {"web_elements",
     R"([{"name": "e", "type": 1, "label1": "", "label2": "", "setting_register": 0, "id_active": null,
          "id_passive": 0, "position": 2, "id": 1}])",
     "#Z1=10,'e',1,'','',0,0,0,2"},
    {"time_intervals",
     R"([{"sm": 59, "sh": 23, "em": 0, "eh": true, "temperature": "", "action_register": 1, "id": 2}])",
     "#Z2=33,16783163,2730,1"},
    {"time_intervals",
     R"([{"sm": 6, "sh": 7, "em": 0, "eh": 18, "temperature": false, "action_register": 0, "id": 2}])",
     "#Z2=33,301991686,2730,0"},
    {"time_intervals",
     R"([{"sm": 0, "sh": 0, "em": 0, "eh": 18, "temperature": 2950, "action_register": 0, "rest": [1], "id": 2}])",
     "#Z2=33,301989888,2950,0,1"},
    {"interval_timetables",
     R"([{"time_intervals": [1], "outside_default": null, "setting_register": 2, "id": 3}])",
     "#Z3=34,[1],2730,2"},
    // Without a type the line ends after the circuit, and extra arguments go with the type.
    {"graph_panels",
     R"([{"serial": "s", "name": "n", "recipient_address": 1, "circuit_id_in_main_panel": 0, "type": null,
          "rest": [9], "id": 4}])",
     "#Z4=39,'s','n',1,0"},
    {"graph_panels",
     R"([{"serial": "s", "name": "n", "recipient_address": 1, "circuit_id_in_main_panel": null, "type": 0,
          "id": 4}])",
     "#Z4=39,'s','n',1,0,0"},
    {"ui_groups", R"([{"name": "g", "icon": 255, "items": [], "id": 5}])", "#Z5=42,'g',255,[],0"},
};

// Only the writing direction is checked, because several of these objects would not read back the
// same: -1 on a type 1 element goes out as 255, and reading leaves that as 255.
TEST(WebObjects, WritingRules) {
  for (const auto& row : WEB_WRITES) test::expect_written(row);
}

// The first field, the group key, is empty because the line's own type code selects the object.
// Arguments are counted from 0 after that code, so in #Z1=10,'e',1,'a','b',0,0 the last 0 is
// argument 5 and argument 6, id_passive, is the missing one. The register 'x' fails only where its
// bit 0 is needed, here for a type 0 element with reference 255. A text holding digits, such as
// '6' or '4', is not taken as an integer for a packed argument or an icon.
const FailureCase WEB_READ_FAILURES[] = {
    {"", "#Z1=10,'e',1,'a','b',0,0", "argument 6 (id_passive) is missing"},
    {"", "#Z1=10,'e',0,'a','b','x',255,0",
     "argument 5 (id_active): setting register (argument 4) not an integer"},
    // Registers and packed arguments: no bit holds a fraction, whatever the element's type.
    {"", "#Z1=10,'e',0,'a','b',1.5,0,0", "argument 4 (setting_register): not a whole number: 1.5"},
    {"", "#Z1=10,'e',1,'a','b',1.5,0,0", "argument 4 (setting_register): not a whole number: 1.5"},
    {"", "#Z71=33,12.345",
     "time_intervals object 71: argument 0 (sm, sh, em, eh): not a whole number: 12.345"},
    {"", "#Z1=33,0,2730,1.5", "argument 2 (action_register): not a whole number: 1.5"},
    {"", "#Z1=34,[],2730,1.5", "argument 2 (setting_register): not a whole number: 1.5"},
    {"", "#Z1=33,'6'", "argument 0 (sm, sh, em, eh): not an integer"},
    {"", "#Z1=39,'s','n'", "argument 2 (recipient_address) is missing"},
    {"", "#Z1=42,'g',1", "argument 2 (items) is missing"},
    {"", "#Z1=42,'g',4.5,[]", "argument 1 (icon): not a whole number: 4.5"},
    {"", "#Z1=42,'g','4',[]", "argument 1 (icon): not an integer"},
};

// The expected texts name the argument by number and key, so reordering or renaming the arguments
// of an object changes these rows as well. One row also expects the group and the object id in
// front.
TEST(WebObjects, ShortListsAndUnusableArgumentsFail) {
  for (const auto& row : WEB_READ_FAILURES) test::expect_read_failure(row);
}

// A key that may be null must still be present: id_passive null is written as 0, but an object
// without the key is refused, and the same holds for type and circuit_id_in_main_panel of a graph
// panel. Only some keys have a default when absent, such as position. The byte limits matter
// because the four times share one number: an sm of 300 is 256 + 44 and would carry into the next
// byte, reading back as sm 44 and sh 1. Reading may reduce a large icon to its byte, but writing
// refuses 300.
const FailureCase WEB_WRITE_FAILURES[] = {
    {"web_elements",
     R"([{"name": "e", "type": 1, "label1": "", "label2": "", "setting_register": 0, "id_passive": 0, "id": 1}])",
     "key 'id_active' is missing"},
    {"web_elements",
     R"([{"name": "e", "type": 1, "label1": "", "label2": "", "setting_register": 0, "id_active": 0, "id": 1}])",
     "key 'id_passive' is missing"},
    {"day_timetables", R"([{"id": 1}])", "key 'temp24' is missing"},
    {"week_timetables", R"([{"temp7": 5, "id": 1}])", "key 'temp7': not a list"},
    {"time_intervals", R"([{"sm": 0, "sh": 0, "em": 0, "temperature": 0, "action_register": 0, "id": 1}])",
     "key 'eh' is missing"},
    {"time_intervals",
     R"([{"sm": "6", "sh": 0, "em": 0, "eh": 0, "temperature": 0, "action_register": 0, "id": 1}])",
     "key 'sm': not a number"},
    {"time_intervals", R"([{"sm": 0, "sh": 0, "em": 0, "eh": 0, "temperature": 0, "id": 1}])",
     "key 'action_register' is missing"},
    {"interval_timetables", R"([{"time_intervals": [], "setting_register": 0, "id": 1}])",
     "key 'outside_default' is missing"},
    {"graph_panels",
     R"([{"serial": "s", "name": "n", "recipient_address": 1, "circuit_id_in_main_panel": 0, "id": 1}])",
     "key 'type' is missing"},
    {"graph_panels", R"([{"serial": "s", "name": "n", "recipient_address": 1, "id": 8}])",
     "graph_panels object 8: key 'circuit_id_in_main_panel' is missing"},
    {"ui_groups", R"([{"name": "g", "items": [], "id": 1}])", "key 'icon' is missing"},
    // Bytes that do not fit, or are not whole, would read back as other bytes or not at all.
    {"time_intervals",
     R"([{"sm": 300, "sh": 0, "em": 0, "eh": 0, "temperature": null, "action_register": 1, "id": 2}])",
     "key 'sm': outside 0 to 255"},
    {"time_intervals",
     R"([{"sm": 0.5, "sh": 0, "em": 0, "eh": true, "temperature": "", "action_register": 1, "id": 2}])",
     "key 'sm': not a whole number"},
    {"time_intervals",
     R"([{"sm": 0, "sh": 0, "em": 0, "eh": -1, "temperature": "", "action_register": 1, "id": 2}])",
     "key 'eh': outside 0 to 255"},
    {"ui_groups", R"([{"name": "g", "icon": 300, "items": [], "id": 5}])", "key 'icon': outside 0 to 255"},
    {"ui_groups", R"([{"name": "g", "icon": 4.5, "items": [], "id": 5}])", "key 'icon': not a whole number"},
    // Reading looks at bit 0 of the register of a type 0 element whose active reference is 0 or 255.
    {"web_elements",
     R"([{"name": "e", "type": 0, "label1": "", "label2": "", "setting_register": "1", "id_active": -1,
          "id_passive": null, "id": 1}])",
     "key 'setting_register': not an integer"},
    // Nor does reading take a register with a fraction, whatever the type.
    {"web_elements",
     R"([{"name": "e", "type": 1, "label1": "", "label2": "", "setting_register": 1.5, "id_active": 0,
          "id_passive": null, "id": 1}])",
     "key 'setting_register': not a whole number"},
    {"time_intervals",
     R"([{"sm": 0, "sh": 0, "em": 0, "eh": 0, "temperature": 0, "action_register": 1.5, "id": 2}])",
     "key 'action_register': not a whole number"},
    {"interval_timetables",
     R"([{"time_intervals": [], "outside_default": 0, "setting_register": 1.5, "id": 3}])",
     "key 'setting_register': not a whole number"},
};

// The failure must name the key, since that is what leads back to the faulty entry in a document.
// The row for object 8 also expects the group and the id before the key.
TEST(WebObjects, MissingOrUnusableKeysFail) {
  for (const auto& row : WEB_WRITE_FAILURES) test::expect_write_failure(row);
}

}  // namespace
}  // namespace velk::parser
