/*
 * Translates between data bytes and lists of flag names, with the bit tables from flags.h driving
 * both directions. Decoders collect names through names_of_set_bits, and encoders rebuild the byte
 * through bits_of_names, so a table change affects both. Plain numbers stored beside the flags
 * pass through without a byte range check, which is left to frame building.
 */
#include "core/opentherm/encoder_input.h"
#include "core/opentherm/flags.h"
#include "core/opentherm/formats.h"
#include "core/opentherm/opentherm_error.h"

namespace velk::opentherm::formats {
namespace {

using detail::member;
using detail::whole_number;

// For SLAVE_STATUS_FLAGS, byte 10 is 2 + 8 and gives ["ch", "fl"]. A set bit that the table lacks,
// such as 128 there, leaves no trace in the list.
Json names_of_set_bits(FlagTable table, std::uint8_t byte) {
  Json names = Json::array();
  for (const Flag& flag : table) {
    if ((byte & flag.bit) != 0) names.push_back(flag.name);
  }
  return names;
}

// Names outside the table (and elements that are no names at all) add no bit. Fails with OpenThermError when
// `names` is no list.
std::int64_t bits_of_names(FlagTable table, const Json& names) {
  if (!names.is_array()) throw OpenThermError("OpenTherm flags are not a list");
  std::int64_t bits = 0;
  for (const Json& name : names) {
    if (!name.is_string()) continue;
    for (const Flag& flag : table) {
      // Combining with OR rather than adding makes a repeated name harmless: ["ch", "ch"] still
      // gives 2.
      if (name.get_ref<const std::string&>() == flag.name) bits |= flag.bit;
    }
  }
  return bits;
}

}  // namespace

Json status(std::uint8_t, std::uint8_t lb) {
  return names_of_set_bits(SLAVE_STATUS_FLAGS, lb);
}
DataBytes encode_status(const Json& value) {
  // The decoder ignores HB, so nothing in the value could restore it and it is written as 0.
  return {0, bits_of_names(SLAVE_STATUS_FLAGS, value)};
}

Json fault_flags(std::uint8_t hb, std::uint8_t lb) {
  return {{"f", names_of_set_bits(FAULT_FLAGS, hb)}, {"c", std::int64_t{lb}}};
}
DataBytes encode_fault_flags(const Json& value) {
  return {bits_of_names(FAULT_FLAGS, member(value, "f")), whole_number(member(value, "c"))};
}

Json slave_configuration(std::uint8_t hb, std::uint8_t lb) {
  return {{"f", names_of_set_bits(SLAVE_CONFIGURATION_FLAGS, hb)}, {"m", std::int64_t{lb}}};
}
DataBytes encode_slave_configuration(const Json& value) {
  return {bits_of_names(SLAVE_CONFIGURATION_FLAGS, member(value, "f")), whole_number(member(value, "m"))};
}

Json remote_override_function(std::uint8_t, std::uint8_t lb) {
  return names_of_set_bits(REMOTE_OVERRIDE_FLAGS, lb);
}
DataBytes encode_remote_override_function(const Json& value) {
  return {0, bits_of_names(REMOTE_OVERRIDE_FLAGS, value)};
}

Json max_capacity_min_mod_level(std::uint8_t hb, std::uint8_t lb) {
  return {{"bc", std::int64_t{hb}}, {"mml", std::int64_t{lb}}};
}
DataBytes encode_max_capacity_min_mod_level(const Json& value) {
  return {whole_number(member(value, "bc")), whole_number(member(value, "mml"))};
}

}  // namespace velk::opentherm::formats
