#pragma once

#include <string>
#include <vector>

#include "core/diff/diff.h"

namespace velk::diff {

// Values as the document holds them: numbers by value whatever their kind (25 equals 25.0, NaN equals
// NaN), maps by key whatever their member order, lists element by element; true is no number.
bool same_value(const Json& a, const Json& b);

// Appends the differences between `a` and `b` below `path`: maps key by key (the keys of `a` in their
// order, then the keys only `b` has), lists element by element, anything else as one change.
void compare_values(const std::string& path, const Json& a, const Json& b, std::vector<Change>& out);

}  // namespace velk::diff
