/*
 * Checks text messages in both directions: UTF-8 text is encoded into a payload, and received
 * bytes are decoded back into text while the undecoded bytes stay in raw_text. The later tests
 * compare the exact wording and bytes that the login, version and date builders produce on top of
 * that.
 */
#include "core/protocol/text_messages.h"

#include <gtest/gtest.h>

#include "core/text/cp1251.h"
#include "protocol_test_support.h"

namespace velk::protocol {
namespace {

using test::hex;

TEST(ProtocolText, EncodesInWindows1251) {
  const TextMessage message("Привет", {.src = 3, .dst = 4});
  EXPECT_EQ(to_hex(message.payload()), "cf f0 e8 e2 e5 f2");
  EXPECT_EQ(message.encoding, "cp1251");
  EXPECT_EQ(message.text, "Привет");
  EXPECT_EQ(message.src, 3u);
  EXPECT_EQ(message.dst, 4u);
  EXPECT_EQ(TextMessage::fromBinary(message.payload()).text, "Привет");
}

TEST(ProtocolText, CharacterOutsideTheCodePageFails) {
  EXPECT_THROW(TextMessage("温度"), text::EncodingError);
  EXPECT_THROW(TextMessage("\xFF"), text::EncodingError);  // not UTF-8
}

TEST(ProtocolText, ZeroBytesAroundTheTextArePadding) {
  // Zeros are trimmed only at the two ends: two in front and one behind go, the one between 42 and
  // 43 stays.
  const TextMessage message = TextMessage::fromBinary(hex("00 00 41 42 00 43 00"));
  // The explicit length 4 is needed because a plain literal would stop at the embedded zero.
  EXPECT_EQ(message.text, std::string("AB\0C", 4));
  EXPECT_EQ(to_hex(message.raw_text), "41 42 00 43");
  EXPECT_EQ(TextMessage::fromBinary(hex("00 00")).text, "");
}

TEST(ProtocolText, UndefinedByteStaysInTheRawText) {
  // 0x98 has no character in cp1251, so the text shows U+FFFD while raw_text keeps the byte.
  const TextMessage message = TextMessage::fromBinary(hex("41 98 42"));
  // The literal is split because B is a hex digit and would otherwise be read as part of the \xBD
  // escape.
  EXPECT_EQ(message.text,
            "A\xEF\xBF\xBD"
            "B");
  EXPECT_EQ(to_hex(message.raw_text), "41 98 42");
}

TEST(ProtocolText, OtherEncodings) {
  // The two bytes are one letter in UTF-8 but two in cp1251, which is what fromRaw decodes with
  // here.
  const TextMessage message = TextMessage::fromRaw(hex("D0 9F"));
  EXPECT_EQ(message.as_encoding("utf-8"), "П");
  EXPECT_EQ(message.text, "Рџ");  // the message itself stays as decoded
  const TextMessage utf8 = TextMessage::fromText("П", {}, "utf-8");
  EXPECT_EQ(to_hex(utf8.raw_text), "d0 9f");
  EXPECT_THROW(TextMessage::fromText("x", {}, "koi8-r"), std::invalid_argument);
}

TEST(ProtocolText, LoginEndsWithAZeroByte) {
  const TextMessage login = loginMessage("USBPASS", "abcde");
  EXPECT_EQ(to_hex(login.payload()), "55 53 42 50 41 53 53 20 61 62 63 64 65 00");
  // 7 + 1 + 5 characters and the closing zero make 14; unlike in fromBinary, that zero remains
  // part of the text.
  EXPECT_EQ(login.text, std::string("USBPASS abcde\0", 14));
}

TEST(ProtocolText, VersionText) {
  EXPECT_EQ(versionMessage("1.2", "7").text, "Версия ПО: 1.2. Конфигурация: GPS registrator 7");
}

TEST(ProtocolText, SetDateUsesUtc) {
  using namespace std::chrono;
  const auto at = [](int y, unsigned mo, unsigned d, int h, int mi, int s) {
    return sys_days{year{y} / month{mo} / day{d}} + hours{h} + minutes{mi} + seconds{s};
  };
  // The order is day, month, two-digit year, then the time, without leading zeros.
  EXPECT_EQ(setDateMessage({}, at(2024, 3, 5, 7, 8, 9)).text, "SDATE=5 3 24 7 8 9");
  // Fractions of a second are cut off, not rounded; rounding up would carry this moment into 2032.
  EXPECT_EQ(setDateMessage({}, at(2031, 12, 31, 23, 59, 59) + milliseconds{999}).text,
            "SDATE=31 12 31 23 59 59");
  EXPECT_EQ(setDateMessage({.src = 1}, at(2000, 1, 1, 0, 0, 0)).to_string(),
            "TextMessage(src=1, dst=0, text=\"SDATE=1 1 0 0 0 0\")");
}

}  // namespace
}  // namespace velk::protocol
