/*
 * Packs calendar times into the two 16-bit words of a FAT directory entry and unpacks them. Both
 * directions share one check that the time exists, but packing throws on failure whereas unpacking
 * falls back to the default DateTime.
 */
#include "core/protocol/fat_time.h"

#include <chrono>
#include <cstdio>

#include "core/protocol/build_error.h"

namespace velk::protocol {
namespace {

constexpr int FAT_EPOCH_YEAR = 1980;
// The year has 7 bits, so the largest offset from 1980 is 127.
constexpr int LAST_FAT_YEAR = FAT_EPOCH_YEAR + 127;

bool exists(const DateTime& value) {
  // Checked before the casts, because chrono's month and day do not keep values beyond a byte
  // reliably.
  if (value.month < 1 || value.month > 12 || value.day < 1 || value.day > 31) return false;
  const std::chrono::year_month_day date{std::chrono::year{value.year},
                                         std::chrono::month{static_cast<unsigned>(value.month)},
                                         std::chrono::day{static_cast<unsigned>(value.day)}};
  return date.ok() && value.hour >= 0 && value.hour <= 23 && value.minute >= 0 && value.minute <= 59 &&
         value.second >= 0 && value.second <= 59;
}

}  // namespace

FatDateTime pack_fat_date_time(const DateTime& value) {
  if (value.year < FAT_EPOCH_YEAR || value.year > LAST_FAT_YEAR || !exists(value)) {
    throw BuildError("the time " + format_date_time(value) + " cannot be stored in a directory entry");
  }
  // 2024-03-05 07:08:09 gives the date 44 << 9 | 3 << 5 | 5 = 0x5865 and the time 7 << 11 | 8 << 5
  // | 4 = 0x3904, which unpacks with 8 seconds.
  return {static_cast<std::uint16_t>(((value.year - FAT_EPOCH_YEAR) << 9) | (value.month << 5) | value.day),
          static_cast<std::uint16_t>((value.hour << 11) | (value.minute << 5) | (value.second / 2))};
}

DateTime unpack_fat_date_time(std::uint16_t date, std::uint16_t time) {
  const DateTime value{FAT_EPOCH_YEAR + (date >> 9), (date >> 5) & 0x0F, date & 0x1F, time >> 11,
                       (time >> 5) & 0x3F,           (time & 0x1F) * 2};
  // The fields can hold more than a clock shows, such as 30 * 2 = 60 seconds, hence the check.
  return exists(value) ? value : DateTime{};
}

std::string format_date_time(const DateTime& value) {
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", value.year, value.month, value.day,
                value.hour, value.minute, value.second);
  return text;
}

}  // namespace velk::protocol
