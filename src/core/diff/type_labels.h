#pragma once

#include <string_view>

namespace velk::diff {

// The Russian plural the editor page shows for an object type ("Насосы" for pumps), as the type registry
// holds it; the type name itself for a name it does not know.
std::string_view type_label(std::string_view type_name);
// The same in English ("Pumps").
std::string_view type_label_en(std::string_view type_name);

}  // namespace velk::diff
