#pragma once

#include <stdexcept>

namespace velk::opentherm {

// A value that cannot become the data bytes of a frame, a frame too short to decode, or a register
// table that names a data id or key twice.
class OpenThermError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace velk::opentherm
