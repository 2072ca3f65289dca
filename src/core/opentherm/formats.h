#pragma once

#include <cstdint>

#include "core/text/json.h"

// The value formats of OpenTherm data items: each decoder takes the two data bytes of a frame (HB, LB)
// and gives the value as the page sees it; each encoder gives the two bytes back. The encoders of a JSON
// value fail with OpenThermError when it is of the wrong kind; the decoders never fail.
namespace velk::opentherm {

// The bytes an encoder gives. Formats that pass numbers through unchanged can give members outside
// 0 to 255; building a frame refuses those.
struct DataBytes {
  std::int64_t hb = 0;
  std::int64_t lb = 0;

  bool operator==(const DataBytes&) const = default;
};

using Decoder = Json (*)(std::uint8_t hb, std::uint8_t lb);
using Encoder = DataBytes (*)(const Json& value);

namespace formats {

// Single bytes. The encoders do not mask: a value outside a byte stays outside.
std::int64_t u8(std::uint8_t byte);
std::int64_t s8(std::uint8_t byte);
std::int64_t encode_u8(std::int64_t value);
std::int64_t encode_s8(std::int64_t value);

// HB * 256 + LB; encoding wraps any integer into 16 bits (70000 gives 17, 112).
Json u16(std::uint8_t hb, std::uint8_t lb);
DataBytes encode_u16(const Json& value);

// Two's complement 16 bits.
Json s16(std::uint8_t hb, std::uint8_t lb);
DataBytes encode_s16(const Json& value);

// Signed fixed point with 8 fraction bits; encoding truncates toward zero.
Json f88(std::uint8_t hb, std::uint8_t lb);
DataBytes encode_f88(const Json& value);

// f88 where (0, 0) means "no override": null.
Json f88_zn(std::uint8_t hb, std::uint8_t lb);
DataBytes encode_f88_zn(const Json& value);

// f88 where (128, 0) means "no outside sensor": null.
Json f88_ot(std::uint8_t hb, std::uint8_t lb);
DataBytes encode_f88_ot(const Json& value);

// [lower, upper] from LB and HB as signed bytes.
Json s8_bounds(std::uint8_t hb, std::uint8_t lb);
DataBytes encode_s8_bounds(const Json& value);

// The pair [HB, LB] unchanged.
Json u88(std::uint8_t hb, std::uint8_t lb);
DataBytes encode_u88(const Json& value);
Json version_type(std::uint8_t hb, std::uint8_t lb);
DataBytes encode_version_type(const Json& value);

// The slave status flags set in LB; HB (the master's half) is not read.
Json status(std::uint8_t hb, std::uint8_t lb);
DataBytes encode_status(const Json& value);

// {"f": fault flags of HB, "c": OEM fault code LB}.
Json fault_flags(std::uint8_t hb, std::uint8_t lb);
DataBytes encode_fault_flags(const Json& value);

// {"f": configuration flags of HB, "m": member id LB}.
Json slave_configuration(std::uint8_t hb, std::uint8_t lb);
DataBytes encode_slave_configuration(const Json& value);

// The remote override flags set in LB.
Json remote_override_function(std::uint8_t hb, std::uint8_t lb);
DataBytes encode_remote_override_function(const Json& value);

// {"bc": maximum boiler capacity HB, "mml": minimum modulation level LB}.
Json max_capacity_min_mod_level(std::uint8_t hb, std::uint8_t lb);
DataBytes encode_max_capacity_min_mod_level(const Json& value);

}  // namespace formats
}  // namespace velk::opentherm
