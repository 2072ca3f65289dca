// A document and itself after writing and reading back are equal, for every object type: a diff that
// reports noise here would bury the real changes.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "bench/config_generator.h"
#include "bench/config_templates.h"
#include "core/diff/diff.h"
#include "core/diff/entry_json.h"
#include "core/parser/config_document.h"
#include "core/parser/object_type.h"
#include "core/text/cp1251.h"

namespace velk::diff {
namespace {

// Binary mode hands the bytes of the file, line ends included, to decode_config_file as they are.
// If the file cannot be opened, the failure is recorded and the test goes on with an empty text.
std::string example_text() {
  std::ifstream file(std::string(VELK_EXAMPLES) + "/config.txt", std::ios::binary);
  EXPECT_TRUE(file) << "examples/config.txt is missing";
  return text::decode_config_file(
      std::string{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()});
}

// Counters are switched on because diff would otherwise pass over them, and a loss there would go
// unseen.
void expect_equal_after_round_trip(const std::string& text) {
  DiffOptions everything;
  everything.include_counters = true;
  const Json read = parser::config_dict_from_text(text).document;
  // Two parses of one text come first: a difference here cannot come from writing, which only the
  // next step brings in.
  EXPECT_EQ(entries_to_json(diff(read, parser::config_dict_from_text(text).document, everything)).dump(),
            "[]");
  const Json again = parser::config_dict_from_text(parser::config_dict_to_text(read)).document;
  EXPECT_EQ(entries_to_json(diff(read, again, everything)).dump(), "[]");
  // The reverse direction is checked as well, so that the result does not hinge on which side is
  // the old one.
  EXPECT_EQ(entries_to_json(diff(again, read, everything)).dump(), "[]");
}

TEST(DiffRoundTrip, TheExampleConfiguration) {
  expect_equal_after_round_trip(example_text());
}

TEST(DiffRoundTrip, GeneratedObjectsOfEveryType) {
  const std::string text = bench::generate_config_text(bench::object_templates().size() * 2);
  const Json document = parser::config_dict_from_text(text).document;
  // Collects types without a generated object; otherwise the round trip could pass without having
  // covered them.
  std::set<std::string> missing;
  for (const parser::ObjectType& type : parser::object_types()) {
    if (!document.contains(std::string(type.type_name))) missing.insert(std::string(type.type_name));
  }
  // The streamed message is evaluated only when the check fails, so begin is not dereferenced on
  // an empty set.
  EXPECT_TRUE(missing.empty()) << "the generated objects leave out " << missing.size() << " types, "
                               << *missing.begin();
  expect_equal_after_round_trip(text);
}

TEST(DiffRoundTrip, EveryTypeAloneAfterEditingOneObjectShowsOneChange) {
  // One changed object per type is found, and only that one.
  const Json document =
      parser::config_dict_from_text(bench::generate_config_text(bench::object_templates().size())).document;
  for (const parser::ObjectType& type : parser::object_types()) {
    const std::string name(type.type_name);
    // A fresh copy for each type keeps earlier edits from adding entries.
    Json edited = document;
    // The id stays untouched, so the object still pairs with its former self and shows as changed,
    // not as removed and added.
    edited[name][0]["added_by_test"] = 1;
    const auto entries = diff(document, edited);
    ASSERT_EQ(entries.size(), 1u) << name;
    EXPECT_EQ(entries[0].kind, EntryKind::object_changed) << name;
    EXPECT_EQ(entries[0].key, name);
    EXPECT_EQ(entries[0].id, document[name][0]["id"]) << name;
  }
}

}  // namespace
}  // namespace velk::diff
