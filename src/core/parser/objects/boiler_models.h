#pragma once

#include <cstdint>
#include <string_view>

// The boiler models a boiler adapter can be set to, and the model index the configuration text stores.
namespace velk::parser {

// The index that stands for "no model"; every name the table does not know is written as this index.
inline constexpr std::int64_t NO_BOILER_MODEL = 255;

// The model name of an index; the empty text for NO_BOILER_MODEL and for every index without a model.
std::string_view index_to_boiler_type(std::int64_t index);

// The index of a model name (exact, letter case included); NO_BOILER_MODEL for an unknown name.
std::int64_t boiler_type_to_index(std::string_view name);

}  // namespace velk::parser
