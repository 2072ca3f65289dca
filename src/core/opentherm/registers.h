#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string_view>

#include "core/opentherm/formats.h"

namespace velk::opentherm {

// One OpenTherm data id that the utility knows; `varname` is the key of its value in decoded maps.
struct OpenThermRegister {
  int id;
  std::string_view name;
  std::string_view varname;
  Decoder format;
  Encoder encoder;
};

// The known data ids in table order.
std::span<const OpenThermRegister> registers();

struct RegisterIndex {
  std::map<std::string_view, const OpenThermRegister*> by_name;
  std::map<int, const OpenThermRegister*> by_id;
};

// The two lookups of a table, walked in order. A varname or an id that appears twice fails with
// OpenThermError; both messages name the varname of the offending register.
RegisterIndex index_registers(std::span<const OpenThermRegister> table);

// Lookups over registers(); nullptr when absent.
const OpenThermRegister* register_by_name(std::string_view varname);
const OpenThermRegister* register_by_id(int id);

}  // namespace velk::opentherm
