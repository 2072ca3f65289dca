/*
 * Builds field fragments such as fileno-style name and value pairs that message kinds pass to
 * text_form, so shared fields read alike in the log.
 */
#include "core/protocol/message_text.h"

#include "core/protocol/file_codes.h"

namespace velk::protocol {

std::string quoted_field(std::string_view name, std::string_view value) {
  return std::string(name) + "=\"" + std::string(value) + "\"";
}

std::string error_field(Number errcode) {
  return "error=" + std::string(FileError::toString(errcode));
}

std::string data_field(std::size_t size) {
  return "data=..., len=" + std::to_string(size);
}

}  // namespace velk::protocol
