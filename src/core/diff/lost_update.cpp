/*
 * Parses controller text into documents and leaves the comparison to diff; the text-to-text
 * variant only adds parsing of the earlier side.
 */
#include "core/diff/lost_update.h"

#include <exception>

#include "core/parser/config_document.h"

namespace velk::diff {

ControllerChanges changes_on_controller(const Json& as_read, std::string_view controller_text) {
  ControllerChanges result;
  Json now;
  try {
    now = parser::config_dict_from_text(controller_text).document;
  } catch (const std::exception& e) {
    // The entries stay empty here, so callers must check changed or unreadable rather than the
    // list.
    result.changed = true;
    result.unreadable = e.what();
    return result;
  }
  result.entries = diff(as_read, now);
  result.changed = !result.entries.empty();
  return result;
}

std::optional<ControllerChanges> changes_since_read(std::string_view as_read_text,
                                                    std::string_view controller_text) {
  Json as_read;
  try {
    as_read = parser::config_dict_from_text(as_read_text).document;
  } catch (const std::exception&) {
    // Only the earlier text leads here; an unreadable controller text is reported in the result
    // instead.
    return std::nullopt;
  }
  return changes_on_controller(as_read, controller_text);
}

}  // namespace velk::diff
