#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "core/protocol/message.h"

namespace velk::protocol {

// A text in either direction: commands, object lines, the login, state requests and state lines.
class TextMessage : public MessageKind<TextMessage> {
 public:
  static constexpr std::uint8_t CODE = 0x20;
  static constexpr std::string_view NAME = "TextMessage";
  static constexpr std::string_view DEFAULT_ENCODING = "cp1251";

  // Fails as fromText does.
  explicit TextMessage(std::string_view content, Addresses addresses = {})
      : TextMessage(fromText(content, addresses)) {}

  // From a UTF-8 text. Fails with text::EncodingError when the encoding cannot hold a character, and with
  // std::invalid_argument for an encoding other than cp1251 or utf-8.
  static TextMessage fromText(std::string_view content, Addresses addresses = {},
                              std::string_view encoding_name = DEFAULT_ENCODING);
  // From the bytes as they travel; bytes without a character become U+FFFD in `text`. Fails with
  // std::invalid_argument for an encoding other than cp1251 or utf-8.
  static TextMessage fromRaw(Bytes raw, Addresses addresses = {},
                             std::string_view encoding_name = DEFAULT_ENCODING);

  std::string encoding;
  Bytes raw_text;
  std::string text;

  // `raw_text` decoded with another encoding ("cp1251" or "utf-8"); the message stays as it is.
  std::string as_encoding(std::string_view encoding_name) const;

  std::string to_string() const override;
  Bytes payload() const override { return raw_text; }
  // Zero bytes around the text are padding; those inside it stay.
  static TextMessage fromBinary(ByteView payload);

 private:
  TextMessage(std::string encoding_name, Bytes raw, std::string decoded, Addresses addresses);
};

// "login password" followed by U+0000, which the controller expects as terminator. Fails with
// text::EncodingError when a character has no Windows-1251 byte.
TextMessage loginMessage(std::string_view login, std::string_view password, Addresses addresses = {});

// Fails with text::EncodingError when a character has no Windows-1251 byte.
TextMessage versionMessage(std::string_view software_version, std::string_view config_version,
                           Addresses addresses = {});

// Sets the controller's clock to `now` in UTC: "SDATE=day month year-2000 hour minute second".
TextMessage setDateMessage(Addresses addresses = {},
                           std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

}  // namespace velk::protocol
