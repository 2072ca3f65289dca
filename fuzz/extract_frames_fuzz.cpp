// Received bytes to messages, in the header variant chosen at build time (VELK_USE_STANDARD). Every
// failure must be a MessageError; the in-place receive buffer must end as the copying extraction says.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/protocol/frame.h"
#include "core/protocol/message_errors.h"

using namespace velk::protocol;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr bool use_standard = VELK_USE_STANDARD != 0;
  const ByteView input(data, size);
  try {
    const ExtractedAll all = extractAllFromBinary(input, use_standard);
    if (all.rest.size() > size) std::abort();
    for (const auto& message : all.messages) (void)message->to_string();

    Bytes buffer(input.begin(), input.end());
    const auto messages = extractAllInPlace(buffer, use_standard);
    if (messages.size() != all.messages.size() || buffer != all.rest) std::abort();
  } catch (const MessageError&) {
  }
  return 0;
}
