#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/text/json.h"

namespace velk::state {

// A command whose arguments lack a key it reads or hold a value it cannot use. No text of it is given.
class CommandError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The texts that make the controller carry out one command of the page, to be sent in order, one text
// message each. A name the controller has no command for gives no texts. Fails with CommandError, naming
// the command, when an argument it reads is missing or unusable.
std::vector<std::string> to_command_texts(std::string_view cmd_name, std::int64_t object_id,
                                          const Json& cmd_args);

}  // namespace velk::state
