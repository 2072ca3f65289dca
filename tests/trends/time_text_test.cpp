// Times as velk prints and reads them.
#include "trends/time_text.h"

#include <gtest/gtest.h>

namespace velk::trends {
namespace {

// Checks the conversion between milliseconds since 1970 and UTC text with tables of pairs:
// utc_text and parse_time must undo each other, and parse_time must also take looser forms and
// give nullopt for the malformed ones listed.
TEST(UtcText, MillisecondsInIso8601) {
  const std::pair<Millis, const char*> cases[] = {
      {0, "1970-01-01T00:00:00.000Z"},
      {1797328800123, "2026-12-15T10:00:00.123Z"},
      {1709251199999, "2024-02-29T23:59:59.999Z"},
      {-1, "1969-12-31T23:59:59.999Z"},
  };
  for (const auto& [time, text] : cases) {
    EXPECT_EQ(utc_text(time), text);
    EXPECT_EQ(parse_time(text), time) << text;
  }
}

TEST(ParseTime, TheFormsATechnicianTypes) {
  constexpr Millis MIDNIGHT = 1797292800000;  // 2026-12-15T00:00:00Z
  // Without a zone the time is read as UTC. An offset is subtracted: 13:00+03:00 is 10:00 UTC, or
  // 36,000,000 ms after midnight. Digits beyond milliseconds are cut off, so ",1239" gives 123.
  const std::pair<const char*, Millis> cases[] = {
      {"2026-12-15", MIDNIGHT},
      {"2026-12-15T10:00", MIDNIGHT + 36'000'000},
      {"2026-12-15 10:00:30", MIDNIGHT + 36'030'000},
      {"2026-12-15T10:00:00.5Z", MIDNIGHT + 36'000'500},
      {"2026-12-15T10:00:00,1239Z", MIDNIGHT + 36'000'123},
      {"2026-12-15T13:00:00+03:00", MIDNIGHT + 36'000'000},
      {"2026-12-15T13:00+0300", MIDNIGHT + 36'000'000},
      {"2026-12-15T05:00-05", MIDNIGHT + 36'000'000},
      {"2026-12-15t10:00z", MIDNIGHT + 36'000'000},
  };
  for (const auto& [text, time] : cases) EXPECT_EQ(parse_time(text), time) << text;
}

TEST(ParseTime, RefusesWhatIsNoTime) {
  // Some of these have the right shape but a value out of range, such as 30 February or hour 24;
  // others break off early or carry something extra at the end.
  for (const char* text : {"", "yesterday", "2026-12", "2026-12-1", "2026/12/15", "2026-02-30", "2026-13-01",
                           "2026-12-15T24:00", "2026-12-15T10", "2026-12-15T10:60", "2026-12-15T10:00:61",
                           "2026-12-15T10:00:00.", "2026-12-15T10:00:00Zjunk", "2026-12-15T10:00+3",
                           "2026-12-15T10:00+03:0", "2026-12-15T10:00+24:00", "2026-12-15x"}) {
    EXPECT_EQ(parse_time(text), std::nullopt) << text;
  }
}

}  // namespace
}  // namespace velk::trends
