/*
 * Checks the register table and the frames built on it. A frame is four bytes: message type,
 * register id and two data bytes. parse_frame turns it into a varname and a value, and
 * encode_frame goes from a varname and a value to a frame; parse_frames and encode_frames do the
 * same for many at once, with a JSON map on the value side. Unknown ids and names yield nothing,
 * while missing bytes and numbers that fit no byte raise OpenThermError.
 */
#include "core/opentherm/frames.h"

#include <gtest/gtest.h>

#include "core/opentherm/opentherm_error.h"
#include "core/opentherm/registers.h"
#include "core/text/json_writer.h"

namespace velk::opentherm {
namespace {

TEST(OpenThermRegisters, TableOrderNamesAndLookups) {
  const auto table = registers();
  // Stops the test on a wrong size, before the fixed positions below are read. Adding or moving a
  // register means updating both the size and those positions.
  ASSERT_EQ(table.size(), 41u);
  EXPECT_EQ(table.front().varname, "s");
  EXPECT_EQ(table[5].id, 115);
  EXPECT_EQ(table[27].name, "DHW burder starts");
  EXPECT_EQ(table[35].name, "Maximum boiler capacity & minimum modulation level");
  EXPECT_EQ(table.back().varname, "rof");
  // Both lookups must return the address of this very entry, which also proves that no id or
  // varname occurs twice in the table.
  for (const auto& entry : table) {
    EXPECT_EQ(register_by_id(entry.id), &entry);
    EXPECT_EQ(register_by_name(entry.varname), &entry);
  }
  EXPECT_EQ(register_by_id(2), nullptr);
  EXPECT_EQ(register_by_name("xx"), nullptr);
}

// index_registers accepts any table, so small local ones can carry the faults. The message about a
// double id still names a varname, that of the later entry: b in the second table.
TEST(OpenThermRegisters, DuplicatesFailNamingTheVarname) {
  using namespace formats;
  const OpenThermRegister twice_named[] = {{1, "A", "a", u16, encode_u16}, {2, "B", "a", u16, encode_u16}};
  const OpenThermRegister twice_numbered[] = {{1, "A", "a", u16, encode_u16}, {1, "B", "b", u16, encode_u16}};
  // A register with both faults reports the varname first.
  const OpenThermRegister both[] = {{1, "A", "a", u16, encode_u16}, {1, "B", "a", u16, encode_u16}};
  const struct {
    std::span<const OpenThermRegister> table;
    const char* message;
  } cases[] = {
      {twice_named, "Duplicate varname in OpenTherm DataID spec: a"},
      {twice_numbered, "Duplicate id in OpenTherm DataID spec: b"},
      {both, "Duplicate varname in OpenTherm DataID spec: a"},
  };
  for (const auto& c : cases) {
    // The wording matters and not just the type of the exception, hence the catch. Reaching
    // ADD_FAILURE means that nothing was thrown.
    try {
      index_registers(c.table);
      ADD_FAILURE() << c.message;
    } catch (const OpenThermError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

// The message type is in bits 4 to 6 of the first byte: 0x8F has them at 0 and decodes like 0x00,
// and 0xF0 has them at 7 like 0x70. Types 6 and 7 give the name with null whatever the data bytes
// say. Elsewhere 0x2D 0x80 reads as 45 + 128 / 256 = 45.5.
TEST(OpenThermFrames, ParseFrameByMessageType) {
  const struct {
    Frame frame;
    const char* decoded;  // page JSON of [varname, value], or null for nothing
  } cases[] = {
      {{0x40, 25, 0x2D, 0x80}, "[\"bt\", 45.5]"}, {{0x00, 25, 0x2D, 0x80}, "[\"bt\", 45.5]"},
      {{0x30, 25, 0x2D, 0x80}, "[\"bt\", 45.5]"},  // type 3 has no name but decodes
      {{0x8F, 25, 0x2D, 0x80}, "[\"bt\", 45.5]"},  // bits outside 4 to 6 are not read
      {{0x60, 25, 0x2D, 0x80}, "[\"bt\", null]"},  // data invalid
      {{0x70, 25, 0x2D, 0x80}, "[\"bt\", null]"},  // data unknown
      {{0xF0, 27, 0x00, 0x00}, "[\"ot\", null]"}, {{0x40, 2, 0x00, 0x00}, "null"},
  };
  for (const auto& c : cases) {
    const auto decoded = parse_frame(c.frame);
    // Keeps two outcomes apart: an unknown register is shown as plain null, a known one without
    // valid data as its name with null.
    const Json shown = decoded ? Json{std::string(decoded->varname), decoded->value} : Json(nullptr);
    EXPECT_EQ(text::to_page_json(shown), c.decoded) << int(c.frame[0]) << " " << int(c.frame[1]);
  }
}

// Length is checked only as far as decoding gets. Two bytes are enough for an unknown id or for
// invalid data, because the data bytes are not needed then; a known register with valid data needs
// all four.
TEST(OpenThermFrames, ShortFramesFailOnlyWhenAByteIsNeeded) {
  const std::uint8_t unknown_id[] = {0x40, 2};
  const std::uint8_t invalid_data[] = {0x60, 25};
  const std::uint8_t missing_value[] = {0x40, 25, 1};
  const std::uint8_t missing_id[] = {0x40};
  EXPECT_FALSE(parse_frame(unknown_id));
  EXPECT_EQ(parse_frame(invalid_data)->value, nullptr);
  EXPECT_THROW(parse_frame(missing_value), OpenThermError);
  EXPECT_THROW(parse_frame(missing_id), OpenThermError);
}

// Register 25 comes first and last comes as unknown data, so bt keeps its first place but ends as
// null. Register 0 goes from 0x02 to 0x08, which leaves fl alone and does not merge the flags. Id
// 2 is unknown and skipped.
TEST(OpenThermFrames, ParseFramesKeepsFirstPlaceAndLastValue) {
  const Frame frames[] = {
      {0x40, 25, 0x2D, 0x00}, {0x40, 2, 1, 1}, {0x40, 0, 0, 0x02}, {0x70, 25, 0x2D, 0x00}, {0x40, 0, 0, 0x08},
  };
  EXPECT_EQ(text::to_page_json(parse_frames(frames)), "{\"bt\": null, \"s\": [\"fl\"]}");
  EXPECT_EQ(text::to_page_json(parse_frames({})), "{}");
}

// The first byte is always 0x40, message type 4. A null for ot is written as 128, 0, the bytes
// that f88_ot reads as no sensor.
TEST(OpenThermFrames, EncodeFrameIsAReadAcknowledge) {
  EXPECT_EQ(encode_frame("bt", 45.0), (Frame{0x40, 25, 0x2D, 0}));
  EXPECT_EQ(encode_frame("ot", nullptr), (Frame{0x40, 27, 128, 0}));
  EXPECT_EQ(encode_frame("bcml", Json{{"bc", 255}, {"mml", 0}}), (Frame{0x40, 15, 255, 0}));
  EXPECT_FALSE(encode_frame("xx", 1));
}

// The encoders let some numbers pass that fit no byte, and this is where they are stopped. -300
// for b is one of them: after adding 256 it is still -44.
TEST(OpenThermFrames, EncodeFrameRefusesBytesOutsideAByte) {
  const struct {
    const char* varname;
    Json value;
  } cases[] = {
      {"sv", Json{256, 0}},
      {"mv", Json{0, -1}},
      {"b", Json{0, -300}},
      {"bcml", Json{{"bc", 1}, {"mml", 256}}},
      {"ff", Json{{"f", Json::array()}, {"c", -1}}},
      {"sc", Json{{"f", Json::array()}, {"m", 1000}}},
  };
  for (const auto& c : cases) EXPECT_THROW(encode_frame(c.varname, c.value), OpenThermError) << c.varname;
}

// Frames come out by ascending id and not in the order of the map: sv, rof and cs are given as
// 127, 100 and 1 and return as 1, 100 and 127.
TEST(OpenThermFrames, EncodeFramesSortsAndDropsUnknownNames) {
  const Json values = {{"bt", 45.0}, {"s", {"ch"}}, {"xx", 1}};
  EXPECT_EQ(encode_frames(values), (std::vector<Frame>{{0x40, 0x00, 0x00, 0x02}, {0x40, 0x19, 0x2D, 0x00}}));
  EXPECT_EQ(encode_frames({{"sv", Json{1, 2}}, {"rof", {"pcp"}}, {"cs", 1.5}}),
            (std::vector<Frame>{{0x40, 1, 1, 0x80}, {0x40, 100, 0, 2}, {0x40, 127, 1, 2}}));
}

// Encoding and decoding meet: every register's value survives the round through a frame.
TEST(OpenThermFrames, EncodedFramesDecodeToTheSameValues) {
  // The values are ones the formats hold exactly: 20.5 is a whole number of 1/256 steps, while
  // 21.37 would come back slightly smaller.
  const Json values = {{"s", {"f", "dhw"}},
                       {"ff", {{"f", {"lr"}}, {"c", 9}}},
                       {"rbp", {1, 2}},
                       {"odc", 65535},
                       {"sc", {{"f", {"ct"}}, {"m", 3}}},
                       {"ot", nullptr},
                       {"sct", -5},
                       {"db", {-10, 60}},
                       {"rors", 20.5},
                       {"rof", {"mcp"}},
                       {"bcml", {{"bc", 7}, {"mml", 8}}}};
  const Json decoded = parse_frames(encode_frames(values));
  // Equal sizes show that no register was dropped or added. The values are then looked up by name,
  // because encoding has sorted the frames by id.
  EXPECT_EQ(decoded.size(), values.size());
  for (const auto& [varname, value] : values.items()) EXPECT_EQ(decoded.at(varname), value) << varname;
}

}  // namespace
}  // namespace velk::opentherm
