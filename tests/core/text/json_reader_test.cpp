/*
 * Checks what read_json accepts, what type and value each number gets, and that malformed text
 * ends in JsonSyntaxError. Some results are passed through the JSON writer, so those expectations
 * depend on its format too.
 */
#include "core/text/json_reader.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/text/json_writer.h"

namespace velk::text {
namespace {

TEST(JsonReader, KeepsKeyOrderAndTellsIntegersFromReals) {
  // An exponent makes a number real even when its value is whole, so 2e0 comes back as 2.0, while
  // -0 is an integer and loses its sign.
  const Json value = read_json(R"( {"z": 1, "a": 1.0, "m": [2e0, -0, 3], "s": "\u0439\ud83d\ude00"} )");
  EXPECT_EQ(to_page_json(value), R"({"z": 1, "a": 1.0, "m": [2.0, 0, 3], "s": "\u0439\ud83d\ude00"})");
}

TEST(JsonReader, IntegersBeyond64BitsBecomeReals) {
  EXPECT_TRUE(read_json("9223372036854775807").is_number_integer());
  // This is 2^63, one more than a signed 64-bit integer holds; as a power of two it is exact in a
  // double, so the comparison below can be exact.
  const Json big = read_json("9223372036854775808");
  ASSERT_TRUE(big.is_number_float());
  EXPECT_EQ(big.get<double>(), 9223372036854775808.0);
  EXPECT_TRUE(std::isinf(read_json("1e400").get<double>()));
  // Too small for a double, it becomes zero; -0.0 equals 0.0, so the sign is not checked here.
  EXPECT_EQ(read_json("-1e-400").get<double>(), 0.0);
}

TEST(JsonReader, NonFiniteLiteralsOnlyWhenAllowed) {
  EXPECT_THROW(read_json("NaN"), JsonSyntaxError);
  EXPECT_TRUE(std::isnan(read_json("NaN", {.allow_non_finite = true}).get<double>()));
  EXPECT_EQ(to_compact_json(read_json("[-Infinity, Infinity]", {.allow_non_finite = true})), "[-Infinity,Infinity]");
}

TEST(JsonReader, RejectsMalformedDocuments) {
  for (const char* bad : {"", "[1,]", "{\"a\" 1}", "[01]", "\"a", "'a'", "[1] x", "tru", "{1: 2}", "\"\\x\"",
                          "\"a\nb\"", "1.", "-", "[", "\"\\ud800\\u00\""}) {
    EXPECT_THROW(read_json(bad), JsonSyntaxError) << bad;
  }
}

TEST(JsonReader, DeepNestingFailsInsteadOfExhaustingTheStack) {
  EXPECT_THROW(read_json(std::string(100000, '[')), JsonSyntaxError);
}

TEST(JsonReader, LoneSurrogateBecomesReplacementCharacter) {
  EXPECT_EQ(read_json(R"("\ud800x")").get<std::string>(), "\uFFFDx");
}

}  // namespace
}  // namespace velk::text
