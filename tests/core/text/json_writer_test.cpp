/*
 * Checks the text written for reals and for whole documents in two forms: page JSON, which has
 * spaces after separators and escapes non-ASCII characters, and compact JSON, which has no spaces
 * and keeps valid UTF-8 as it is. Both keep keys in the order they were added.
 */
#include "core/text/json_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velk::text {
namespace {

TEST(FormatReal, ShortestRoundTripWithFractionOrExponent) {
  // Plain notation is used from 0.0001 up to below 1e16 and an exponent outside that range. Digits
  // are the fewest that read back as the same double, so the rounding error of 298.1 - 273 stays
  // visible.
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {25.0, "25.0"},
      {-23.0, "-23.0"},
      {2981.0 / 10 - 273, "25.100000000000023"},
      {0.1, "0.1"},
      {1.5, "1.5"},
      {0.0001, "0.0001"},
      {0.00001, "1e-05"},
      {0.000015, "1.5e-05"},
      {1e15, "1000000000000000.0"},
      {1e16, "1e+16"},
      {1.2345678901234568e17, "1.2345678901234568e+17"},
      {123456.789, "123456.789"},
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {5e-324, "5e-324"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {std::numeric_limits<double>::infinity(), "Infinity"},
      {-std::numeric_limits<double>::infinity(), "-Infinity"},
      {std::nan(""), "NaN"},
  };
  // Comparing texts tells -0.0 from 0.0 and lets NaN match, which comparing doubles would not.
  for (const auto& c : cases) EXPECT_EQ(format_real(c.value), c.text);
}

TEST(PageJson, SeparatorsOrderAndAsciiEscapes) {
  Json document = Json::object();
  // Key b comes before a, so sorted output would fail.
  document["12"] = Json{{"b", 1}, {"a", 25.0}};
  document["5"] = Json::array({true, false, nullptr, "Котёл \"1\"\\\n\t\x01\x7f", "\U0001F600"});
  EXPECT_EQ(to_page_json(document),
            "{\"12\": {\"b\": 1, \"a\": 25.0}, \"5\": [true, false, null, "
            "\"\\u041a\\u043e\\u0442\\u0451\\u043b \\\"1\\\"\\\\\\n\\t\\u0001\\u007f\", \"\\ud83d\\ude00\"]}");
  EXPECT_EQ(to_page_json(Json::object()), "{}");
  EXPECT_EQ(to_page_json(Json::array()), "[]");
}

TEST(CompactJson, NoSpacesAndNonAsciiAsItIs) {
  const Json list = Json::array({0, "it's", 1.5, Json{{"k", "й"}}, "\b\f\r\x1f\x7f"});
  EXPECT_EQ(to_compact_json(list), "[0,\"it's\",1.5,{\"k\":\"й\"},\"\\b\\f\\r\\u001f\x7f\"]");
}

TEST(CompactJson, StrayBytesBetweenValidTextsBecomeReplacementCharacters) {
  const struct {
    const char* text;
    const char* json;
  } cases[] = {
      {"a\xFF"
       "б",
       "\"a\xEF\xBF\xBD"
       "б\""},
      {"\x80", "\"\xEF\xBF\xBD\""},
      {"Котёл\xD0", "\"Котёл\xEF\xBF\xBD\""},  // a cut-off sequence at the end
      {"x\xC3\x28y", "\"x\xEF\xBF\xBD(y\""},
  };
  // Only the stray bytes are replaced: in the last case 0xC3 lacks its continuation, and the '('
  // after it survives.
  for (const auto& c : cases) EXPECT_EQ(to_compact_json(Json(c.text)), c.json) << c.text;
}

TEST(PageJson, StringLiteralCarriesQuotesAndBackslashes) {
  EXPECT_EQ(page_string_literal("a \"b\" \\c"), "\"a \\\"b\\\" \\\\c\"");
}

}  // namespace
}  // namespace velk::text
