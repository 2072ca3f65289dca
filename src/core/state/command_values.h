#pragma once

#include <string>

#include "core/text/json.h"

// How command arguments from the page become parts of command texts.
namespace velk::state {

// A text as its characters; an integer in decimal; anything else in its compact JSON form (a real as
// 25.0, true, false, null).
std::string text_of(const Json& value);

}  // namespace velk::state
