/*
 * Checks how the controller's present file is compared with what was read from it earlier.
 * changes_on_controller takes the earlier document and the present text, while changes_since_read
 * takes both as texts and may have no answer. The result holds a changed flag, the entries of the
 * diff, and a message when the present text does not parse.
 */
#include "core/diff/lost_update.h"

#include <gtest/gtest.h>

#include "core/parser/config_document.h"

namespace velk::diff {
namespace {

// The common starting point: one setting, one pump and one counter. The entry counts below are
// relative to it.
constexpr const char* AS_READ = "#S36=3\r\n#Z5=17,'Насос',7,90000\r\n#Z4096=*\r\n";

TEST(LostUpdate, TheControllersFileAgainstTheDocumentAsRead) {
  struct Case {
    const char* what;
    const char* controller_now;
    bool changed;
    std::size_t entries;
  };
  // A file written in another form is no change: line order, line ends, a colon for the equals
  // sign and 90000.0 for 90000 all parse to the same document. Emptying the file gives two entries
  // and not three, because the counter is left out.
  const Case cases[] = {
      {"untouched", AS_READ, false, 0},
      {"written back in another form", "#Z5:17,'Насос',7,90000.0\n#S36=3\n#Z4096=*", false, 0},
      {"only a counter moved", "#S36=3\r\n#Z5=17,'Насос',7,90000\r\n#Z4097=*\r\n", false, 0},
      {"an object edited on the controller", "#S36=3\r\n#Z5=17,'Насос',8,90000\r\n#Z4097=*\r\n", true, 1},
      {"a setting and an object added", "#S36=4\r\n#Z5=17,'Насос',7,90000\r\n#Z6=29,'Брелок'\r\n", true, 2},
      {"emptied", "", true, 2},
  };
  const Json as_read = parser::config_dict_from_text(AS_READ).document;
  for (const Case& c : cases) {
    const ControllerChanges result = changes_on_controller(as_read, c.controller_now);
    EXPECT_EQ(result.changed, c.changed) << c.what;
    EXPECT_EQ(result.entries.size(), c.entries) << c.what;
    EXPECT_EQ(result.unreadable, "") << c.what;
  }
}

// An empty entry list does not mean an unchanged file: here changed is true and the reason is in
// unreadable.
TEST(LostUpdate, AFileThatNoLongerReadsCountsAsChanged) {
  const Json as_read = parser::config_dict_from_text(AS_READ).document;
  const ControllerChanges result = changes_on_controller(as_read, "#Z5=17,'unterminated");
  EXPECT_TRUE(result.changed);
  EXPECT_TRUE(result.entries.empty());
  EXPECT_NE(result.unreadable, "");
}

// From the texts: the same answer, and none when what the document was read from is no configuration.
TEST(LostUpdate, FromTheTextsAsReadAndNow) {
  // This text also lacks the counter line, yet only the pump counts.
  const auto edited = changes_since_read(AS_READ, "#S36=3\r\n#Z5=17,'Насос',8,90000\r\n");
  ASSERT_TRUE(edited.has_value());
  EXPECT_TRUE(edited->changed);
  EXPECT_EQ(edited->entries.size(), 1u);
  const auto untouched = changes_since_read(AS_READ, AS_READ);
  ASSERT_TRUE(untouched.has_value());
  EXPECT_FALSE(untouched->changed);
  // The unreadable text is now the earlier one, so there is nothing to compare against and the
  // result is empty.
  EXPECT_FALSE(changes_since_read("#Z5=17,'unterminated", AS_READ).has_value());
}

}  // namespace
}  // namespace velk::diff
