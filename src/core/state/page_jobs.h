#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/text/json.h"

// The texts that the page's jobs send, made before anything is sent. Each gives no texts when it fails.
namespace velk::state {

// A page job whose data has not the shape the job needs.
class PageJobError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An object id from the page: an integer, a real cut toward zero, or a decimal text. Fails with
// PageJobError when it is none of them, or with ConversionError when the text or the real is no integer.
std::int64_t object_id_of(const Json& value);

struct PageCommand {
  std::int64_t object_id = 0;
  std::string name;
  Json args;
};

// [object id, command name, command arguments]. Fails with PageJobError when the command is no such
// list or its name is no text, as object_id_of does for its id.
PageCommand page_command_of(const Json& cmd);

// One object line per change, without line end, then "#Z<counter>=*". Fails with PageJobError when the
// changes are no list of {"type", "value"} maps of a known type or the counter is no number, and with
// ConversionError, naming the object, when a value cannot be written.
std::vector<std::string> object_change_texts(const Json& changes, const Json& counter);

// "#Z<id>~" per id. Fails as object_id_of does for an id, and with PageJobError when the ids are no list.
std::vector<std::string> removal_texts(const Json& ids);

}  // namespace velk::state
