#pragma once

#include <string_view>
#include <vector>

namespace velk::bench {

// The part after "=" of object lines covering every registered object type (type code first).
const std::vector<std::string_view>& object_templates();

}  // namespace velk::bench
