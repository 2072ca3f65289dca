// Argument lists as object lines, settings and state lines carry them. Decoding fails only with a
// ConversionError; a decoded list encodes again without failing.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/parser/arguments.h"
#include "core/parser/conversion_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const velk::Json list = velk::parser::decode_arguments(text);
    (void)velk::parser::encode_arguments(list);
  } catch (const velk::parser::ConversionError&) {
  }
  return 0;
}
