/*
 * Converts between milliseconds since the epoch and ISO 8601 text. Parsing goes left to right: a
 * fixed-width date, an optional time of day, and then whatever is left is read as the zone, so
 * stray text at the end is refused there. Each helper answers a mismatch with an empty optional,
 * which parse_time passes on as its own result. No state is kept between calls.
 */
#include "trends/time_text.h"

#include <charconv>
#include <chrono>
#include <cstdio>

namespace velk::trends {
namespace {

using std::chrono::days;
using std::chrono::milliseconds;
using std::chrono::sys_days;

// Reads exactly `count` digits at `at`; nothing when they are not all digits.
std::optional<int> digits(std::string_view text, std::size_t at, std::size_t count) {
  // Callers may ask for a position past the end: the answer is then nothing, not a read outside
  // the text.
  if (at + count > text.size()) return std::nullopt;
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// "Z", "+HH", "+HHMM", "+HH:MM" or "-..." at the end of a time: the offset in minutes east of UTC.
std::optional<int> offset_minutes(std::string_view zone) {
  if (zone.empty() || zone == "Z" || zone == "z") return 0;
  if (zone[0] != '+' && zone[0] != '-') return std::nullopt;
  const int sign = zone[0] == '-' ? -1 : 1;
  const auto hours = digits(zone, 1, 2);
  if (!hours || *hours > 23) return std::nullopt;
  std::size_t at = 3;
  int minutes = 0;
  if (at < zone.size()) {
    // The colon may be left out, but once it is there two minute digits must follow and end the
    // text: "+03:" and "+03:000" both fail.
    if (zone[at] == ':') ++at;
    const auto read = digits(zone, at, 2);
    if (!read || *read > 59 || at + 2 != zone.size()) return std::nullopt;
    minutes = *read;
  }
  // The sign covers the whole sum, so "-05:30" is -(5 * 60 + 30) = -330.
  return sign * (*hours * 60 + minutes);
}

}  // namespace

Millis now_millis() {
  return std::chrono::duration_cast<milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string utc_text(Millis time) {
  const milliseconds since_epoch{time};
  // Rounds down, not towards zero, so that a time before 1970 lands on its own day: -1 ms is
  // 1969-12-31 with 23:59:59.999 left for the clock below.
  const sys_days day = std::chrono::floor<days>(std::chrono::sys_time<milliseconds>(since_epoch));
  const std::chrono::year_month_day date{day};
  const std::chrono::hh_mm_ss clock{since_epoch - day.time_since_epoch()};
  char out[40];
  std::snprintf(out, sizeof out, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                static_cast<int>(clock.seconds().count()), static_cast<int>(clock.subseconds().count()));
  return out;
}

std::optional<Millis> parse_time(std::string_view text) {
  const auto year = digits(text, 0, 4);
  const auto month = digits(text, 5, 2);
  const auto day_of_month = digits(text, 8, 2);
  // The three reads come first: a day found at 8 and 9 proves at least ten characters, so looking
  // at positions 4 and 7 stays inside the text.
  if (!year || !month || !day_of_month || text[4] != '-' || text[7] != '-') return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year(*year),
                                         std::chrono::month(static_cast<unsigned>(*month)),
                                         std::chrono::day(static_cast<unsigned>(*day_of_month))};
  if (!date.ok()) return std::nullopt;
  Millis time = std::chrono::duration_cast<milliseconds>(sys_days(date).time_since_epoch()).count();
  std::size_t at = 10;
  if (at < text.size() && (text[at] == 'T' || text[at] == 't' || text[at] == ' ')) {
    const auto hour = digits(text, at + 1, 2);
    const auto minute = digits(text, at + 4, 2);
    if (!hour || !minute || text[at + 3] != ':' || *hour > 23 || *minute > 59) return std::nullopt;
    time += (*hour * 60 + *minute) * 60'000LL;
    at += 6;
    if (at < text.size() && text[at] == ':') {
      const auto second = digits(text, at + 1, 2);
      // A leap second written as :60 is refused as well.
      if (!second || *second > 59) return std::nullopt;
      time += *second * 1000LL;
      at += 3;
      if (at < text.size() && (text[at] == '.' || text[at] == ',')) {
        // Milliseconds: the first three digits, the rest of a longer fraction read and dropped.
        std::size_t end = at + 1;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
        if (end == at + 1) return std::nullopt;
        int fraction = 0;
        // A short fraction is filled up with zeros: ".5" gives 500, ".1234" gives 123.
        for (std::size_t i = at + 1; i < at + 4; ++i)
          fraction = fraction * 10 + (i < end ? text[i] - '0' : 0);
        time += fraction;
        at = end;
      }
    }
  }
  const auto offset = offset_minutes(text.substr(at));
  if (!offset) return std::nullopt;
  // An offset east of UTC is ahead of it and so is taken away: 10:00+03:00 becomes 07:00 UTC.
  return time - *offset * 60'000LL;
}

}  // namespace velk::trends
