/*
 * Gives file modes, error codes and attributes their text for display, each from its own table.
 * Modes and attributes are sets of bits, so join_set collects every name that applies, in table
 * order; an error code is one value and gets one name.
 */
#include "core/protocol/file_codes.h"

#include <array>
#include <span>
#include <utility>

namespace velk::protocol {
namespace {

using Named = std::pair<std::uint8_t, std::string_view>;

// The array size must equal the number of rows. A spare row would be zero-filled, and join_set
// would match its empty mask for every value, adding a stray separator.
constexpr std::array<Named, 5> MODE_LETTERS = {{
    {FileMode::READ, "r"},
    {FileMode::WRITE, "w"},
    {FileMode::CREATE_NEW, "cn"},
    {FileMode::CREATE_ALWAYS, "ca"},
    {FileMode::OPEN_ALWAYS, "oa"},
}};

constexpr std::array<Named, 20> ERROR_NAMES = {{
    {FileError::OK, "OK"},
    {FileError::DISK_ERR, "DISK_ERR"},
    {FileError::INT_ERR, "INT_ERR"},
    {FileError::NOT_READY, "NOT_READY"},
    {FileError::NO_FILE, "NO_FILE"},
    {FileError::NO_PATH, "NO_PATH"},
    {FileError::INVALID_NAME, "INVALID_NAME"},
    {FileError::DENIED, "DENIED"},
    {FileError::EXIST, "EXIST"},
    {FileError::INVALID_OBJECT, "INVALID_OBJECT"},
    {FileError::WRITE_PROTECTED, "WRITE_PROTECTED"},
    {FileError::INVALID_DRIVE, "INVALID_DRIVE"},
    {FileError::NOT_ENABLED, "NOT_ENABLED"},
    {FileError::NO_FILESYSTEM, "NO_FILESYSTEM"},
    {FileError::MKFS_ABORTED, "MKFS_ABORTED"},
    {FileError::TIMEOUT, "TIMEOUT"},
    {FileError::LOCKED, "LOCKED"},
    {FileError::NOT_ENOUGH_CORE, "NOT_ENOUGH_CORE"},
    {FileError::TOO_MANY_OPEN_FILES, "TOO_MANY_OPEN_FILES"},
    {FileError::INVALID_POSITION, "INVALID_POSITION"},
}};

// LFN stands for all four of its bits; the others for one bit each.
constexpr std::array<Named, 7> ATTRIBUTE_NAMES = {{
    {FileAttribute::VOLUME_LABEL, "VL"},
    {FileAttribute::LFN_ENTRY, "LFN"},
    {FileAttribute::DIRECTORY, "D"},
    {FileAttribute::READONLY, "RO"},
    {FileAttribute::HIDDEN, "H"},
    {FileAttribute::SYSTEM, "S"},
    {FileAttribute::ARCHIVE, "A"},
}};

std::string join_set(Number value, std::span<const Named> names, std::string_view separator) {
  std::string out;
  for (const auto& [bits, name] : names) {
    // All bits of an entry must be set, so a name of several bits does not appear for a part of
    // them. Names that share bits can appear together, and bits without a name are left out
    // silently.
    if ((value & bits) != bits) continue;
    if (!out.empty()) out += separator;
    out += name;
  }
  return out;
}

}  // namespace

// The brackets remain when no name applies, giving "[]".
std::string FileMode::toString(Number mode) {
  return "[" + join_set(mode, MODE_LETTERS, ",") + "]";
}

std::string_view FileError::toString(Number code) {
  for (const auto& [value, name] : ERROR_NAMES) {
    // The code is compared at full width, so 257 is not mistaken for 1. The returned view points
    // to a string literal and stays valid.
    if (value == code) return name;
  }
  return "UNKNOWN";
}

// Without a matching flag the text is empty.
std::string FileAttribute::toString(Number flags) {
  return join_set(flags, ATTRIBUTE_NAMES, "+");
}

}  // namespace velk::protocol
