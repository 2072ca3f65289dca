/*
 * Pins the readable forms of a diff: a grouped listing in Russian, the same listing in English,
 * and a one-line English summary. The entries come from running diff on two documents, so the
 * expected texts depend on its entry order as well as on the wording. They are compared whole,
 * including indentation and the final line break.
 */
#include "core/diff/diff_text.h"

#include <gtest/gtest.h>

#include "core/parser/config_document.h"

namespace velk::diff {
namespace {

Json read(const char* text) {
  return parser::config_dict_from_text(text).document;
}

// The mark in front tells the kind: ~ for changed, - for removed, + for added. A heading stands
// once above its group, and lines within a group keep the order of the entries. The password line
// gives only the fact of the change.
TEST(DiffText, OneEntryALineUnderItsGroup) {
  const Json a = read(
      "#S36=3\n#S202=me s3cret\n#Z5=17,'Насос',7,90000\n#Z6=17,'Насос 2',8,90000\n#Z7=29,'Брелок'\njunk");
  const Json b = read("#S36=4\n#S202=me other\n#S203=apn\n#Z5=17,'Насос',8,90000\n#Z8=29,'Брелок 2'\nother");
  EXPECT_EQ(diff_text(diff(a, b)),
            "Настройки устройства\n"
            "  ~ timezone: 3 → 4\n"
            "  ~ password: изменён\n"
            "  + apn: \"apn\"\n"
            "Насосы\n"
            "  ~ #5 «Насос»: physical_output: 7 → 8\n"
            "  - #6 «Насос 2»\n"
            "Брелоки\n"
            "  - #7 «Брелок»\n"
            "  + #8 «Брелок 2»\n"
            "Нераспознанные строки\n"
            "  - junk\n"
            "  + other\n");
  // Without entries there is no heading or line break either, so a caller can test for an empty
  // text.
  EXPECT_EQ(diff_text({}), "");
}

// A change with only one side prints a word for the missing one: list[1] exists only in the old
// object, x only in the new. Several changes of one object share a line, separated by semicolons,
// and texts are quoted while numbers are not.
TEST(DiffText, AbsentSidesAndSettingMaps) {
  const Json a =
      Json::parse(R"({"port_rs485": {"speed": 9600}, "pumps": [{"name": "n", "list": [1, 2], "id": 5}]})");
  const Json b = Json::parse(
      R"({"port_rs485": {"speed": 19200}, "pumps": [{"name": "n", "list": [1], "x": "т", "id": 5}]})");
  EXPECT_EQ(diff_text(diff(a, b)),
            "Настройки устройства\n"
            "  ~ port_rs485: speed: 9600 → 19200\n"
            "Насосы\n"
            "  ~ #5 «n»: list[1]: 2 → нет; x: нет → \"т\"\n");
}

// The history's commit messages: the same lines in English, under the English plurals.
TEST(DiffText, InEnglish) {
  const Json a = read("#S36=3\n#S202=me s3cret\n#Z5=17,'Насос',7,90000\n#Z6=17,'Насос 2',8,90000\njunk");
  const Json b = read("#S36=4\n#S202=me other\n#Z5=17,'Насос',8,90000\n");
  // Only the headings and the word for a changed password are translated. Keys, paths and object
  // names come from the configuration, so the Cyrillic pump name stays.
  EXPECT_EQ(diff_text_en(diff(a, b)),
            "Controller settings\n"
            "  ~ timezone: 3 → 4\n"
            "  ~ password: changed\n"
            "Pumps\n"
            "  ~ #5 «Насос»: physical_output: 7 → 8\n"
            "  - #6 «Насос 2»\n"
            "Unrecognised lines\n"
            "  - junk\n");
  EXPECT_EQ(diff_text_en({}), "");
}

// Within a group the counts run changed, added, removed, and a count of zero is left out. The noun
// stands only at the first count and follows its number: three pumps edited and one fob added give
// "3 objects changed, 1 added". Groups are separated by semicolons.
TEST(DiffText, SummaryCountsObjectsThenSettingsThenLines) {
  const struct {
    const char* a;
    const char* b;
    const char* summary;
  } cases[] = {
      {"#Z5=17,'a',7,1\n", "#Z5=17,'a',7,1\n", "no changes"},
      {"#Z5=17,'a',7,1\n", "#Z5=17,'a',8,1\n", "1 object changed"},
      {"#Z5=17,'a',7,1\n#Z6=17,'b',7,1\n#Z7=17,'c',7,1\n",
       "#Z5=17,'a',8,1\n#Z6=17,'b',8,1\n#Z7=17,'c',8,1\n#Z9=29,'d'\n", "3 objects changed, 1 added"},
      {"#Z5=17,'a',7,1\n#Z6=17,'b',7,1\n", "#Z7=29,'d'\n", "1 object added, 2 removed"},
      {"#S36=3\n#Z5=17,'a',7,1\n", "#S36=4\n#S203=apn\n", "1 object removed; 1 setting changed, 1 added"},
      {"junk\n", "other\nmore\n", "2 unknown lines added, 1 removed"},
  };
  for (const auto& c : cases) EXPECT_EQ(diff_summary_en(diff(read(c.a), read(c.b))), c.summary) << c.b;
}

}  // namespace
}  // namespace velk::diff
