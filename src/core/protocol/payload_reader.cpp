#include "core/protocol/payload_reader.h"

#include "core/protocol/message_errors.h"
#include "core/text/cp1251.h"

namespace velk::protocol {

void require_size(ByteView payload, std::size_t minimum, std::string_view kind) {
  if (payload.size() < minimum) {
    throw MessageError(std::string(kind) + " payload too short: " + std::to_string(payload.size()) +
                       " bytes, at least " + std::to_string(minimum) + " needed");
  }
}

std::string decode_name(ByteView bytes, std::string_view kind) {
  try {
    return text::cp1251_decode(as_chars(bytes), text::UndefinedByte::fail);
  } catch (const text::EncodingError& error) {
    throw MessageError(std::string(kind) + " name: " + error.what());
  }
}

}  // namespace velk::protocol
