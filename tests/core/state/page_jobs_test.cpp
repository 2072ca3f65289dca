/*
 * Checks the conversions between the JSON a page sends and the work to do: object ids, removal
 * lists, object changes and commands. Object changes are made from configuration lines by
 * change_of(), so the expected result is the same line again. Bad input throws for the whole
 * request and gives no partial list.
 */
#include "core/state/page_jobs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/parser/config_document.h"

namespace velk::state {
namespace {

using Texts = std::vector<std::string>;

// An object change as the page makes it, from the object line that it must give back.
Json change_of(const std::string& type, const std::string& line) {
  // at() throws if the line did not give an object of this type, so a wrong test line cannot pass
  // unnoticed.
  const Json document = parser::config_dict_from_text(line + "\r\n").document;
  return {{"type", type}, {"value", document.at(type).at(0)}};
}

TEST(ObjectIdOf, TakesIntegersRealsCutTowardZeroAndDecimalTexts) {
  const std::vector<std::pair<Json, std::int64_t>> cases = {
      {12, 12}, {13.0, 13}, {13.9, 13}, {-2.5, -2}, {"42", 42}, {" 7 ", 7},
  };
  for (const auto& [value, expected] : cases) EXPECT_EQ(object_id_of(value), expected) << value.dump();
}

// 1e300 is a number, but far beyond a 64-bit integer, so it is refused and not cut.
TEST(ObjectIdOf, RefusesWhatIsNoNumber) {
  for (const Json& value :
       {Json(nullptr), Json(true), Json("x"), Json::array(), Json::object(), Json(1e300)}) {
    EXPECT_THROW(object_id_of(value), std::exception) << value.dump();
  }
}

// An empty list is valid and gives no lines. One bad id refuses the valid 12 before it too.
TEST(RemovalTexts, OneDeletionLinePerId) {
  EXPECT_EQ(removal_texts(Json::parse("[12, 13.0]")), (Texts{"#Z12~", "#Z13~"}));
  EXPECT_EQ(removal_texts(Json::array()), Texts{});
  EXPECT_THROW(removal_texts(Json::parse("[12, null]")), std::exception);
  EXPECT_THROW(removal_texts(Json(12)), std::exception);
}

// The counter line comes last and is written even when there are no changes.
TEST(ObjectChangeTexts, ObjectLinesWithoutLineEndThenTheCounterLine) {
  const std::string zone = "#Z2=2,'Гараж',0,0,[103],[],[],[],[],[],0";
  const std::string indicator = "#Z13=13,'Индикатор охраны',4";
  const Json changes =
      Json::array({change_of("guard_zones", zone), change_of("guard_indicators", indicator)});
  EXPECT_EQ(object_change_texts(changes, 5), (Texts{zone, indicator, "#Z5=*"}));
  EXPECT_EQ(object_change_texts(Json::array(), 7), Texts{"#Z7=*"});
  EXPECT_EQ(object_change_texts(Json::array(), 7.0), Texts{"#Z7=*"});
}

// The good element stands first, so a result with only its line would be noticed. An unknown type
// throws here, whereas the SyncObject command gives an empty text for it. The counter must be a
// number: the text "5" is refused, though SyncObject takes it.
TEST(ObjectChangeTexts, RefusesTheWholeChangeForABadElement) {
  const Json good = change_of("guard_zones", "#Z2=2,'Гараж',0,0,[103],[],[],[],[],[],0");
  const std::vector<Json> bad_elements = {
      Json::parse(R"({"value": {"id": 3}})"),                          // no type
      Json::parse(R"({"type": "guard_zones"})"),                       // no value
      Json::parse(R"({"type": "no_such_type", "value": {"id": 3}})"),  // not an object type
      Json::parse(R"({"type": "unknown", "value": "#S1=x"})"),         // a document key, not an object type
      Json::parse(R"({"type": "guard_zones", "value": {"id": 3}})"),   // cannot be converted
      Json(5),
  };
  for (const Json& bad : bad_elements) {
    EXPECT_THROW(object_change_texts(Json::array({good, bad}), 5), std::exception) << bad.dump();
  }
  EXPECT_THROW(object_change_texts(Json::array({good}), "5"), std::exception);
  EXPECT_THROW(object_change_texts(good, 5), std::exception);
}

// The id follows the rules of object_id_of(), so 25.0 becomes 25. The arguments are handed on
// unchecked: ZoneOnGuard needs onguard, yet {"state": 1} passes here.
TEST(PageCommandOf, SplitsTheThreeElements) {
  const PageCommand command = page_command_of(Json::parse(R"([25.0, "ZoneOnGuard", {"state": 1}])"));
  EXPECT_EQ(command.object_id, 25);
  EXPECT_EQ(command.name, "ZoneOnGuard");
  EXPECT_EQ(command.args, Json::parse(R"({"state": 1})"));
  for (const char* bad : {R"([25, "ZoneOnGuard"])", R"([null, "ZoneOnGuard", {}])", R"([25, 7, {}])", "{}"}) {
    EXPECT_THROW(page_command_of(Json::parse(bad)), std::exception) << bad;
  }
}

}  // namespace
}  // namespace velk::state
