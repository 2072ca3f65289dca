// A boiler adapter's state line from the controller. Every failure is a StateError.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/state/boiler_state.h"
#include "core/state/state_error.h"
#include "core/text/json_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  try {
    (void)velk::text::to_page_json(velk::state::parse_boiler_state(line));
  } catch (const velk::state::StateError&) {
  }
  return 0;
}
