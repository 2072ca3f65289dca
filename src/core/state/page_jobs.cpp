/*
 * Checks the JSON that the page submits and builds controller texts from it. Commands are only
 * unpacked into id, name and arguments; object changes are written out through the configuration
 * writer, one line each, and closed by a counter line; removals become one text per id. Texts are
 * collected in a local list and returned at the end, so an exception part way leaves the caller
 * with none of them.
 */
#include "core/state/page_jobs.h"

#include <stdexcept>

#include "core/parser/config_document.h"
#include "core/parser/object_type.h"
#include "core/parser/value_rules.h"

namespace velk::state {
namespace {

std::string without_crlf(std::string text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only the pair is dropped; a lone CR or LF stays. The extra step passes the CR and the loop's
    // own step the LF.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      ++i;
      continue;
    }
    out += text[i];
  }
  return out;
}

// Only object types may pass: a document key such as "unknown" or "counters" would let the page send
// raw lines of any kind to the controller under the name of an object change. Fails with PageJobError when
// the change is no map with a known type and a value.
const parser::ObjectType& object_type_of(const Json& change) {
  if (!change.is_object()) throw PageJobError("an object change is not a map: " + change.dump());
  const auto type = change.find("type");
  if (type == change.end() || !type->is_string()) throw PageJobError("an object change has no type");
  const auto* found = parser::objtype_by_name(type->get_ref<const std::string&>());
  if (found == nullptr) throw PageJobError("unknown object type '" + type->get<std::string>() + "'");
  // A null value passes, since only the key's presence is tested.
  if (!change.contains("value"))
    throw PageJobError("an object change of " + type->get<std::string>() + " has no value");
  return *found;
}

}  // namespace

// Booleans, null, lists and maps are refused before integer_of sees them.
std::int64_t object_id_of(const Json& value) {
  if (!value.is_number() && !value.is_string()) throw PageJobError("object id is not a number");
  return parser::integer_of(value);
}

PageCommand page_command_of(const Json& cmd) {
  if (!cmd.is_array() || cmd.size() != 3) {
    throw PageJobError("a command is not a list [object id, command name, arguments]");
  }
  if (!cmd[1].is_string()) throw PageJobError("command name is not a text");
  return {object_id_of(cmd[0]), cmd[1].get<std::string>(), cmd[2]};
}

std::vector<std::string> object_change_texts(const Json& changes, const Json& counter) {
  if (!changes.is_array()) throw PageJobError("object changes are not a list");
  // Stricter than for ids: a counter given as text, such as "7", is refused.
  if (!counter.is_number()) throw PageJobError("counter is not a number");
  const std::int64_t counter_value = parser::integer_of(counter);
  std::vector<std::string> texts;
  texts.reserve(changes.size() + 1);
  for (const Json& change : changes) {
    const parser::ObjectType& type = object_type_of(change);
    Json document = Json::object();
    // Wraps the value as a document with a single object, filed under the type's own name.
    document[std::string(type.type_name)] = Json::array({change["value"]});
    std::string line = without_crlf(parser::config_dict_to_text(document));
    // Fails the whole job, so that no counter line is returned for a change that produced nothing.
    if (line.empty()) throw PageJobError("an object of " + std::string(type.type_name) + " gives no line");
    texts.push_back(std::move(line));
  }
  // Comes after the object lines; a counter of 12 gives "#Z12=*".
  texts.push_back("#Z" + std::to_string(counter_value) + "=*");
  return texts;
}

std::vector<std::string> removal_texts(const Json& ids) {
  if (!ids.is_array()) throw PageJobError("object ids are not a list");
  std::vector<std::string> texts;
  texts.reserve(ids.size());
  for (const Json& id : ids) texts.push_back("#Z" + std::to_string(object_id_of(id)) + "~");
  return texts;
}

}  // namespace velk::state
