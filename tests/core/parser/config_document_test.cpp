/*
 * Exercises the conversion between configuration text and the JSON document in both directions,
 * plus the helpers that search a document, copy settings and recognise a configuration. Reading
 * turns setting, object, counter and unknown lines into keys of one document and returns deletions
 * beside it; writing takes such a document and gives lines ending in CR LF. Expected documents are
 * compared as JSON text, so key order and the difference between 1 and 1.0 count too. Failures
 * must surface as ConversionError, with a message that helps to find the line or object.
 */
#include "core/parser/config_document.h"

#include <gtest/gtest.h>

#include "core/parser/conversion_error.h"
#include "core/text/json_reader.h"
#include "core/text/json_writer.h"

namespace velk::parser {
namespace {

using text::to_page_json;

// Drops the list of deleted ids; tests that need it call config_dict_from_text themselves.
std::string read_to_json(std::string_view text) {
  return to_page_json(config_dict_from_text(text).document);
}

TEST(ConfigDocument, EmptyTextsGiveOnlyCountersAndWriteOneLineEnd) {
  for (const char* text : {"", "\r\n \r\n\t\n"}) {
    const auto result = config_dict_from_text(text);
    EXPECT_EQ(to_page_json(result.document), R"({"counters": {}})");
    EXPECT_TRUE(result.deleted_ids.empty());
    // A document that yields no lines still gives one line end, not an empty text.
    EXPECT_EQ(config_dict_to_text(result.document), "\r\n");
  }
}

TEST(ConfigDocument, DeletionsAreListedNotApplied) {
  // The ids keep text order and repeats: 5, 5, 2. Object 2 is deleted after it was read and still
  // stays in the document.
  const auto result = config_dict_from_text("#Z5~\n#Z2=29,'Брелок'\n#Z5~x\n#Z2~");
  EXPECT_EQ(to_page_json(result.document),
            R"({"fobs": [{"name": "\u0411\u0440\u0435\u043b\u043e\u043a", "id": 2}], "counters": {}})");
  EXPECT_EQ(result.deleted_ids, (std::vector<std::int64_t>{5, 5, 2}));
}

TEST(ConfigDocument, KeysStandInTheOrderReadingFirstSetThem) {
  // A counter id is author * 4096 + count: 4096 is author 1 with 0, and 8193 is author 2 with 1.
  // The "counters" key stands where the first counter line was read, or last when there was none.
  // "unknown" follows the settings and objects even though "junk" is the first line.
  EXPECT_EQ(read_to_json("junk\n#S36=1\n#Z4096=*\n#Z1=29,'b'\n#Z8193=*\n#S204=p\n#Z9=23,1"),
            R"({"timezone": 1, "counters": {"1": 0, "2": 1}, "fobs": [{"name": "b", "id": 1}], )"
            R"("usbpassword": "p", "unknown": ["junk", "#Z9=23,1"]})");
  EXPECT_EQ(read_to_json("junk\n#S36=1"), R"({"timezone": 1, "unknown": ["junk"], "counters": {}})");
}

TEST(ConfigDocument, ObjectsSortByPositionStably) {
  // The last argument is the position. c and e share 1 and keep their text order, then a follows
  // with 2. Position 0 sorts behind the others, just like the missing position of d, and b
  // precedes d because it was read first.
  const char* text =
      "#Z1=2,'a',0,0,[],[],[],[],[],[],2\n"
      "#Z2=2,'b',0,0,[],[],[],[],[],[],0\n"
      "#Z3=2,'c',0,0,[],[],[],[],[],[],1\n"
      "#Z4=2,'d',0,0,[],[],[],[],[],[]\n"
      "#Z5=2,'e',0,0,[],[],[],[],[],[],1\n";
  const Json zones = config_dict_from_text(text).document["guard_zones"];
  std::string order;
  for (const auto& zone : zones) order += zone["name"].get<std::string>();
  EXPECT_EQ(order, "ceabd");
}

TEST(ConfigDocument, PositionsThatCannotBeComparedFail) {
  EXPECT_THROW(
      config_dict_from_text("#Z1=2,'a',0,0,[],[],[],[],[],[],'x'\n#Z2=2,'b',0,0,[],[],[],[],[],[],1"),
      ConversionError);
  EXPECT_THROW(
      config_dict_from_text("#Z1=2,'a',0,0,[],[],[],[],[],[],null\n#Z2=2,'b',0,0,[],[],[],[],[],[],1"),
      ConversionError);
  // A single object needs no comparison, so the null position that fails beside a number above is
  // accepted here.
  EXPECT_NO_THROW(config_dict_from_text("#Z1=2,'a',0,0,[],[],[],[],[],[],null"));
}

TEST(ConfigDocument, TypeCodesCompareNumerically) {
  // 29.0 equals 29 and gives a fob, and its id is still written as an integer. The text '29', null
  // and 29.5 match no type, so those lines are kept as unknown. A list or map as type code is an
  // error instead.
  EXPECT_EQ(
      read_to_json("#Z1=29.0,'a'\n#Z2='29','b'\n#Z3=null\n#Z4=29.5,'c'"),
      R"({"fobs": [{"name": "a", "id": 1}], "unknown": ["#Z2='29','b'", "#Z3=null", "#Z4=29.5,'c'"], "counters": {}})");
  EXPECT_THROW(config_dict_from_text("#Z1=[29],'a'"), ConversionError);
  EXPECT_THROW(config_dict_from_text("#Z1={'a':1},'a'"), ConversionError);
}

TEST(ConfigDocument, RepeatedIdsGiveSeparateObjects) {
  // Objects of one id are neither merged nor replaced, so code that looks up by id has to expect
  // duplicates.
  EXPECT_EQ(read_to_json("#Z1=29,'a'\n#Z1=29,'b'"),
            R"({"fobs": [{"name": "a", "id": 1}, {"name": "b", "id": 1}], "counters": {}})");
}

TEST(ConfigDocument, FailuresNameTheLineAndGiveNoDocument) {
  const struct {
    const char* text;
    const char* message_part;
  } cases[] = {
      {"#S36=1\n\n#Z7=2,'zone',1000",
       "line 3 (#Z7=2,'zone',1000): guard_zones object 7: argument 2 (start_delay) is missing"},
      {"#Z7=12,'b',1,'x',0", "argument 2 (work_time)"},
      {"#Z5=0,'A", "line 1"},
      {"#S208='net','secret'", "#S208=***"},
      {"#Z8=4,'Ivan'", "#Z8=***"},
  };
  for (const auto& c : cases) {
    try {
      config_dict_from_text(c.text);
      // Reached when nothing was thrown; without it a text that converts by mistake would pass
      // unnoticed.
      ADD_FAILURE() << "no failure for " << c.text;
    } catch (const ConversionError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message_part), std::string::npos) << e.what();
    }
  }
}

TEST(ConfigDocument, WritingOrderIsSettingsObjectsUnknownCounters) {
  // The keys stand in nearly the reverse of the written order, to show that the document's order
  // does not decide it. Object types follow the registry, so the indicator precedes the fobs,
  // while the two fobs keep their list order. An output of -1 is written as 255, the foreign key
  // is skipped, and the counters become 3 * 4096 + 7 = 12295 and 0 * 4096 + 1 = 1.
  const Json document = text::read_json(R"({
      "counters": {"3": 7, "0": 1},
      "unknown": ["#S99=abc", "free text"],
      "fobs": [{"name": "f2", "id": 9}, {"name": "f1", "id": 8}],
      "guard_indicators": [{"name": "g", "physical_output": -1, "id": 4}],
      "timezone": 3,
      "not_a_key_of_ours": 1})");
  EXPECT_EQ(config_dict_to_text(document),
            "#S36=3\r\n#Z4=13,'g',255\r\n#Z9=29,'f2'\r\n#Z8=29,'f1'\r\n#S99=abc\r\nfree "
            "text\r\n#Z12295=*\r\n#Z1=*\r\n");
}

TEST(ConfigDocument, WritingFailuresNameTheObject) {
  // A count has to stay below 4096, because 3 * 4096 + 4096 would be the id of author 4 with count
  // 0. "3" and "+3" are different keys but the same author number, so together they count as a
  // duplicate. An unknown line is refused when reading it back would trim it, split it, drop it,
  // fail on it or take it for another kind.
  const struct {
    const char* document;
    const char* message_part;
  } cases[] = {
      {R"({"fobs": [{"id": 3}]})", "fobs object 3: key 'name' is missing"},
      {R"({"fobs": [{"name": "x"}]})", "fobs object without id: key 'id' is missing"},
      {R"({"fobs": [{"name": "x", "id": -1}]})", "negative"},
      {R"({"counters": {"3": 1.5}})", "counter of author 3"},
      {R"({"counters": {"3": 4096}})", "out of range"},
      {R"({"counters": {"x": 1}})", "counter of author x"},
      {R"({"unknown": [5]})", "not a text"},
      // Lines that would not come back as the same unknown line.
      {R"({"unknown": [""]})", "unknown line : it is empty"},
      {R"({"unknown": [" x"]})", "white space"},
      {R"({"unknown": ["a\nb"]})", "line break"},
      {R"({"unknown": ["a\u2028b"]})", "line break"},
      {R"({"unknown": ["#S36=1"]})", "unknown line #S36=1: it reads as a line of a known kind"},
      {R"({"unknown": ["#Z5=29,'f'"]})", "known kind"},
      {R"({"unknown": ["#Z5~"]})", "known kind"},
      {R"({"unknown": ["#Z4096=*"]})", "known kind"},
      {R"({"unknown": ["#Z5=23,'open"]})", "does not decode"},
      {R"({"counters": {"3": 1, "+3": 2}})", "given twice"},
      {R"({"fobs": [{"name": "a\u2028b", "id": 1}]})", "fobs object 1: a text holds a line break"},
      // Writing checks the order of every list, also of lists that are already in order.
      {R"({"ui_groups": [{"name": "a", "icon": 1, "items": [], "position": "x", "id": 1},
                         {"name": "b", "icon": 1, "items": [], "position": 2, "id": 2}]})",
       "ui_groups: positions mix texts and numbers"},
      {R"({"ui_groups": [{"name": "a", "icon": 1, "items": [], "position": [1], "id": 1}]})",
       "cannot be ordered"},
      {R"([])", "not a map"},
  };
  for (const auto& c : cases) {
    try {
      config_dict_to_text(text::read_json(c.document));
      ADD_FAILURE() << "no failure for " << c.document;
    } catch (const ConversionError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message_part), std::string::npos) << e.what();
    }
  }
}

// The text is written without being scanned again: a line break is found wherever the converters write a
// text, in a key of a map as much as in a list, and the line list refuses the same objects.
TEST(ConfigDocument, LineBreaksAreFoundWhereverATextIsWritten) {
  // The break sits in a plain field, in a nested list, in a map key, and in a map value of the
  // second object, so that a check limited to top-level texts would not be enough.
  const char* const documents[] = {
      R"({"fobs": [{"name": "\u0085", "id": 1}]})",
      R"({"fobs": [{"name": "f", "rest": [1, ["x\u2029"]], "id": 1}]})",
      R"({"fobs": [{"name": "f", "rest": [{"key\u2028": 1}], "id": 1}]})",
      R"({"fobs": [{"name": "f", "id": 1}, {"name": "g", "rest": [{"k": "\u2028"}], "id": 2}]})",
  };
  for (const char* document : documents) {
    const Json parsed = text::read_json(document);
    // The unary plus turns both lambdas into plain function pointers of one type; without it the
    // braced list would have no common element type to deduce.
    for (const auto& write :
         {+[](const Json& d) { config_dict_to_text(d); }, +[](const Json& d) { iter_config_lines(d); }}) {
      try {
        write(parsed);
        ADD_FAILURE() << "no failure for " << document;
      } catch (const ConversionError& e) {
        EXPECT_NE(std::string(e.what()).find("a text holds a line break"), std::string::npos) << e.what();
      }
    }
  }
  // Escaped, control characters that end lines stay within the line.
  EXPECT_EQ(config_dict_to_text(text::read_json(R"({"fobs": [{"name": "a\nb\r", "id": 1}]})")),
            "#Z1=29,'a\\nb\\r'\r\n");
}

// Reading puts the objects of a type in position order, so writing does too: the written text reads back
// to the same lines.
TEST(ConfigDocument, ObjectsAreWrittenInTheOrderReadingGivesThem) {
  // Object 1 has no position, so it is written with 0 and goes last, behind positions 1 and 2.
  // Reading also sorts 0 last, which is what makes the second round trip stable.
  const Json document = text::read_json(R"({"ui_groups": [
      {"name": "c", "icon": 1, "items": [], "id": 1}, {"name": "b", "icon": 1, "items": [], "position": 2, "id": 2},
      {"name": "a", "icon": 1, "items": [], "position": 1, "id": 3}]})");
  const std::string written = config_dict_to_text(document);
  EXPECT_EQ(written, "#Z3=42,'a',1,[],1\r\n#Z2=42,'b',1,[],2\r\n#Z1=42,'c',1,[],0\r\n");
  EXPECT_EQ(config_dict_to_text(config_dict_from_text(written).document), written);
}

// Found by fuzzing: a value quoted in a failure message held a stray byte that is no UTF-8, and quoting
// it failed with the JSON library's own error instead of the conversion error.
TEST(ConfigDocument, WritingFailuresQuoteTextsThatAreNoValidUtf8) {
  // 0xD0 starts a two-byte UTF-8 sequence, so alone it is invalid. The documents are built in code
  // because JSON text has to be valid UTF-8 to be parsed.
  const std::string stray = "\xD0";
  const Json documents[] = {
      Json{{"fobs", Json::array({Json{{"id", stray}}})}},
      Json{{"unknown", Json::array({Json::array({stray})})}},
      Json{{"counters", Json{{"3", stray}}}},
  };
  for (const Json& document : documents) {
    EXPECT_THROW(config_dict_to_text(document), ConversionError);
  }
}

TEST(ConfigDocument, IntrinsicSettingsCopyOnlyTheirKeys) {
  const Json from = text::read_json(
      R"({"usbpassword": "u", "timezone": 3, "fobs": [], "device": {"name": "d"}, "stockconfig": {"id": 1}})");
  Json to = text::read_json(R"({"timezone": 1, "apn": "keep", "fobs": [{"name": "x", "id": 1}]})");
  // Copied keys overwrite in place or are appended, so timezone keeps its first position. The
  // target's own apn and fobs survive, and stockconfig is not among the keys copied.
  copy_intrinsic_settings(from, to);
  EXPECT_EQ(
      to_page_json(to),
      R"({"timezone": 3, "apn": "keep", "fobs": [{"name": "x", "id": 1}], "usbpassword": "u", "device": {"name": "d"}})");
}

TEST(ConfigDocument, FindsTheFirstObjectInRegistryOrder) {
  const Json document = text::read_json(
      R"({"fobs": [{"name": "fob", "id": 5}], "guard_zones": [{"name": "zone", "id": 5}, {"name": "z2", "id": 6.0}]})");
  // Both lists hold id 5, and the guard zone wins although fobs come first in the document. Ids
  // compare by value, so 6 also finds the object whose id is 6.0.
  const auto found = find_object_and_type_by_id(document, 5);
  ASSERT_NE(found.object, nullptr);
  EXPECT_EQ(found.type->type_name, "guard_zones");
  EXPECT_EQ((*found.object)["name"], "zone");
  EXPECT_EQ((*find_object_by_id(document, 6))["name"], "z2");
  EXPECT_EQ(find_object_by_id(document, 7), nullptr);
}

// What a backup, a dropped file or a controller's file is taken for: a configuration needs a setting or
// object line besides converting. The objects are counted over all types, not counters or deletions.
TEST(ConfigDocument, ATextReadsAsAConfigurationOnlyWithASettingOrObjectLine) {
  // The letter converts without error, but solely into unknown lines, and so is no configuration.
  // Counter and deletion lines are enough to be accepted, with an object count of 0. The last case
  // counts one pump, two fobs and one zone: 4.
  const struct {
    const char* name;
    std::string_view text;
    bool reads;
    std::size_t objects;
  } cases[] = {
      {"empty", "", false, 0},
      {"blank lines", "\r\n \r\n\t\n", false, 0},
      {"a letter", "Dear technician,\r\nplease call #5.\r\n", false, 0},
      {"a line that does not convert", "#S36=1\r\n#Z5=17,'unterminated\r\n", false, 0},
      {"a setting", "#S36=3\r\n", true, 0},
      {"an indented object", " \t#Z7=29,'fob'", true, 1},
      {"counters and a deletion only", "#Z4096=*\n#Z5~\n", true, 0},
      {"objects of several types among other lines",
       "junk\r\n#Z5=17,'pump',7,90000\r\n#Z7=29,'fob'\r\n#Z8=29,'fob 2'\r\n"
       "#Z9=2,'zone',0,0,[],[],[],[],[],[]\r\n#Z4096=*\r\n",
       true, 4},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(reads_as_configuration(c.text), c.reads) << c.name;
    // Both functions have to agree on every text: the first gives the bare answer, the second also
    // hands out the document that was read.
    const auto read = read_configuration(c.text);
    ASSERT_EQ(read.has_value(), c.reads) << c.name;
    if (read) {
      EXPECT_EQ(object_count(read->document), c.objects) << c.name;
    }
  }
}

}  // namespace
}  // namespace velk::parser
