// A document as the page sends it, read as JSON and written as configuration text. Reading fails only
// with a JsonSyntaxError, writing only with a ConversionError.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/parser/config_document.h"
#include "core/parser/conversion_error.h"
#include "core/text/json_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  velk::Json document;
  try {
    document = velk::text::read_json(text);
  } catch (const velk::text::JsonSyntaxError&) {
    return 0;
  }
  try {
    (void)velk::parser::config_dict_to_text(document);
  } catch (const velk::parser::ConversionError&) {
  }
  return 0;
}
