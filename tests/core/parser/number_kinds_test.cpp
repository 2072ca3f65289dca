/*
 * Checks two repairs made to a saved document with the loaded one as the model.
 * restore_number_kinds turns integers back into reals where the loaded document held reals, and
 * restore_counter_order puts the counter authors back in their loaded order. Both change the saved
 * document in place and take its values as the truth: kinds and order come from the loaded side,
 * values do not.
 */
#include "core/parser/number_kinds.h"

#include <gtest/gtest.h>

#include "core/text/json_writer.h"

namespace velk::parser {
namespace {

// One row for either repair: the three texts are JSON documents, and the name labels a failure.
struct NumberCase {
  const char* name;
  const char* loaded;
  const char* saved;
  const char* expected;
};

// Documents are compared in the page's JSON form, which writes reals with ".0": 25 and 25.0 differ.
TEST(RestoreNumberKinds, IntegersWhereTheLoadedDocumentHadRealsBecomeRealsAgain) {
  // Objects in top-level lists are matched by id, not by place: pump 5 moves from first to second
  // and still gets its 1.0 back. Deeper lists go by index, so a third zone without a counterpart
  // keeps its integer 7. With a repeated id both saved objects follow the first loaded one, which
  // is why the second also becomes 1.0 although its own loaded value was an integer. The repair
  // goes one way: an id saved as 5.0 stays real although it was loaded as 5.
  const NumberCase cases[] = {
      {"a setting", R"({"t": 25.0, "n": 3})", R"({"t": 25, "n": 3})", R"({"t": 25.0, "n": 3})"},
      {"an object field, matched by id after reordering",
       R"({"pumps": [{"delay": 1.0, "id": 5}, {"delay": 2, "id": 6}]})",
       R"({"pumps": [{"delay": 2, "id": 6}, {"delay": 1, "id": 5}]})",
       R"({"pumps": [{"delay": 2, "id": 6}, {"delay": 1.0, "id": 5}]})"},
      {"ids arriving as reals still match", R"({"pumps": [{"delay": 1.0, "id": 5}]})",
       R"({"pumps": [{"delay": 3, "id": 5.0}]})", R"({"pumps": [{"delay": 3.0, "id": 5.0}]})"},
      {"nested maps and lists by path",
       R"({"heating_modes": [{"zones": [{"t": 18.0}, {"t": 20}], "id": 1}], "x": {"a": [1.0, 2]}})",
       R"({"heating_modes": [{"zones": [{"t": 18}, {"t": 20}, {"t": 7}], "id": 1}], "x": {"a": [1, 2]}})",
       R"({"heating_modes": [{"zones": [{"t": 18.0}, {"t": 20}, {"t": 7}], "id": 1}], "x": {"a": [1.0, 2]}})"},
      {"a new object keeps its integers", R"({"pumps": [{"delay": 1.0, "id": 5}]})",
       R"({"pumps": [{"delay": 1.0, "id": 5}, {"delay": 1, "id": 9}]})",
       R"({"pumps": [{"delay": 1.0, "id": 5}, {"delay": 1, "id": 9}]})"},
      {"a value the page made a real stays as it is", R"({"t": 25.0})", R"({"t": 25.5})", R"({"t": 25.5})"},
      {"integers where the loaded document had integers", R"({"n": 1, "l": [1, 2]})",
       R"({"n": 1, "l": [1, 2]})", R"({"n": 1, "l": [1, 2]})"},
      {"a real where the page now has another kind", R"({"t": 25.0, "u": 1.0})", R"({"t": null, "u": "1"})",
       R"({"t": null, "u": "1"})"},
      {"keys that only one document has", R"({"a": 1.0})", R"({"b": 1})", R"({"b": 1})"},
      {"an object list whose objects have no id, by nothing", R"({"pumps": [{"delay": 1.0}]})",
       R"({"pumps": [{"delay": 1}]})", R"({"pumps": [{"delay": 1}]})"},
      {"an id that no integer can hold matches nothing", R"({"pumps": [{"delay": 1.0, "id": 1e300}]})",
       R"({"pumps": [{"delay": 1, "id": 1e300}]})", R"({"pumps": [{"delay": 1, "id": 1e+300}]})"},
      {"a repeated id matches the first object", R"({"pumps": [{"d": 1.0, "id": 5}, {"d": 1, "id": 5}]})",
       R"({"pumps": [{"d": 1, "id": 5}, {"d": 1, "id": 5}]})",
       R"({"pumps": [{"d": 1.0, "id": 5}, {"d": 1.0, "id": 5}]})"},
      {"counters stay integers", R"({"counters": {"3": 5}})", R"({"counters": {"3": 6}})",
       R"({"counters": {"3": 6}})"},
  };
  for (const NumberCase& c : cases) {
    Json saved = Json::parse(c.saved);
    restore_number_kinds(Json::parse(c.loaded), saved);
    // The expected text is parsed and written again, so spacing and number spelling such as 1e300
    // do not matter. Comparing the Json values directly would hide the point of the test, since 25
    // == 25.0 there.
    EXPECT_EQ(text::to_page_json(saved), text::to_page_json(Json::parse(c.expected))) << c.name;
  }
}

TEST(RestoreNumberKinds, DocumentsOfAnotherShapeAreLeftAlone) {
  // The loaded side is no map, or has a map or number where the saved side has a list. There is
  // nothing to match, so the integer id must stay an integer and nothing may throw.
  for (const char* loaded : {"null", "[1.0]", R"({"pumps": {"id": 1.0}})", R"({"pumps": 1.0})"}) {
    Json saved = Json::parse(R"({"pumps": [{"id": 1}]})");
    restore_number_kinds(Json::parse(loaded), saved);
    EXPECT_EQ(text::to_page_json(saved), R"({"pumps": [{"id": 1}]})") << loaded;
  }
}

TEST(RestoreCounterOrder, AuthorsComeBackInTheOrderTheyWereRead) {
  // In the first row author 3 returns to the front but keeps its new count 5. Authors unknown to
  // the loaded document go behind the known ones, and removed authors are not brought back.
  const NumberCase cases[] = {
      {"ascending after the page", R"({"counters": {"3": 1, "1": 2}})", R"({"counters": {"1": 2, "3": 5}})",
       R"({"counters": {"3": 5, "1": 2}})"},
      {"a new author follows", R"({"counters": {"3": 1}})", R"({"counters": {"1": 1, "3": 1}})",
       R"({"counters": {"3": 1, "1": 1}})"},
      {"a removed author stays away", R"({"counters": {"3": 1, "1": 2}})", R"({"counters": {"1": 2}})",
       R"({"counters": {"1": 2}})"},
      {"no counters in the saved document", R"({"counters": {"3": 1}})", R"({"t": 1})", R"({"t": 1})"},
      {"counters of another shape", R"({"counters": [1]})", R"({"counters": {"1": 2}})",
       R"({"counters": {"1": 2}})"},
  };
  for (const NumberCase& c : cases) {
    Json saved = Json::parse(c.saved);
    restore_counter_order(Json::parse(c.loaded), saved);
    // Compared as text because the order of the keys is what is being tested.
    EXPECT_EQ(text::to_page_json(saved), text::to_page_json(Json::parse(c.expected))) << c.name;
  }
}

}  // namespace
}  // namespace velk::parser
