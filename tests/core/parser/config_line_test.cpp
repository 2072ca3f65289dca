/*
 * Checks how a single line is classified and written back, and how a whole text is cut into lines
 * first. parse_line gives a variant of setting, deletion, counter, object or unknown line,
 * to_string turns it into canonical text, and parse_config adds the trimmed text and line number.
 * A line outside the grammar is kept as unknown, whereas an object line with bad arguments throws.
 */
#include "core/parser/config_line.h"

#include <gtest/gtest.h>

#include "core/parser/config_text.h"
#include "core/parser/conversion_error.h"
#include "core/text/json_writer.h"

namespace velk::parser {
namespace {

TEST(ParseLine, SettingLinesWhateverTheAction) {
  // Leading zeros are dropped, so 036 is setting 36, and the action character is not kept.
  for (const char* text : {"#S36:3", "#S36=3", "#S36~3", "#S036$3"}) {
    EXPECT_EQ(parse_line(text), ConfigLine(SettingLine{36, "3"})) << text;
  }
  EXPECT_EQ(parse_line("#S99$"), ConfigLine(SettingLine{99, ""}));
}

TEST(ParseLine, DeletionsCountersAndObjects) {
  EXPECT_EQ(parse_line("#Z5~"), ConfigLine(DeleteObjectLine{5}));
  EXPECT_EQ(parse_line("#Z5~junk"), ConfigLine(DeleteObjectLine{5}));
  // 12291 = 3 * 4096 + 3, hence author 3 and count 3. The ':' form is written back with '='.
  EXPECT_EQ(parse_line("#Z12291=*"), ConfigLine(CounterLine{3, 3}));
  EXPECT_EQ(parse_line("#Z12291:*"), ConfigLine(CounterLine{3, 3}));
  EXPECT_EQ(to_string(parse_line("#Z12291:*")), "#Z12291=*");

  const ConfigLine object = parse_line("#Z7:0,'A'");
  ASSERT_TRUE(std::holds_alternative<ObjectLine>(object));
  const auto& line = std::get<ObjectLine>(object);
  EXPECT_EQ(line.object_id, 7);
  EXPECT_EQ(line.action, ':');
  EXPECT_EQ(line.subtype, Json(0));
  EXPECT_EQ(line.args, Json::array({"A"}));
  ObjectLine rewritten = line;
  // An object line, unlike a counter, stores its action, so '=' has to be set before writing to
  // get that form.
  rewritten.action = '=';
  EXPECT_EQ(rewritten.to_string(), "#Z7=0,'A'");
}

TEST(ParseLine, LinesOutsideTheGrammarAreKeptAsUnknown) {
  // '$' is accepted after a setting number but not after an object id. The id too large for 64
  // bits also makes the line unknown rather than an error.
  for (const char* text : {"#Z5$1,2", "#Y5=1", "#z5=1", "#Z=1", "Z5=1", "#comment", "#Z5", "#S", "#Zx5=1",
                           "#Z99999999999999999999=1,2"}) {
    EXPECT_EQ(parse_line(text), ConfigLine(UnknownLine{text})) << text;
  }
}

TEST(ParseLine, ObjectLinesWithoutDecodableArgumentsFail) {
  // Each line has a valid id and an action for objects, so it is past the point where it could
  // count as unknown.
  for (const char* text : {"#Z5=", "#Z5:", "#Z5=0,'A", "#Z5=0,abc", "#Z5=0,", "#Z5=0,\"x\""}) {
    EXPECT_THROW(parse_line(text), ConversionError) << text;
  }
}

TEST(LineText, EveryKindWritesItsCanonicalForm) {
  EXPECT_EQ(to_string(ObjectLine{12, '=', 4, Json::array({"Иван", 1.5, nullptr})}), "#Z12=4,'Иван',1.5,null");
  EXPECT_EQ(to_string(DeleteObjectLine{3}), "#Z3~");
  EXPECT_EQ(to_string(SettingLine{204, "secret"}), "#S204=secret");
  EXPECT_EQ(to_string(CounterLine{1, 4095}), "#Z8191=*");
  EXPECT_EQ(to_string(UnknownLine{"anything at all"}), "anything at all");
}

TEST(ParseConfig, EveryLineBoundaryAndTrimmedWhiteSpace) {
  // 0x1c to 0x1e end a line, but 0x1f is white space to trim, as the end of the last line shows.
  const std::string text =
      "#S36=1\r\n#S36=2\r#S36=3\n\n  \u00A0#S36=4\u3000 \v#S36=5\f#S36=6\x1c#S36=7\x1d#S36=8\x1e#S36=9"
      "\u0085#S36=10\u2028#S36=11\u2029#S36=12\t\x1f";
  std::vector<std::string> values;
  for (const auto& parsed : parse_config(text)) values.push_back(std::get<SettingLine>(parsed.line).value);
  EXPECT_EQ(values, (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}));
}

TEST(ParseConfig, KeepsTrimmedTextAndLineNumbers) {
  // Blank lines give no entry but still count, so the two results carry numbers 2 and 4.
  const auto lines = parse_config("\r\n  #Z5$x  \r\n\r\nlast");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].line_number, 2u);
  EXPECT_EQ(lines[0].text, "#Z5$x");
  EXPECT_EQ(lines[1].line_number, 4u);
  EXPECT_EQ(lines[1].line, ConfigLine(UnknownLine{"last"}));
}

}  // namespace
}  // namespace velk::parser
