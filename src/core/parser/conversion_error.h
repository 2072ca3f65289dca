#pragma once

#include <stdexcept>
#include <string>

namespace velk::parser {

// The one failure of the configuration conversions. Its text names what failed as precisely as the
// failing step knows it; callers further out prefix the line, the object type and the object id.
class ConversionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace velk::parser
