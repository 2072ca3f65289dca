#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/protocol/bytes.h"

namespace velk::protocol {

// Pieces that several text forms share.

// "name=\"value\"": the value unescaped, as the controller's tools print it.
std::string quoted_field(std::string_view name, std::string_view value);

// "error=NO_FILE"
std::string error_field(Number errcode);

// "data=..., len=45": the data itself never goes into a log line.
std::string data_field(std::size_t size);

}  // namespace velk::protocol
