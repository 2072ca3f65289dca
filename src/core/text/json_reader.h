#pragma once

#include <stdexcept>
#include <string_view>

#include "core/text/json.h"

namespace velk::text {

// A text that is not one well-formed JSON value; the text names what was expected and the offset.
class JsonSyntaxError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct JsonReadOptions {
  // Accept the literals NaN, Infinity and -Infinity as reals (argument lists may hold them).
  bool allow_non_finite = false;
  // Room made at once for this many elements when the value is a list, so that a list whose length the
  // caller can estimate is not regrown while it is read.
  std::size_t list_capacity = 0;
};

// Reads one JSON value that fills the whole text (white space around it allowed). Member order is kept;
// a number without fraction or exponent is an integer when it fits 64 bits, else a real. Fails with
// JsonSyntaxError when the text is no such value.
Json read_json(std::string_view text, JsonReadOptions options = {});

}  // namespace velk::text
