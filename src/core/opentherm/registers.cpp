/*
 * Holds the table that ties each data id to its names, decoder and encoder, and answers lookups by
 * varname or id. The first lookup builds an index of the table through index_registers, and later
 * ones reuse it. The index stores pointers to the table's entries instead of copies, which works
 * because the table lives as long as the program. A new register needs an unused id and an unused
 * varname, otherwise lookups throw instead of answering.
 */
#include "core/opentherm/registers.h"

#include <array>
#include <string>

#include "core/opentherm/opentherm_error.h"

namespace velk::opentherm {
namespace {

using namespace formats;

// The names are shown to people as the boiler's documentation spells them, typing errors included.
constexpr std::array<OpenThermRegister, 41> REGISTERS = {{
    {0, "Status", "s", status, encode_status},
    {1, "Control setpoint", "cs", f88, encode_f88},
    {5, "Application-specific fault flags", "ff", fault_flags, encode_fault_flags},
    {6, "Remote boiler parameter", "rbp", u88, encode_u88},
    {8, "Control setpoint 2", "cs2", f88, encode_f88},
    {115, "OEM diagnostic code", "odc", u16, encode_u16},
    {3, "Slave configuration", "sc", slave_configuration, encode_slave_configuration},
    {126, "Master product version", "mv", version_type, encode_version_type},
    {127, "Slave product version", "sv", version_type, encode_version_type},
    {16, "Room setpoint", "rp", f88, encode_f88},
    {17, "Relative Modulation Level", "rml", f88, encode_f88},
    {18, "CH water pressure", "wp", f88, encode_f88},
    {19, "DHW flow rate", "fr", f88, encode_f88},
    {23, "Room setpoint CH2", "rsp2", f88, encode_f88},
    {24, "Room temperature", "rt", f88, encode_f88},
    {25, "Boiler water temperature", "bt", f88, encode_f88},
    {26, "DHW temperature", "dt", f88, encode_f88},
    {27, "Outside temperature", "ot", f88_ot, encode_f88_ot},
    {28, "Return water temperature", "rwt", f88, encode_f88},
    {29, "Solar storage temperature", "sst", f88, encode_f88},
    {30, "Solar collector temperature", "sct", s16, encode_s16},
    {31, "Flow temperature CH2", "ft2", f88, encode_f88},
    {32, "DHW2 temperature", "dt2", f88, encode_f88},
    {33, "Exhaust temperature", "et", s16, encode_s16},
    {116, "Burner starts", "bs", u16, encode_u16},
    {117, "CH pump starts", "ps", u16, encode_u16},
    {118, "DHW pump/valve starts", "dps", u16, encode_u16},
    {119, "DHW burder starts", "dbs", u16, encode_u16},
    {120, "Burner operation hours", "bh", u16, encode_u16},
    {121, "CH pump operation hours", "ph", u16, encode_u16},
    {122, "DHW pump/valve operation hours", "dph", u16, encode_u16},
    {123, "DHW burner operation hours", "dbh", u16, encode_u16},
    {48, "Bounds for adjustment of DHW setpoint", "db", s8_bounds, encode_s8_bounds},
    {49, "Bounds for adjustment of CH setpoint", "b", s8_bounds, encode_s8_bounds},
    {14, "Maximum relative modulation level", "mrml", f88, encode_f88},
    {15, "Maximum boiler capacity & minimum modulation level", "bcml", max_capacity_min_mod_level,
     encode_max_capacity_min_mod_level},
    {56, "DHW setpoint", "ds", f88, encode_f88},
    {57, "max CH water setpoint", "ms", f88, encode_f88},
    {7, "Cooling control signal", "cc", f88, encode_f88},
    {9, "Remote override room setpoint", "rors", f88_zn, encode_f88_zn},
    {100, "Remote override function", "rof", remote_override_function, encode_remote_override_function},
}};

const RegisterIndex& register_index() {
  // Initialised once, on the first call, even when several threads arrive together. If building
  // throws, the static stays uninitialised and the next call tries again, so a bad table fails on
  // each lookup and not just the first.
  static const RegisterIndex index = index_registers(REGISTERS);
  return index;
}

}  // namespace

std::span<const OpenThermRegister> registers() {
  // The order is that of the table and not of the ids: it starts with 0, 1, 5, 6. Code that needs
  // ascending ids has to sort.
  return REGISTERS;
}

// The result points into `table`, and its text keys are views of the entries' varnames, so both
// must outlive the index. An empty table gives an empty index.
RegisterIndex index_registers(std::span<const OpenThermRegister> table) {
  RegisterIndex index;
  for (const OpenThermRegister& entry : table) {
    // emplace leaves an existing key alone and reports false, which is how a repeat is noticed.
    // Varnames are checked before ids, so an entry that repeats both is reported for its varname.
    if (!index.by_name.emplace(entry.varname, &entry).second) {
      throw OpenThermError("Duplicate varname in OpenTherm DataID spec: " + std::string(entry.varname));
    }
    if (!index.by_id.emplace(entry.id, &entry).second) {
      throw OpenThermError("Duplicate id in OpenTherm DataID spec: " + std::string(entry.varname));
    }
  }
  return index;
}

const OpenThermRegister* register_by_name(std::string_view varname) {
  const auto& by_name = register_index().by_name;
  // Keys compare by their characters and exactly, so "cs" finds data id 1 while "CS" finds
  // nothing.
  const auto it = by_name.find(varname);
  return it == by_name.end() ? nullptr : it->second;
}

const OpenThermRegister* register_by_id(int id) {
  const auto& by_id = register_index().by_id;
  // Takes any int, so a value outside a byte simply finds nothing, as does an id the table leaves
  // out, such as 2.
  const auto it = by_id.find(id);
  return it == by_id.end() ? nullptr : it->second;
}

}  // namespace velk::opentherm
