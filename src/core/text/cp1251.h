#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace velk::text {

// What decoding does with the one byte (0x98) that Windows-1251 leaves without a character.
enum class UndefinedByte {
  replace,  // U+FFFD: texts from the controller, where a hole must stay visible
  drop,     // configuration files, which the controller's own editor may have left with stray bytes
  fail,     // names that must match exactly
};

// A text that the chosen encoding cannot hold, or bytes that cannot be decoded exactly.
class EncodingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Windows-1251 bytes to UTF-8 text. Fails with EncodingError when `undefined` is `fail` and the byte
// 0x98 is there.
std::string cp1251_decode(std::string_view bytes, UndefinedByte undefined);

// UTF-8 text to Windows-1251 bytes. Fails with EncodingError, naming the character, when a character has
// no byte.
std::string cp1251_encode(std::string_view text);

// Whether every character of the UTF-8 text has a Windows-1251 byte.
bool cp1251_can_encode(std::string_view text);

// The bytes of a configuration file: UTF-8 (one leading byte-order mark dropped) when they are valid
// UTF-8, else Windows-1251 with undefined bytes dropped.
std::string decode_config_file(std::string_view bytes);

}  // namespace velk::text
