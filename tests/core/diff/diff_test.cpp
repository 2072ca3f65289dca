/*
 * Pins what diff reports between two configuration documents: which entries come out, in which
 * order, under which keys, and when two values count as equal. Many cases start from configuration
 * texts, which read turns into documents; others build the JSON directly to control nesting and
 * the kind of a number. entries_of then carries both documents through diff and entries_to_json to
 * one JSON text, and expected brings the hand-written literal to the same form. The tests share no
 * state and can run in any order.
 */
#include "core/diff/diff.h"

#include <gtest/gtest.h>

#include <string>

#include "core/diff/entry_json.h"
#include "core/parser/config_document.h"

namespace velk::diff {
namespace {

Json read(const std::string& text) {
  return parser::config_dict_from_text(text).document;
}

// The entries in their page form, as one JSON text.
std::string entries_of(const Json& a, const Json& b, DiffOptions options = {}) {
  // Comparing dumped texts is stricter than comparing numbers by value: 1 and 1.0 print
  // differently, and the order of the entries counts too.
  return entries_to_json(diff(a, b, options)).dump();
}

std::string expected(const char* json) {
  // Parsing and dumping again drops the spaces of the literal, so the cases can be laid out for
  // reading and still match the compact output.
  return Json::parse(json).dump();
}

// The two texts are parsed before they are compared, so the expected entries speak of document
// keys and values, not of line text. The first field only labels a failure.
struct TextCase {
  const char* what;
  const char* old_text;
  const char* new_text;
  const char* entries;
};

// Expected values are those the parser stored: 90000 and 60000 in a pump line show up as delays
// 1.5 and 1.0. An empty path means that the whole setting value changed. In the optional tail case
// the shorter line already holds defaults, so three members change from 0, null and 0.0, while
// rest exists only on the new side and therefore has no old.
TEST(Diff, EachKindOfEntryBetweenTwoTexts) {
  // Unknown lines are matched by count and not by place: the old text has junk twice and the new
  // one has it once, so one pair cancels, one junk is removed and other is added. The line both
  // texts share gives no entry.
  const TextCase cases[] = {
      {"same text", "#S36=3\r\n#Z5=17,'Насос',7,90000\r\njunk", "#S36=3\r\n#Z5=17,'Насос',7,90000\r\njunk",
       "[]"},
      {"setting changed", "#S36=3", "#S36=4",
       R"([{"kind": "setting_changed", "key": "timezone", "changes": [{"path": "", "old": 3, "new": 4}]}])"},
      {"setting added", "#S36=3", "#S36=3\n#S203=internet",
       R"([{"kind": "setting_added", "key": "apn", "value": "internet"}])"},
      {"setting removed", "#S203=internet\n#S36=3", "#S36=3",
       R"([{"kind": "setting_removed", "key": "apn", "value": "internet"}])"},
      {"one member of a map setting", "#S124=0,9600,1,0", "#S124=0,19200,1,0",
       R"([{"kind": "setting_changed", "key": "port_rs485", "changes": [{"path": "speed", "old": 9600, "new": 19200}]}])"},
      {"object added", "#Z5=17,'Насос',7,90000", "#Z5=17,'Насос',7,90000\n#Z6=29,'Брелок'",
       R"([{"kind": "object_added", "type": "fobs", "id": 6, "name": "Брелок"}])"},
      {"object removed", "#Z5=17,'Насос',7,90000\n#Z2=22", "#Z5=17,'Насос',7,90000",
       R"([{"kind": "object_removed", "type": "week_timetables", "id": 2}])"},
      {"object changed", "#Z5=17,'Насос',7,90000", "#Z5=17,'Насос',8,60000",
       R"([{"kind": "object_changed", "type": "pumps", "id": 5, "name": "Насос", "changes": [)"
       R"({"path": "physical_output", "old": 7, "new": 8}, {"path": "delay", "old": 1.5, "new": 1.0}]}])"},
      {"the optional tail: defaults read, then a key only the new object has", "#Z5=17,'Nasos',7,90000",
       "#Z5=17,'Nasos',7,90000,1,625,15,'x'",
       R"([{"kind": "object_changed", "type": "pumps", "id": 5, "name": "Nasos", "changes": [)"
       R"({"path": "setting_register", "old": 0, "new": 1}, {"path": "pressure_sensor", "old": null, "new": 625},)"
       R"( {"path": "pressure_threshold", "old": 0.0, "new": 1.5}, {"path": "rest", "new": ["x"]}]}])"},
      {"unknown lines as a multiset", "junk\n#S99=abc\njunk", "#S99=abc\nother\njunk",
       R"([{"kind": "unknown_removed", "line": "junk"}, {"kind": "unknown_added", "line": "other"}])"},
      {"an unregistered type code is an unknown line", "#Z9=23,1", "#Z9=23,2",
       R"([{"kind": "unknown_removed", "line": "#Z9=23,1"}, {"kind": "unknown_added", "line": "#Z9=23,2"}])"},
      {"counters left out", "#Z4096=*\n#S36=3", "#Z4097=*\n#Z8192=*\n#S36=3", "[]"},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(entries_of(read(c.old_text), read(c.new_text)), expected(c.entries)) << c.what;
  }
}

// A counter line is split by 4096 into a path and a value: 4096 gives path 1 with 0, 4097 gives
// path 1 with 1, and 8192 gives path 2 with 0. Path 2 is new, so its change carries no old at all,
// which is different from an old of null.
TEST(Diff, CountersOnRequest) {
  DiffOptions with_counters;
  with_counters.include_counters = true;
  EXPECT_EQ(entries_of(read("#Z4096=*"), read("#Z4097=*\n#Z8192=*"), with_counters),
            expected(R"([{"kind": "setting_changed", "key": "counters", "changes": [)"
                     R"({"path": "1", "old": 0, "new": 1}, {"path": "2", "new": 0}]}])"));
}

TEST(Diff, ObjectsMatchByTypeAndIdNotPosition) {
  // The second text lists the same lines in reverse. Objects are grouped by type in the document,
  // so it is the two pumps that trade places within their list, and pairing by index would report
  // both as changed.
  const Json a = read("#Z5=17,'Насос',7,90000\n#Z6=17,'Насос 2',8,90000\n#Z7=29,'Брелок'");
  const Json b = read("#Z7=29,'Брелок'\n#Z6=17,'Насос 2',8,90000\n#Z5=17,'Насос',7,90000");
  EXPECT_EQ(entries_of(a, b), "[]");

  // The same id under another type is another object.
  EXPECT_EQ(entries_of(read("#Z5=17,'Насос',7,90000"), read("#Z5=29,'Насос'")),
            expected(R"([{"kind": "object_removed", "type": "pumps", "id": 5, "name": "Насос"},)"
                     R"( {"kind": "object_added", "type": "fobs", "id": 5, "name": "Насос"}])"));

  // Two lines of one id stay two objects: the second pairs with the second.
  EXPECT_EQ(entries_of(read("#Z5=29,'a'\n#Z5=29,'b'"), read("#Z5=29,'a'\n#Z5=29,'c'")),
            expected(R"([{"kind": "object_changed", "type": "fobs", "id": 5, "name": "c", "changes": [)"
                     R"({"path": "name", "old": "b", "new": "c"}]}])"));
  // Pairing goes by occurrence from the front, so the object left without a partner is the second
  // one, b.
  EXPECT_EQ(entries_of(read("#Z5=29,'a'\n#Z5=29,'b'"), read("#Z5=29,'a'")),
            expected(R"([{"kind": "object_removed", "type": "fobs", "id": 5, "name": "b"}])"));
}

// Paths join map members with a dot and list positions with brackets. Lists are compared place by
// place: [421, 429, 430] against [421, 428] is a change at 1 and a lost element at 2, whose change
// has old but no new. A member found only on the new side is reported whole, without descending
// into it.
TEST(Diff, NestedMapsAndListsHavePaths) {
  const Json a = Json::parse(R"({"scenarios": [{"name": "s", "outputs": [421, 429, 430],
      "timetable": {"checked": true, "weekday_register": 127, "time": 1200}, "id": 11}]})");
  const Json b = Json::parse(R"({"scenarios": [{"name": "s", "outputs": [421, 428],
      "timetable": {"checked": true, "weekday_register": 127, "time": 1260}, "extra": [{"x": 1}], "id": 11}]})");
  EXPECT_EQ(entries_of(a, b),
            expected(R"([{"kind": "object_changed", "type": "scenarios", "id": 11, "name": "s", "changes": [)"
                     R"({"path": "outputs[1]", "old": 429, "new": 428}, {"path": "outputs[2]", "old": 430},)"
                     R"( {"path": "timetable.time", "old": 1200, "new": 1260},)"
                     R"( {"path": "extra", "new": [{"x": 1}]}]}])"));

  // Brackets and dots chain when lists and maps lie inside a list, as in [1][1] and [2].a. These
  // objects have no name, so the entry has none either.
  const Json lists_a =
      Json::parse(R"({"radiosensors": [{"rol_connection_lost": [3, [1, 2], {"a": 1}], "id": 8}]})");
  const Json lists_b =
      Json::parse(R"({"radiosensors": [{"rol_connection_lost": [3, [1, 5], {"a": 2}], "id": 8}]})");
  EXPECT_EQ(entries_of(lists_a, lists_b),
            expected(R"([{"kind": "object_changed", "type": "radiosensors", "id": 8, "changes": [)"
                     R"({"path": "rol_connection_lost[1][1]", "old": 2, "new": 5},)"
                     R"( {"path": "rol_connection_lost[2].a", "old": 1, "new": 2}]}])"));
}

// Numbers are equal by value whatever their JSON kind, but a number never equals a boolean, null
// or text here. Order matters in lists and not in maps.
TEST(Diff, ValuesCompareAsTheDocumentHoldsThem) {
  struct Case {
    const char* what;
    const char* a;
    const char* b;
    bool equal;
  };
  // The large numbers catch careless casts. 18446744073709551615 has the same 64 bits as -1, so
  // converting one to the type of the other would make them equal. 9223372036854775808 is 2 to the
  // power 63, which a double holds exactly, so its integer and real forms must match.
  const Case cases[] = {
      {"25 and 25.0", R"({"v": 25})", R"({"v": 25.0})", true},
      {"a whole id from the page", R"({"v": 1, "id": 5})", R"({"v": 1, "id": 5.0})", true},
      {"25 and 25.5", R"({"v": 25})", R"({"v": 25.5})", false},
      {"-0.0 and 0", R"({"v": -0.0})", R"({"v": 0})", true},
      {"a large unsigned and a negative", R"({"v": 18446744073709551615})", R"({"v": -1})", false},
      {"a large unsigned and its real", R"({"v": 9223372036854775808})", R"({"v": 9223372036854775808.0})",
       true},
      {"true and 1", R"({"v": true})", R"({"v": 1})", false},
      {"null and 0", R"({"v": null})", R"({"v": 0})", false},
      {"member order", R"({"v": {"a": 1, "b": 2}})", R"({"v": {"b": 2, "a": 1}})", true},
      {"list order", R"({"v": [1, 2]})", R"({"v": [2, 1]})", false},
      {"a text and a number", R"({"v": "1"})", R"({"v": 1})", false},
  };
  for (const Case& c : cases) {
    Json a = Json::parse(R"({"pumps": [)" + std::string(c.a) + "]}");
    Json b = Json::parse(R"({"pumps": [)" + std::string(c.b) + "]}");
    // Both sides get the same id, so the objects pair up and only v can differ. The row with its
    // own ids keeps 5 and 5.0, which must pair across number kinds as well.
    if (!a["pumps"][0].contains("id")) {
      a["pumps"][0]["id"] = 1;
      b["pumps"][0]["id"] = 1;
    }
    EXPECT_EQ(diff(a, b).empty(), c.equal) << c.what;
    // As settings too: the same comparison holds there.
    EXPECT_EQ(diff(Json{{"timezone", a["pumps"][0]["v"]}}, Json{{"timezone", b["pumps"][0]["v"]}}).empty(),
              c.equal)
        << c.what;
  }
}

// A changed password is reported with secret in place of old and new: the reader learns where
// something changed but not from what to what. The other members of the same setting, such as
// is_enabled, still show both values.
TEST(Diff, PasswordsAreMarkedNotShown) {
  EXPECT_EQ(
      entries_of(read("#S202=installer s3cret\n#S204=12345"), read("#S202=installer other\n#S204=54321")),
      expected(
          R"([{"kind": "setting_changed", "key": "password", "changes": [{"path": "", "secret": true}]},)"
          R"( {"kind": "setting_changed", "key": "usbpassword", "changes": [{"path": "", "secret": true}]}])"));
  EXPECT_EQ(
      entries_of(read("#S208='net','old',1"), read("#S208='net','new',0")),
      expected(R"([{"kind": "setting_changed", "key": "wifi_settings", "changes": [)"
               R"({"path": "pass", "secret": true}, {"path": "is_enabled", "old": true, "new": false}]}])"));
  // An added setting has to show its value, so here the password is replaced by asterisks, both
  // where it is the whole setting and where it is the member pass of a map.
  EXPECT_EQ(entries_of(read(""), read("#S208='net','new',1\n#S204=12345")),
            expected(R"([{"kind": "setting_added", "key": "wifi_settings", "value": )"
                     R"({"netname": "net", "pass": "***", "is_enabled": true}},)"
                     R"( {"kind": "setting_added", "key": "usbpassword", "value": "***"}])"));
  // A whole setting that becomes a map keeps its password hidden inside.
  EXPECT_EQ(entries_of(Json{{"wifi_settings", nullptr}},
                       Json{{"wifi_settings", {{"netname", "n"}, {"pass", "p"}}}}),
            expected(R"([{"kind": "setting_changed", "key": "wifi_settings", "changes": [)"
                     R"({"path": "", "old": null, "new": {"netname": "n", "pass": "***"}}]}])"));
  // Only the absence of the two codes is checked, not the rest of the entry. The entries are
  // printed when a check fails.
  const std::string users = entries_of(read("#Z10=4,'Иван','+7999',[20],[15],'7788',1"),
                                       read("#Z10=4,'Иван','+7999',[20],[15],'1234',1"));
  EXPECT_EQ(users.find("7788"), std::string::npos) << users;
  EXPECT_EQ(users.find("1234"), std::string::npos) << users;
}

// The two documents have nothing in common: one setting, one object and one unknown line on either
// side. That makes three removals and three additions, and swapping the sides must give the same
// number of entries.
TEST(Diff, SidesSwappedSwapAddedAndRemoved) {
  const Json a = read("#S36=3\n#Z5=17,'Насос',7,90000\njunk");
  const Json b = read("#S203=apn\n#Z6=29,'Брелок'\nother");
  const auto forward = diff(a, b);
  const auto backward = diff(b, a);
  ASSERT_EQ(forward.size(), backward.size());
  std::size_t added = 0;
  std::size_t removed = 0;
  for (const Entry& e : forward) {
    // The chain of comparisons is a bool, which adds 0 or 1.
    added += e.kind == EntryKind::setting_added || e.kind == EntryKind::object_added ||
             e.kind == EntryKind::unknown_added;
    removed += e.kind == EntryKind::setting_removed || e.kind == EntryKind::object_removed ||
               e.kind == EntryKind::unknown_removed;
  }
  EXPECT_EQ(added, 3u);
  EXPECT_EQ(removed, 3u);
}

// Both sides must be JSON maps at the top. Even an empty list is refused with an exception and is
// not taken as an empty document.
TEST(Diff, ADocumentIsNoMap) {
  EXPECT_THROW(diff(Json::array(), Json::object()), std::invalid_argument);
}

}  // namespace
}  // namespace velk::diff
