/*
 * Pins how the two data bytes of an OpenTherm frame become a JSON value and how the value becomes
 * bytes again. One table runs every format in both directions; the other tests cover what belongs
 * to one direction: bits that decoding skips, numbers that encoding wraps, truncates or passes on,
 * and values it refuses with OpenThermError. An encoder's result may hold numbers outside 0 to
 * 255, and encode_frame is where those are rejected.
 */
#include "core/opentherm/formats.h"

#include <gtest/gtest.h>

#include "core/opentherm/opentherm_error.h"
#include "core/text/json_writer.h"

namespace velk::opentherm {
namespace {

using namespace formats;

// The first byte is the high one: 0x12 and 0x34 make 18 * 256 + 52 = 4660. The f88 formats divide
// the signed 16-bit number by 256, so 0x15 and 0x80 give 21.5, and 0xFF and 0x80 give -128 / 256 =
// -0.5.
struct FormatCase {
  const char* label;
  Decoder decode;
  Encoder encode;
  std::uint8_t hb;
  std::uint8_t lb;
  const char* value;  // page JSON of the decoded value
};

// Each case decodes the bytes to the value and encodes the value back to the same bytes.
const FormatCase ROUND_TRIPS[] = {
    {"u16 zero", u16, encode_u16, 0, 0, "0"},
    {"u16 max", u16, encode_u16, 0xFF, 0xFF, "65535"},
    {"u16 mixed", u16, encode_u16, 0x12, 0x34, "4660"},
    {"s16 min", s16, encode_s16, 0x80, 0x00, "-32768"},
    {"s16 max", s16, encode_s16, 0x7F, 0xFF, "32767"},
    {"s16 minus one", s16, encode_s16, 0xFF, 0xFF, "-1"},
    {"f88 positive", f88, encode_f88, 0x15, 0x80, "21.5"},
    {"f88 minus half", f88, encode_f88, 0xFF, 0x80, "-0.5"},
    {"f88 lowest", f88, encode_f88, 0x80, 0x00, "-128.0"},
    {"f88 zero is a real", f88, encode_f88, 0, 0, "0.0"},
    {"f88_zn zero is null", f88_zn, encode_f88_zn, 0, 0, "null"},
    {"f88_zn smallest step", f88_zn, encode_f88_zn, 0, 1, "0.00390625"},
    {"f88_ot no sensor", f88_ot, encode_f88_ot, 128, 0, "null"},
    {"f88_ot just above", f88_ot, encode_f88_ot, 128, 1, "-127.99609375"},
    {"f88_ot zero", f88_ot, encode_f88_ot, 0, 0, "0.0"},
    {"s8_bounds positive", s8_bounds, encode_s8_bounds, 80, 20, "[20, 80]"},
    {"s8_bounds negative", s8_bounds, encode_s8_bounds, 0xFF, 0xF6, "[-10, -1]"},
    {"s8_bounds extremes", s8_bounds, encode_s8_bounds, 0x7F, 0x80, "[-128, 127]"},
    {"u88", u88, encode_u88, 3, 200, "[3, 200]"},
    {"version_type", version_type, encode_version_type, 255, 0, "[255, 0]"},
    {"status none", status, encode_status, 0, 0, "[]"},
    {"status all in table order", status, encode_status, 0, 0x7F,
     "[\"f\", \"ch\", \"dhw\", \"fl\", \"cl\", \"ch2\", \"di\"]"},
    {"fault_flags", fault_flags, encode_fault_flags, 0x05, 42, "{\"f\": [\"sr\", \"wp\"], \"c\": 42}"},
    {"fault_flags all", fault_flags, encode_fault_flags, 0x3F, 255,
     "{\"f\": [\"sr\", \"lr\", \"wp\", \"gf\", \"ap\", \"wot\"], \"c\": 255}"},
    {"slave_configuration", slave_configuration, encode_slave_configuration, 0x21, 7,
     "{\"f\": [\"dhw\", \"ch2\"], \"m\": 7}"},
    {"remote_override_function", remote_override_function, encode_remote_override_function, 0, 3,
     "[\"mcp\", \"pcp\"]"},
    {"max_capacity_min_mod_level", max_capacity_min_mod_level, encode_max_capacity_min_mod_level, 24, 30,
     "{\"bc\": 24, \"mml\": 30}"},
};

// Some rows fix special readings. f88_zn takes 0, 0 as null and f88_ot takes 128, 0 as null, where
// plain f88 gives 0.0 and -128.0. s8_bounds puts the second byte first, so 80, 20 reads as [20,
// 80]. Flag names come out in bit order: 0x05 has bits 0 and 2 set, which gives sr and wp.
TEST(OpenThermFormats, DecodeAndEncodeBack) {
  for (const auto& c : ROUND_TRIPS) {
    SCOPED_TRACE(c.label);
    const Json value = c.decode(c.hb, c.lb);
    // The JSON text keeps 0, 0.0 and null apart, so the kind of the value is checked along with
    // its size.
    EXPECT_EQ(text::to_page_json(value), c.value);
    EXPECT_EQ(c.encode(value), (DataBytes{c.hb, c.lb}));
  }
}

// Bits that the flag formats do not read: the other byte, and bits outside the table.
TEST(OpenThermFormats, FlagFormatsIgnoreUnreadBits) {
  // 0x0A has bits 1 and 3 set, which are ch and fl; the 0x03 in the first byte adds nothing.
  EXPECT_EQ(text::to_page_json(status(0x03, 0x0A)), "[\"ch\", \"fl\"]");
  EXPECT_EQ(text::to_page_json(status(0, 0x80)), "[]");
  // 0xFC leaves out just bits 0 and 1, the two that have names in this format.
  EXPECT_EQ(text::to_page_json(remote_override_function(0xFF, 0xFC)), "[]");
  EXPECT_EQ(text::to_page_json(fault_flags(0xC0, 0)), "{\"f\": [], \"c\": 0}");
}

// The fields of bytes can hold more than a byte, as the expected 300 and -1 show. Cases that must
// throw leave them empty.
struct EncodeCase {
  const char* label;
  Encoder encode;
  Json value;
  DataBytes bytes;
};

// 16-bit values wrap modulo 65536: 70000 becomes 4464 = 17 * 256 + 112, and -40000 becomes 25536 =
// 99 * 256 + 192. Fractions are cut toward zero: 21.37 * 256 = 5470.72 becomes 5470, or 0x15 0x5E,
// and -0.001 becomes 0, where rounding down would give 255, 255.
TEST(OpenThermFormats, EncodeOnly) {
  // These values have no decoded counterpart that would return them unchanged. In the bounds row
  // the lower bound -200 gets 256 added and goes last as 56, while 300 passes through as it is.
  const EncodeCase cases[] = {
      {"u16 wraps above", encode_u16, 70000, {17, 112}},
      {"u16 wraps below", encode_u16, -1, {255, 255}},
      {"s16 below range", encode_s16, -40000, {99, 192}},
      {"f88 truncates", encode_f88, 21.37, {0x15, 0x5E}},
      {"f88 truncates toward zero", encode_f88, -0.001, {0, 0}},
      {"f88 of an integer", encode_f88, 45, {0x2D, 0}},
      {"f88_ot lowest collides with no sensor", encode_f88_ot, -128.0, {128, 0}},
      {"status ignores unknown names", encode_status, Json{"fl", "f", "zz", 3}, {0, 9}},
      {"status empty", encode_status, Json::array(), {0, 0}},
      {"flags of a map", encode_fault_flags, Json{{"f", {"gf"}}, {"c", 300}}, {8, 300}},
      {"s8 below a byte stays", encode_s8_bounds, Json{-200, 300}, {300, 56}},
      {"u88 unchanged", encode_u88, Json{256, -1}, {256, -1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.encode(c.value), c.bytes);
  }
}

// Decoding a signed byte subtracts 256 from 128 upwards, so 128 is -128. Encoding adds 256 to a
// negative number once and does not wrap it: -1 becomes 255, but -300 becomes -44 and is still no
// byte.
TEST(OpenThermFormats, SingleBytes) {
  EXPECT_EQ(u8(255), 255);
  EXPECT_EQ(s8(127), 127);
  EXPECT_EQ(s8(128), -128);
  EXPECT_EQ(s8(255), -1);
  EXPECT_EQ(encode_u8(300), 300);
  EXPECT_EQ(encode_s8(-1), 255);
  EXPECT_EQ(encode_s8(-300), -44);
}

// Being out of range is tolerated, being of the wrong kind or shape is not: encode_u16 wraps 70000
// but refuses 1.5. A pair must have exactly two elements, and a map must have its members.
TEST(OpenThermFormats, EncodersRefuseValuesOfTheWrongKind) {
  const EncodeCase cases[] = {
      {"u16 of a list", encode_u16, Json::array({1}), {}},
      {"u16 of a fraction", encode_u16, 1.5, {}},
      {"f88 of a text", encode_f88, "21.5", {}},
      {"f88 of infinity", encode_f88, INFINITY, {}},
      {"status of a map", encode_status, Json::object(), {}},
      {"fault flags without f", encode_fault_flags, Json{{"c", 1}}, {}},
      {"pair of three", encode_u88, Json{1, 2, 3}, {}},
      {"bounds of a number", encode_s8_bounds, 5, {}},
      {"capacity without mml", encode_max_capacity_min_mod_level, Json{{"bc", 1}}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_THROW(c.encode(c.value), OpenThermError);
  }
}

}  // namespace
}  // namespace velk::opentherm
