/*
 * Builds text messages that hold the same content twice: as the bytes that travel and as UTF-8 for
 * the program. `fromText` encodes and `fromRaw` decodes, and both end in the private constructor,
 * which trusts its caller that the two agree. Incoming payloads go through `fromRaw`, while the
 * login, version and clock messages are composed as UTF-8 and go through `fromText`.
 */
#include "core/protocol/text_messages.h"

#include <algorithm>
#include <stdexcept>

#include "core/text/cp1251.h"
#include "core/text/utf8.h"

namespace velk::protocol {
namespace {

bool is_cp1251(std::string_view name) {
  return name == "cp1251" || name == "windows-1251";
}
bool is_utf8(std::string_view name) {
  return name == "utf-8" || name == "utf8";
}

// Fails with std::invalid_argument for an encoding other than cp1251 or utf-8.
void check_encoding(std::string_view name) {
  if (!is_cp1251(name) && !is_utf8(name)) {
    throw std::invalid_argument("unknown text encoding '" + std::string(name) + "'");
  }
}

std::string decode(ByteView raw, std::string_view encoding) {
  if (is_cp1251(encoding)) return text::cp1251_decode(as_chars(raw), text::UndefinedByte::replace);
  const std::string_view chars = as_chars(raw);
  std::string out;
  out.reserve(chars.size());
  // `next_code_point` moves `pos` forward itself, so the loop has no step of its own.
  for (std::size_t pos = 0; pos < chars.size();) text::append_utf8(out, text::next_code_point(chars, pos));
  return out;
}

// Fails with text::EncodingError when the encoding cannot hold the text.
Bytes encode(std::string_view text, std::string_view encoding) {
  if (is_cp1251(encoding)) return to_bytes(text::cp1251_encode(text));
  // UTF-8 needs no conversion, only this check, after which the bytes are copied as they are.
  if (!text::is_valid_utf8(text)) throw text::EncodingError("the text is not valid UTF-8");
  return to_bytes(text);
}

}  // namespace

TextMessage::TextMessage(std::string encoding_name, Bytes raw, std::string decoded, Addresses addresses)
    : MessageKind(addresses),
      encoding(std::move(encoding_name)),
      raw_text(std::move(raw)),
      text(std::move(decoded)) {}

TextMessage TextMessage::fromText(std::string_view content, Addresses addresses,
                                  std::string_view encoding_name) {
  // Must come first: `encode` and `decode` take any name that is not cp1251 for UTF-8.
  check_encoding(encoding_name);
  Bytes raw = encode(content, encoding_name);
  return TextMessage(std::string(encoding_name), std::move(raw), std::string(content), addresses);
}

TextMessage TextMessage::fromRaw(Bytes raw, Addresses addresses, std::string_view encoding_name) {
  check_encoding(encoding_name);
  // Decoded in a statement of its own, before `raw` is moved into the message.
  std::string decoded = decode(raw, encoding_name);
  return TextMessage(std::string(encoding_name), std::move(raw), std::move(decoded), addresses);
}

std::string TextMessage::as_encoding(std::string_view encoding_name) const {
  check_encoding(encoding_name);
  return decode(raw_text, encoding_name);
}

std::string TextMessage::to_string() const {
  return text_form("text=\"" + text + "\"");
}

TextMessage TextMessage::fromBinary(ByteView payload) {
  const auto is_zero = [](std::uint8_t byte) { return byte == 0; };
  const auto first = std::find_if_not(payload.begin(), payload.end(), is_zero);
  // The backward search stops at `first`, so a payload of zeros alone gives an empty text instead
  // of crossing it. 00 41 00 42 00 becomes 41 00 42.
  const auto last = std::find_if_not(payload.rbegin(), std::make_reverse_iterator(first), is_zero).base();
  return fromRaw(Bytes(first, last));
}

TextMessage loginMessage(std::string_view login, std::string_view password, Addresses addresses) {
  std::string text(login);
  text += ' ';
  text += password;
  // Added as a character, because appending the literal "\0" would add nothing.
  text += '\0';
  return TextMessage::fromText(text, addresses);
}

TextMessage versionMessage(std::string_view software_version, std::string_view config_version,
                           Addresses addresses) {
  return TextMessage::fromText("Версия ПО: " + std::string(software_version) +
                                   ". Конфигурация: GPS registrator " + std::string(config_version),
                               addresses);
}

TextMessage setDateMessage(Addresses addresses, std::chrono::system_clock::time_point now) {
  using namespace std::chrono;
  // Splits `now` at midnight UTC: the day gives the date, the remainder the time, cut to whole
  // seconds. Numbers are not padded, so 07:08:09 is sent as "7 8 9".
  const auto day_start = floor<days>(now);
  const year_month_day date{day_start};
  const hh_mm_ss time{floor<seconds>(now - day_start)};
  const auto number = [](auto value) { return std::to_string(static_cast<long long>(value)); };
  return TextMessage::fromText("SDATE=" + number(unsigned{date.day()}) + " " +
                                   number(unsigned{date.month()}) + " " + number(int{date.year()} - 2000) +
                                   " " + number(time.hours().count()) + " " + number(time.minutes().count()) +
                                   " " + number(time.seconds().count()),
                               addresses);
}

}  // namespace velk::protocol
