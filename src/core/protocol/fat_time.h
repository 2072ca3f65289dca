#pragma once

#include <cstdint>
#include <string>

namespace velk::protocol {

// A date and time as a directory entry holds it (2-second resolution once packed).
struct DateTime {
  int year = 1980;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;

  bool operator==(const DateTime&) const = default;
};

struct FatDateTime {
  std::uint16_t date = 0;
  std::uint16_t time = 0;
};

// Fails with a BuildError for a date before 1980 or after 2107, or one that does not exist.
FatDateTime pack_fat_date_time(const DateTime& value);

// A date or time that does not exist (month 0, 31 February, hour 24...) gives 1980-01-01 00:00:00.
DateTime unpack_fat_date_time(std::uint16_t date, std::uint16_t time);

// "2024-03-05 07:08:08"
std::string format_date_time(const DateTime& value);

}  // namespace velk::protocol
