#include "core/parser/arguments.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/parser/conversion_error.h"
#include "core/text/json_writer.h"

namespace velk::parser {
namespace {

struct ArgumentCase {
  const char* text;      // the argument text as it stands in a line
  const char* elements;  // the decoded list as page JSON
};

// Canonical texts: each decodes to its list and that list encodes back to the same text.
const ArgumentCase CANONICAL[] = {
    {"0,'it\\'s',1.5,true,null,[1,2]", R"([0, "it's", 1.5, true, null, [1, 2]])"},
    {"8,{'k':'v'},0.1,1e-05,25.0", R"([8, {"k": "v"}, 0.1, 1e-05, 25.0])"},
    {"'Котёл','ё'", R"(["\u041a\u043e\u0442\u0451\u043b", "\u0451"])"},
    {"'c\"d'", R"(["c\"d"])"},
    {"'a\\\"", R"(["a\\"])"},  // a text ending in a backslash
    {"'tab\\there'", R"(["tab\there"])"},
    {"'a\\\\b'", R"(["a\\b"])"},
    {"'line\\nbreak\\u0001'", R"(["line\nbreak\u0001"])"},
    {"1e+16,-0.0,NaN,Infinity,-Infinity", "[1e+16, -0.0, NaN, Infinity, -Infinity]"},
    {"{'a\\'b':[]}", R"([{"a'b": []}])"},
    {"'a\\\\b\"c\\'d',[' \"\\'']",
     R"(["a\\b\"c'd", [" \"'"]])"},  // every swapped character, in and out of runs
    {"", "[]"},
};

TEST(Arguments, CanonicalTextsRoundTrip) {
  for (const auto& c : CANONICAL) {
    const Json list = decode_arguments(c.text);
    EXPECT_EQ(text::to_page_json(list), c.elements) << c.text;
    EXPECT_EQ(encode_arguments(list), c.text) << c.elements;
  }
}

TEST(Arguments, DecodingForgivesWhatWritingNeverProduces) {
  const ArgumentCase cases[] = {
      {"5,'a\\'b'", R"([5, "a'b"])"},
      {"'raw\ttab'", R"(["rawtab"])"},            // control characters typed raw disappear
      {"'a\\\t\'b','c,d'", R"(["a'b", "c,d"])"},  // even inside an escape, which then still counts
      {"1, 2 ,  'x'", R"([1, 2, "x"])"},
      {"'ring\u030A'", R"(["ring'"])"},  // the placeholder character reads as an apostrophe
  };
  for (const auto& c : cases) EXPECT_EQ(text::to_page_json(decode_arguments(c.text)), c.elements) << c.text;
  EXPECT_THROW(decode_arguments("\"x\""), ConversionError) << "a bare double quote is not a string delimiter";
}

TEST(Arguments, PlaceholderInsideATextIsWrittenAsADoubleQuote) {
  const std::string text = encode_arguments(Json::array({"a\u030Ab"}));
  EXPECT_EQ(text, "'a\"b'");
  EXPECT_EQ(decode_arguments(text), Json::array({"a\"b"}));
}

// Texts whose written form does not decode back to them, or differs from what the page would expect.
TEST(Arguments, WrittenFormsOfTextsThatDoNotComeBackAsThemselves) {
  const struct {
    Json elements;
    const char* text;
  } cases[] = {
      {Json::array({"\xD0x"}), "'\xEF\xBF\xBDx'"},  // a byte that is no UTF-8 becomes U+FFFD
      {Json::array({"a\\\u030A"}), "'a\\\\\"'"},    // a backslash before a placeholder stays escaped
      {Json::array({"\x7F"}), "'\x7F'"},            // DEL is no control character to escape
      {Json::array({Json::array({"a\\"}), Json{{"k\\", 1}}}), "['a\\\"],{'k\\\":1}"},
  };
  for (const auto& c : cases) EXPECT_EQ(encode_arguments(c.elements), c.text) << c.text;
}

// Writers of lines learn from writing an argument whether a text in it would end the line.
TEST(Arguments, WritingAnArgumentTellsWhetherATextEndsALine) {
  const struct {
    Json argument;
    bool line_break;
  } cases[] = {
      {"a\u2028b", true},
      {"\u2029", true},
      {"\u0085", true},
      {Json::array({1, Json::array({"\u2028"})}), true},
      {Json{{"\u0085", 1}}, true},
      {Json{{"k", "\u2029"}}, true},
      {"a\nb\r\x0b\x1c", false},  // written as escapes
      {"\xC2", false},            // a stray lead byte is written as U+FFFD
      {"Котёл \u2027\u202A", false},
      {12.5, false},
  };
  for (const auto& c : cases) {
    std::string out = "#Z1=29";
    EXPECT_EQ(append_encoded_argument(out, c.argument), c.line_break) << text::to_page_json(c.argument);
  }
}

TEST(Arguments, MalformedListsFail) {
  for (const char* bad : {"'a", "abc", "1,", ",1", "[1", "{'a'}", "0,'x'y'", "1 2"}) {
    EXPECT_THROW(decode_arguments(bad), ConversionError) << bad;
  }
}

}  // namespace
}  // namespace velk::parser
