#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/diff/diff.h"

namespace velk::diff {

// What happened on the controller between reading its configuration and writing one back.
struct ControllerChanges {
  bool changed = false;
  std::vector<Entry> entries;  // from the document as read to the controller's file now
  std::string unreadable;      // why the controller's file now is no configuration; then `changed` is set
};

// Compares the document as it was read from a controller with the controller's file as it is now (its
// text, already decoded), object by object and without the change counters: a write over an unchanged
// file loses nothing. A file that no longer reads as a configuration counts as changed. Fails with
// std::invalid_argument when `as_read` is no map.
ControllerChanges changes_on_controller(const Json& as_read, std::string_view controller_text);
// The same from the text the document was read from. None when that text is no configuration: there is
// nothing to compare against, and a write over it loses nothing a comparison could show.
std::optional<ControllerChanges> changes_since_read(std::string_view as_read_text,
                                                    std::string_view controller_text);

}  // namespace velk::diff
