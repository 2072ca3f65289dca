#pragma once

#include "core/text/json.h"

namespace velk::parser {

// The page hands back whole-valued reals as integers (JavaScript has one number type). For every
// integer of `saved` that stands where `loaded` held a real, this makes it a real again, so that an
// unedited value is written back in its own form (25.0 stays 25.0). Objects are matched by type
// list and id, so adding, removing or reordering objects does not shift the match; everything
// below an object, and the settings, by key path and list index.
void restore_number_kinds(const Json& loaded, Json& saved);

// JavaScript also lists the members of a map whose keys are integers (the authors of `counters`) in
// ascending order, whatever order they came in. This puts the authors of `saved` back in the order of
// `loaded`, so the counter lines are written as they were read; authors that `loaded` lacks follow.
void restore_counter_order(const Json& loaded, Json& saved);

}  // namespace velk::parser
