/*
 * Converts between the two data bytes of a frame and numbers, pairs or null. The 16-bit formats
 * share one path: word_of and signed_word_of join the bytes, word_bytes and signed_word_bytes
 * split them, and f88 adds a scale of 256 on top. The f88 variants reserve one byte pair for null
 * and otherwise defer to f88. Word encoders wrap into 16 bits, while single-byte encoders can
 * return numbers that do not fit a byte.
 */
#include <cmath>

#include "core/opentherm/encoder_input.h"
#include "core/opentherm/formats.h"
#include "core/opentherm/opentherm_error.h"

namespace velk::opentherm::formats {
namespace {

using detail::pair_element;
using detail::whole_number;

std::int64_t word_of(std::uint8_t hb, std::uint8_t lb) {
  return hb * 256 + lb;
}

std::int64_t signed_word_of(std::uint8_t hb, std::uint8_t lb) {
  const std::int64_t word = word_of(hb, lb);
  // Bit 15 is the sign: (255, 0) joins to 65280 and becomes -256.
  return (word & 0x8000) != 0 ? word - 65536 : word;
}

// The arithmetic shift keeps negative values in two's complement, so any integer wraps into 16 bits.
DataBytes word_bytes(std::int64_t value) {
  return {(value >> 8) & 255, value & 255};
}

DataBytes signed_word_bytes(std::int64_t value) {
  // Moves a negative number to its 16-bit pattern: -256 becomes 65280, which splits into (255, 0).
  return word_bytes(value >= 0 ? value : 65536 + value);
}

// Fails with OpenThermError when the value is no number or out of range.
std::int64_t fixed_point_of(const Json& value) {
  const double scaled = std::trunc(detail::real_number(value) * 256);
  // The scaled value must fit 64 bits before the cast; the negated test also catches NaN.
  if (!(scaled >= -9.223372036854775808e18 && scaled < 9.223372036854775808e18)) {
    throw OpenThermError("OpenTherm fixed-point value out of range");
  }
  return static_cast<std::int64_t>(scaled);
}

}  // namespace

std::int64_t u8(std::uint8_t byte) {
  return byte;
}
std::int64_t s8(std::uint8_t byte) {
  return byte >= 128 ? byte - 256 : byte;
}
std::int64_t encode_u8(std::int64_t value) {
  return value;
}
std::int64_t encode_s8(std::int64_t value) {
  // -1 becomes 255 and -128 becomes 128, but -300 becomes -44, which frame building refuses.
  return value >= 0 ? value : value + 256;
}

Json u16(std::uint8_t hb, std::uint8_t lb) {
  return word_of(hb, lb);
}
DataBytes encode_u16(const Json& value) {
  return word_bytes(whole_number(value));
}

Json s16(std::uint8_t hb, std::uint8_t lb) {
  return signed_word_of(hb, lb);
}
DataBytes encode_s16(const Json& value) {
  return signed_word_bytes(whole_number(value));
}

Json f88(std::uint8_t hb, std::uint8_t lb) {
  // (21, 128) joins to 5504 and gives 21.5; the step between neighbouring values is 1/256.
  return static_cast<double>(signed_word_of(hb, lb)) / 256.0;
}
DataBytes encode_f88(const Json& value) {
  return signed_word_bytes(fixed_point_of(value));
}

Json f88_zn(std::uint8_t hb, std::uint8_t lb) {
  return hb == 0 && lb == 0 ? Json(nullptr) : f88(hb, lb);
}
DataBytes encode_f88_zn(const Json& value) {
  // Null must be handled first, because encode_f88 fails on it. The number 0 encodes to the same
  // bytes and so reads back as null.
  return value.is_null() ? DataBytes{0, 0} : encode_f88(value);
}

Json f88_ot(std::uint8_t hb, std::uint8_t lb) {
  // As plain f88 these bytes would read -128.0.
  return hb == 128 && lb == 0 ? Json(nullptr) : f88(hb, lb);
}
DataBytes encode_f88_ot(const Json& value) {
  return value.is_null() ? DataBytes{128, 0} : encode_f88(value);
}

Json s8_bounds(std::uint8_t hb, std::uint8_t lb) {
  return Json::array({s8(lb), s8(hb)});
}
DataBytes encode_s8_bounds(const Json& value) {
  // The list has the lower bound first but the frame has the upper bound in HB, so the indexes
  // cross: [30, 60] gives HB 60 and LB 30.
  return {encode_s8(whole_number(pair_element(value, 1))), encode_s8(whole_number(pair_element(value, 0)))};
}

Json u88(std::uint8_t hb, std::uint8_t lb) {
  return Json::array({u8(hb), u8(lb)});
}
DataBytes encode_u88(const Json& value) {
  return {whole_number(pair_element(value, 0)), whole_number(pair_element(value, 1))};
}

Json version_type(std::uint8_t hb, std::uint8_t lb) {
  return u88(hb, lb);
}
DataBytes encode_version_type(const Json& value) {
  return encode_u88(value);
}

}  // namespace velk::opentherm::formats
