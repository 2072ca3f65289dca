#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/text/json.h"

// The texts that the page's jobs send, made before anything is sent. Each fails with
// std::runtime_error (or the core's conversion errors) naming what is wrong, and gives no texts then.
namespace velk::state {

// An object id from the page: an integer, a real cut toward zero, or a decimal text.
std::int64_t object_id_of(const Json& value);

struct PageCommand {
  std::int64_t object_id = 0;
  std::string name;
  Json args;
};

// [object id, command name, command arguments].
PageCommand page_command_of(const Json& cmd);

// One object line per change, without line end, then "#Z<counter>=*".
std::vector<std::string> object_change_texts(const Json& changes, const Json& counter);

// "#Z<id>~" per id.
std::vector<std::string> removal_texts(const Json& ids);

}  // namespace velk::state
