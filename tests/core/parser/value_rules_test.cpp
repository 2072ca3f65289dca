/*
 * Pins the small value conversions that the object and setting converters are built from. Numbers
 * are first coerced to integers, reals or bits, then rules change between the number stored in a
 * line and the value shown in the document, mostly as pairs of a read and a write. The list
 * helpers for defaults and extra arguments come last. Rule results are compared as page JSON,
 * because 1 and 1.0 count as different output.
 */
#include "core/parser/value_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "core/parser/conversion_error.h"
#include "core/text/json_writer.h"

namespace velk::parser {
namespace {

using text::to_page_json;

// A real is cut toward zero, so -2.9 gives -2 and not -3. Text may have spaces around it and a
// sign, but "1.5" is refused although the real 1.5 would be cut. 1e30 does not fit 64 bits and
// fails instead of wrapping.
TEST(Coercion, IntegerOf) {
  const struct {
    Json value;
    std::int64_t expected;
  } cases[] = {{7, 7}, {true, 1}, {false, 0}, {-2.9, -2}, {2.9, 2}, {" -12 ", -12}, {"+5", 5}};
  for (const auto& c : cases) EXPECT_EQ(integer_of(c.value), c.expected) << c.value;
  for (const Json& bad : {Json(nullptr), Json::array(), Json("1.5"), Json(""), Json("x1"), Json(1e30)}) {
    EXPECT_THROW(integer_of(bad), ConversionError) << bad;
  }
}

TEST(Coercion, RealOf) {
  const struct {
    Json value;
    double expected;
  } cases[] = {{7, 7.0}, {true, 1.0}, {2.5, 2.5}, {" -1.5e1 ", -15.0}, {"3", 3.0}};
  for (const auto& c : cases) EXPECT_EQ(real_of(c.value), c.expected) << c.value;
  for (const Json& bad : {Json(nullptr), Json::array(), Json(""), Json("1,5"), Json("--1")}) {
    EXPECT_THROW(real_of(bad), ConversionError) << bad;
  }
}

// A tie goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The scaled rows repeat the
// product the writing rules form, where 0.0025 * 1000 is a tie and gives 2.
TEST(Rounding, TiesToEvenOnTheDoubleProduct) {
  const struct {
    double value;
    std::int64_t expected;
  } cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {0.0005 * 1000, 0}, {0.0025 * 1000, 2}, {2.51, 3}};
  for (const auto& c : cases) EXPECT_EQ(round_half_even(c.value), c.expected) << c.value;
  EXPECT_THROW(round_half_even(1e300), ConversionError);
}

struct RuleCase {
  rule::Rule rule;
  Json input;
  const char* expected;  // page JSON, so that reals and integers differ
};

TEST(Rules, ReadingAndWriting) {
  using namespace rule;
  // Temperatures are stored as tenths above -273: 2980 / 10 - 273 = 25.0. The long result for 2981
  // fixes the order of the steps, as (2981 - 2730) / 10 would print 25.1. In the optional form a
  // stored 0 means no value and reads as an empty text, so a real zero has to be written as 2730.
  // A shift is a signed byte of tenths: 250 - 256 = -6 gives -0.6. The chain applies its rules
  // from left to right, so the text becomes an integer before it is divided.
  const RuleCase cases[] = {
      {unassigned_channel_read, 255, "-1"},
      {unassigned_channel_read, 254, "254"},
      {unassigned_channel_write, -1, "255"},
      {unassigned_channel_write, 3, "3"},
      {optional_reference_read, 0, "null"},
      {optional_reference_read, 0.0, "null"},
      {optional_reference_read, 17, "17"},
      {optional_reference_write, nullptr, "0"},
      {optional_reference_write, "x", "\"x\""},
      {optional_reference_write_integer, "17", "17"},
      {temperature_read, 2980, "25.0"},
      {temperature_read, 2981, "25.100000000000023"},
      {temperature_write, 25.1, "2981"},
      {temperature_write, "-40", "2330"},
      {optional_temperature_read, 0, "\"\""},
      {optional_temperature_read, 2730, "0.0"},
      {optional_temperature_write, "", "0"},
      {optional_temperature_write, nullptr, "0"},
      {optional_temperature_write, 0, "2730"},
      {tenths_read, 12, "1.2"},
      {tenths_write, 1.25, "12"},
      {hundredths_read, 100, "1.0"},
      {hundredths_write, 0.015, "2"},
      {milliseconds_read, 1500, "1.5"},
      {milliseconds_write, 0.0025, "2"},
      {milliseconds_write, 0.0005, "0"},
      {minutes_read, 30000, "0.5"},
      {minutes_write, 2, "120000"},
      {signed_shift_read, 250, "-0.6"},
      {signed_shift_read, 5, "0.5"},
      {signed_shift_read, 127, "12.7"},
      {signed_shift_read, 128, "-12.8"},
      {signed_shift_write, -0.6, "250"},
      {signed_shift_write, 0.5, "5"},
      {signed_shift_write, 12.7, "127"},
      {signed_shift_write, -12.8, "128"},
      {chain<integer, milliseconds_read>, "1500", "1.5"},
  };
  for (const auto& c : cases) EXPECT_EQ(to_page_json(c.rule(c.input)), c.expected) << c.input;
}

TEST(Rules, WrongKindsFail) {
  using namespace rule;
  // The stored number must be a number already, while the writing rule also takes a temperature
  // given as text, such as "-40".
  EXPECT_THROW(temperature_read("2980"), ConversionError);
  EXPECT_THROW(milliseconds_write(nullptr), ConversionError);
  EXPECT_THROW(tenths_write(Json::array()), ConversionError);
  // A shift byte out of range would read as a value that never writes back the same.
  for (const Json& raw : {Json(256), Json(2418), Json(-1), Json(-300.5)}) {
    EXPECT_THROW(signed_shift_read(raw), ConversionError) << raw;
  }
  // Nor is a shift beyond the byte written: it would give a line that does not read.
  for (const Json& shift : {Json(-30), Json(30), Json(12.8), Json(-12.9), Json(12.76)}) {
    // The range is checked after rounding: 12.76 becomes 127.6 tenths, which rounds to 128, one
    // above the largest positive shift.
    EXPECT_THROW(signed_shift_write(shift), ConversionError) << shift;
  }
}

TEST(Coercion, WholeNumbersOfRegistersAndBytes) {
  EXPECT_EQ(whole_of(Json(12.0)), 12);
  EXPECT_EQ(whole_of(Json(" 7 ")), 7);
  EXPECT_EQ(whole_of(Json(true)), 1);
  // Both ends of the range are allowed.
  EXPECT_EQ(whole_within(Json(255), 0, 255), 255);
  for (const Json& bad : {Json(12.345), Json(-0.5), Json("1.5"), Json(nullptr)}) {
    EXPECT_THROW(whole_of(bad), ConversionError) << bad;
  }
  for (const Json& bad : {Json(256), Json(-1), Json(0.5)}) {
    EXPECT_THROW(whole_within(bad, 0, 255), ConversionError) << bad;
  }
}

// Registers, flags and packed arguments: a whole real counts as its integer, a fraction has no bits.
TEST(Coercion, BitsOfRegistersAndPackedArguments) {
  const struct {
    Json value;
    std::uint64_t expected;
  } cases[] = {{Json(-1), ~std::uint64_t{0}},
               {Json(~std::uint64_t{0}), ~std::uint64_t{0}},
               {Json(260.0), 260},
               {Json(-1.0), ~std::uint64_t{0}},
               {Json(true), 1}};
  // Negative numbers give their two's complement bits, so -1 and -1.0 set all 64, and an unsigned
  // value above the signed range is kept. Text is refused here, though whole_of accepts it.
  for (const auto& c : cases) EXPECT_EQ(whole_bits(c.value), c.expected) << c.value;
  for (const Json& bad : {Json(1.5), Json(NAN), Json(1e30), Json("6"), Json(nullptr)}) {
    EXPECT_THROW(whole_bits(bad), ConversionError) << bad;
  }
  // A register the converter keeps as it stands stays so, a whole real included.
  for (const Json& kept : {Json(4.0), Json(4), Json("x"), Json(nullptr)}) {
    // The rule only checks a number for a fraction and returns the input itself, so text and null
    // pass through.
    EXPECT_EQ(to_page_json(rule::bits(kept)), to_page_json(kept)) << kept;
  }
  for (const Json& bad : {Json(4.5), Json(NAN), Json(INFINITY)}) {
    EXPECT_THROW(rule::bits(bad), ConversionError) << bad;
  }
}

TEST(ListHelpers, GetValueZeroToNoneAddRest) {
  const Json list = Json::array({1, nullptr});
  // The default replaces only an element beyond the end of the list; a null that is present is
  // returned as null.
  EXPECT_EQ(get_value(list, 1, 5), Json(nullptr));
  EXPECT_EQ(get_value(Json::array({1}), 1, 5), Json(5));
  EXPECT_EQ(get_value(Json::array({1}), 3), Json(nullptr));
  EXPECT_TRUE(zero_to_none(false).is_null());
  EXPECT_EQ(zero_to_none("0"), Json("0"));
  EXPECT_EQ(to_page_json(add_rest(Json::array({1, 2}), 2)), "{}");
  EXPECT_EQ(to_page_json(add_rest(Json::array({1, 2, 3}), 2)), R"({"rest": [3]})");
  // The author sits from bit 12 upward: 3 * 4096 = 12288, and the low value 3 makes 12291.
  EXPECT_EQ(author_bits(3) | 3, 12291);
  EXPECT_EQ(get_author(12291), 3);
}

}  // namespace
}  // namespace velk::parser
