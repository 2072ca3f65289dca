/*
 * Checks the conversion of guard zones, notifications, users, keys, roles and related security
 * objects between stored lines and JSON. One table pairs lines with the JSON and the line they
 * must give, one covers writing alone, and two hold failures for reading and writing. Most of
 * these types have few arguments, so the cases turn mainly on which trailing ones may be missing
 * and what happens to extra ones.
 */
#include <gtest/gtest.h>

#include "core/support/converter_cases.h"
#include "core/support/object_round_trip.h"

namespace velk::parser {
namespace {

using test::FailureCase;
using test::ObjectCase;
using test::WriteCase;

// Guard zone delays are divided by 1000 (1500 gives 1.5), but a buzzer's work_time by 60000 (30000
// gives 0.5). Extra arguments normally return through rest, as for fobs. The pzas row differs: the
// argument after y reaches no key, the next one lands in rest, and neither is written back.
const ObjectCase SECURITY_CASES[] = {
    {"guard_zones", "#Z1=2,'Периметр',1500,0,[3,4],[5],[6],[7],[8],[9],2,'new'",
     R"([{"name": "\u041f\u0435\u0440\u0438\u043c\u0435\u0442\u0440", "event_delay_time": 1.5, "start_delay": 0.0, )"
     R"("relative_sensor_list": [3, 4], "relative_triggered_list": [5], "relative_recovered_list": [6], )"
     R"("relative_turned_on": [7], "relative_turned_off": [8], "buzzer_guard_indicator_list": [9], "position": 2, )"
     R"("rest": ["new"], "id": 1}])",
     "#Z1=2,'Периметр',1500,0,[3,4],[5],[6],[7],[8],[9],2,'new'"},
    {"guard_zones", "#Z2=2,'z','1500',30000,[],[],[],[],[],[]",
     R"([{"name": "z", "event_delay_time": 1.5, "start_delay": 30.0, "relative_sensor_list": [], )"
     R"("relative_triggered_list": [], "relative_recovered_list": [], "relative_turned_on": [], )"
     R"("relative_turned_off": [], "buzzer_guard_indicator_list": [], "position": 0, "id": 2}])",
     "#Z2=2,'z',1500,30000,[],[],[],[],[],[],0"},
    {"notifications", "#Z3=3,'Тревога','7','SMS text','voice',[4]",
     R"([{"name": "\u0422\u0440\u0435\u0432\u043e\u0433\u0430", "setting_register": 7, "sms_text": "SMS text", )"
     R"("voice_text": "voice", "recipient_list": [4], "id": 3}])",
     "#Z3=3,'Тревога',7,'SMS text','voice',[4]"},
    {"users", "#Z4=4,'Иван','+79990001122',[10],[2]",
     R"([{"name": "\u0418\u0432\u0430\u043d", "phone": "+79990001122", "key_and_radiotag_list": [10], )"
     R"("role_list": [2], "password": "", "setting_register": 0, "id": 4}])",
     "#Z4=4,'Иван','+79990001122',[10],[2],'',0"},
    {"users", "#Z5=4,'P','1',[],[],'1234',3,'x',null",
     R"([{"name": "P", "phone": "1", "key_and_radiotag_list": [], "role_list": [], "password": "1234", )"
     R"("setting_register": 3, "rest": ["x", null], "id": 5}])",
     "#Z5=4,'P','1',[],[],'1234',3,'x',null"},
    {"buzzers", "#Z6=12,'Сирена',255,30000,1",
     R"([{"name": "\u0421\u0438\u0440\u0435\u043d\u0430", "physical_output": -1, "work_time": 0.5, )"
     R"("setting_register": 1, "id": 6}])",
     "#Z6=12,'Сирена',255,30000,1"},
    {"guard_indicators", "#Z7=13,'LED',3,9",
     R"([{"name": "LED", "physical_output": 3, "rest": [9], "id": 7}])", "#Z7=13,'LED',3,9"},
    {"tm_keys", "#Z8=18,'Ключ','01AB',[1,2]",
     R"([{"name": "\u041a\u043b\u044e\u0447", "serial": "01AB", "touch_actions": [1, 2], "id": 8}])",
     "#Z8=18,'Ключ','01AB',[1,2]"},
    {"user_roles", "#Z9=19,'Admin',255,[1]",
     R"([{"name": "Admin", "access_level_register": 255, "managed_guard_zone_list": [1], "user_list": [], "id": 9}])",
     "#Z9=19,'Admin',255,[1],[]"},
    {"pzas", "#Z10=25,'n','x','y','a','b'", R"([{"name": "n", "x": "x", "y": "y", "rest": ["b"], "id": 10}])",
     "#Z10=25,'n','x','y'"},
    {"fobs", "#Z11=29,'name',7", R"([{"name": "name", "rest": [7], "id": 11}])", "#Z11=29,'name',7"},
    {"fob_buttons", "#Z12=30,'Кнопка',77,[1],11",
     R"([{"name": "\u041a\u043d\u043e\u043f\u043a\u0430", "unique_id": 77, "commands": [1], "fob_id": 11, "id": 12}])",
     "#Z12=30,'Кнопка',77,[1],11"},
};

// Short lines gain their defaults when written: a guard zone gets position 0, a role an empty
// user_list, and a user two more arguments at the end.
TEST(SecurityObjects, ReadAndWriteBack) {
  for (const auto& row : SECURITY_CASES) test::expect_round_trip(row);
}

// A delay of 0.0025 becomes 2.5 after scaling and is written as 2. A null user_list is written as
// [], so the argument keeps its place. The boolean true in a register counts as 1.
const WriteCase SECURITY_WRITES[] = {
    {"guard_zones",
     R"([{"name": "z", "event_delay_time": 0.0025, "start_delay": "2", "relative_sensor_list": [],
          "relative_triggered_list": [], "relative_recovered_list": [], "relative_turned_on": [],
          "relative_turned_off": [], "buzzer_guard_indicator_list": [], "id": 1}])",
     "#Z1=2,'z',2,2000,[],[],[],[],[],[],0"},
    {"user_roles",
     R"([{"name": "r", "access_level_register": 1.9, "managed_guard_zone_list": [], "user_list": null, "id": 2}])",
     "#Z2=19,'r',1,[],[]"},
    {"buzzers",
     R"([{"name": "b", "physical_output": -1, "work_time": 1, "setting_register": true, "id": 3}])",
     "#Z3=12,'b',255,60000,1"},
};

// In the role row an access_level_register of 1.9 is written as 1, while a user's setting_register
// with a fraction is refused on writing; the two keys do not share one rule.
TEST(SecurityObjects, WritingRules) {
  for (const auto& row : SECURITY_WRITES) test::expect_written(row);
}

// Counting starts at 0 after the type code, so a line with nothing but its code, #Z1=29, already
// fails on argument 0. Two messages are kept apart: the text 'x' is not an integer, while 4.5 is a
// number but not a whole one. The text '7' passes, as the notification in the round-trip table
// shows.
const FailureCase SECURITY_READ_FAILURES[] = {
    {"", "#Z1=2,'z',1,2,[],[],[],[],[]", "argument 8 (buzzer_guard_indicator_list) is missing"},
    {"", "#Z1=3,'n',1,'s','v'", "argument 4 (recipient_list) is missing"},
    {"", "#Z1=4,'n','p',[]", "argument 3 (role_list) is missing"},
    {"", "#Z1=12,'b',1,2", "argument 3 (setting_register) is missing"},
    {"", "#Z1=13,'g'", "argument 1 (physical_output) is missing"},
    {"", "#Z1=18,'k',1", "argument 2 (touch_actions) is missing"},
    {"", "#Z1=19,'r',1", "argument 2 (managed_guard_zone_list) is missing"},
    {"", "#Z1=25,'p',1", "argument 2 (y) is missing"},
    {"", "#Z1=29", "argument 0 (name) is missing"},
    {"", "#Z1=30,'b',1,[]", "argument 3 (fob_id) is missing"},
    {"", "#Z1=3,'n','x','s','v',[]", "argument 1 (setting_register): not an integer"},
    // Registers are bits, and no bit holds a fraction.
    {"", "#Z1=3,'n',4.5,'s','v',[]", "argument 1 (setting_register): not a whole number: 4.5"},
    {"", "#Z1=4,'n','p',[],[],'',4.5", "argument 5 (setting_register): not a whole number: 4.5"},
    {"", "#Z1=12,'b',1,0,4.5", "argument 3 (setting_register): not a whole number: 4.5"},
    {"", "#Z1=19,'r',4.5,[]", "argument 1 (access_level_register): not a whole number: 4.5"},
};

// Reading a short user line still produces the password key, so an object that came from a line
// can be written again; only JSON built without the key runs into this error.
const FailureCase SECURITY_WRITE_FAILURES[] = {
    // A user is written with its password key.
    {"users", R"([{"name": "n", "phone": "", "key_and_radiotag_list": [], "role_list": [], "id": 1}])",
     "key 'password' is missing"},
    {"users",
     R"([{"name": "n", "phone": "", "key_and_radiotag_list": [], "role_list": [], "password": "",
          "setting_register": 4.5, "id": 1}])",
     "key 'setting_register': not a whole number"},
};

// Reading tolerates a user line that ends before the password, whereas writing demands the key, so
// the two tables must not be made to mirror each other.
TEST(SecurityObjects, ShortListsAndMissingKeysFail) {
  for (const auto& row : SECURITY_READ_FAILURES) test::expect_read_failure(row);
  for (const auto& row : SECURITY_WRITE_FAILURES) test::expect_write_failure(row);
}

}  // namespace
}  // namespace velk::parser
