// Any text from the controller decoded against the example configuration, which holds an object of
// every type that reports state. Every failure is a StateError; a record is fit for the page.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string_view>

#include "core/parser/config_document.h"
#include "core/state/parse_state.h"
#include "core/state/state_error.h"
#include "core/text/json_writer.h"

namespace {

const velk::Json& config() {
  static const velk::Json document = [] {
    std::ifstream file(VELK_EXAMPLES "/config.txt", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return velk::parser::config_dict_from_text(text.str()).document;
  }();
  return document;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  (void)config();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  try {
    if (const auto state = velk::state::parse_state(config(), line)) {
      (void)velk::text::to_page_json(state->to_json());
    }
  } catch (const velk::state::StateError&) {
  }
  return 0;
}
