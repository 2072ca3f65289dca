/*
 * Decodes two panel states: a zone's guard value from the third comma field, a web element's from
 * its first argument.
 */
#include "core/state/state_decoders.h"
#include "core/state/state_line.h"

namespace velk::state::decoders {

Json guard_zones(const StateLine& line, const Json&) {
  return {{"onguard", CommaFields(line.field_text).integer(2)}};
}

Json web_elements(const StateLine& line, const Json&) {
  return {{"state", ArgumentFields(line.field_text).at(0)}};
}

}  // namespace velk::state::decoders
