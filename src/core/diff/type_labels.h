#pragma once

#include <string_view>

namespace velk::diff {

// The Russian plural the editor page shows for an object type ("Насосы" for pumps); the type name itself
// for a name it does not know. The page's schema (page/src/schema, `label` of each type) holds the same
// texts: a page test checks that the two agree.
std::string_view type_label(std::string_view type_name);

}  // namespace velk::diff
