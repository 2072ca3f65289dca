// RFC 4180 output: names of objects are free text.
#include "trends/csv.h"

#include <gtest/gtest.h>

namespace velk::trends {
namespace {

TEST(Csv, QuotesOnlyTheFieldsThatNeedIt) {
  // A comma, a quote or a line break brings quotes around the field; spaces at the ends and
  // Cyrillic letters don't. Quotes inside are doubled, so a field of one quote is written as four.
  const std::pair<const char*, const char*> cases[] = {
      {"Насос 1", "Насос 1"},
      {"", ""},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"\"", "\"\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {"two\r\nlines", "\"two\r\nlines\""},
      {" padded ", " padded "},
  };
  for (const auto& [field, written] : cases) {
    std::string out;
    append_csv_field(out, field);
    EXPECT_EQ(out, written) << field;
  }
}

TEST(Csv, RecordsEndWithCrLf) {
  std::string out;
  append_csv_record(out, {"time", "name", "value"});
  append_csv_record(out, {"2026-12-15T10:00:00.000Z", "Котёл, \"главный\"", "45.5"});
  // A record with one empty field is a bare CR LF, not left out.
  append_csv_record(out, {""});
  EXPECT_EQ(out,
            "time,name,value\r\n"
            "2026-12-15T10:00:00.000Z,\"Котёл, \"\"главный\"\"\",45.5\r\n"
            "\r\n");
}

}  // namespace
}  // namespace velk::trends
