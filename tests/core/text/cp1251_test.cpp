/*
 * Checks the conversion between Windows-1251 bytes and UTF-8 text, the choice of encoding for a
 * configuration file, and the UTF-8 helpers. Single bytes go through decode and encode and must
 * come back unchanged, while a few fixed pairs make sure that the table itself is right, which a
 * round trip alone cannot show.
 */
#include "core/text/cp1251.h"

#include <gtest/gtest.h>

#include "core/text/utf8.h"

namespace velk::text {
namespace {

TEST(Cp1251, EveryDefinedByteRoundTrips) {
  for (int byte = 0; byte < 256; ++byte) {
    // Windows-1251 gives 0x98 no character, so decoding it with UndefinedByte::fail would throw
    // and end the loop.
    if (byte == 0x98) continue;
    const std::string bytes(1, static_cast<char>(byte));
    const std::string text = cp1251_decode(bytes, UndefinedByte::fail);
    EXPECT_TRUE(is_valid_utf8(text)) << byte;
    EXPECT_EQ(cp1251_encode(text), bytes) << byte;
  }
}

TEST(Cp1251, KnownCharacters) {
  const struct {
    unsigned char byte;
    const char* text;
  } cases[] = {{0xE9, "й"}, {0xC0, "А"}, {0xFF, "я"}, {0xA8, "Ё"}, {0xB8, "ё"},
               {0xB9, "№"}, {0x88, "€"}, {0xA0, "\u00A0"}, {0x41, "A"}};
  for (const auto& c : cases) {
    EXPECT_EQ(cp1251_decode(std::string(1, static_cast<char>(c.byte)), UndefinedByte::fail), c.text);
  }
}

TEST(Cp1251, UndefinedByteIsReplacedDroppedOrRefused) {
  // The literal is split because b is a hex digit: joined, \x98b would be read as one escape.
  const std::string bytes = "a\x98" "b";
  EXPECT_EQ(cp1251_decode(bytes, UndefinedByte::replace), "a\uFFFDb");
  EXPECT_EQ(cp1251_decode(bytes, UndefinedByte::drop), "ab");
  EXPECT_THROW(cp1251_decode(bytes, UndefinedByte::fail), EncodingError);
}

TEST(Cp1251, EncodingNamesTheCharacterWithoutAByte) {
  try {
    cp1251_encode("ok \u4E2D");
    FAIL() << "no error";
  } catch (const EncodingError& e) {
    EXPECT_NE(std::string(e.what()).find("U+4E2D"), std::string::npos) << e.what();
  }
  EXPECT_THROW(cp1251_encode("\u00E9"), EncodingError);  // é is not in the Cyrillic code page
  EXPECT_FALSE(cp1251_can_encode("\U0001F600"));
  EXPECT_TRUE(cp1251_can_encode("Котёл №1"));
}

TEST(ConfigFileDecoding, Utf8WithOrWithoutByteOrderMarkElseWindows1251) {
  EXPECT_EQ(decode_config_file("\xEF\xBB\xBF#S36=3"), "#S36=3");
  EXPECT_EQ(decode_config_file("\xEF\xBB\xBF\xEF\xBB\xBFx"), "\xEF\xBB\xBFx");  // only one mark is dropped
  EXPECT_EQ(decode_config_file("Котёл"), "Котёл");
  // 0xCA opens a two-byte UTF-8 sequence, but 0xEE cannot continue it, so the text is read as
  // Windows-1251. The final 0x98 is dropped rather than refused.
  EXPECT_EQ(decode_config_file("\xCA\xEE\xF2\xB8\xEB \xE9\x98"), "Котёл й");
  EXPECT_EQ(decode_config_file(""), "");
}

TEST(Utf8, RejectsMalformedSequences) {
  // In order: an overlong '/', the surrogate U+D800, U+110000 (one past the last code point), a
  // three-byte sequence cut after two, and a lone continuation byte.
  for (const char* bad : {"\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82", "\x80"}) {
    EXPECT_FALSE(is_valid_utf8(bad)) << bad;
  }
  EXPECT_EQ(code_point_count("aй€\U0001F600"), 4u);
  EXPECT_EQ(first_code_points("йцукен", 2), "йц");
}

}  // namespace
}  // namespace velk::text
