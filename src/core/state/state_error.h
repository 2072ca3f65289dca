#pragma once

#include <stdexcept>

namespace velk::state {

// Every failure of decoding a state line. Callers catch this one family; the line is then dropped.
class StateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A state line without the "$" that separates the object id from the fields.
class ParsingError : public StateError {
 public:
  using StateError::StateError;
};

}  // namespace velk::state
