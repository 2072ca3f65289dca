#pragma once

#include <stdexcept>

namespace velk::protocol {

// A message that cannot be put into a frame: a field out of range, a name outside Windows-1251, a
// payload too long. No frame is produced.
class BuildError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace velk::protocol
