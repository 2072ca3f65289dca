/*
 * Checks the two ways a page's values become JSON: converting a QVariant directly, and parsing
 * JSON text that a script returned. Results are mostly compared as printed page JSON, which shows
 * number form and member order.
 */
#include "app/page_json.h"

#include <gtest/gtest.h>

#include <QVariantList>
#include <QVariantMap>

#include "core/text/json_writer.h"

namespace velk::app {
namespace {

TEST(JsonFromVariant, NumbersFromThePageAreIntegersWhenWhole) {
  // 9007199254740993 is 2^53 + 1, which a double cannot hold, so 64-bit integers must not pass
  // through one. 1e300 is whole but too large for an integer and stays real.
  const std::pair<QVariant, const char*> cases[] = {
      {QVariant(5.0), "5"},     {QVariant(-3.0), "-3"},
      {QVariant(2.5), "2.5"},   {QVariant(qlonglong(9007199254740993LL)), "9007199254740993"},
      {QVariant(int(7)), "7"},  {QVariant(1e300), "1e+300"},
      {QVariant(true), "true"}, {QVariant(QStringLiteral("ё")), "\"\\u0451\""},
      {QVariant(), "null"},
  };
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(text::to_page_json(json_from_variant(value)), expected) << expected;
  }
}

TEST(JsonFromVariant, NullsInsideListsAndMapsStayNull) {
  QVariantMap inner;
  inner.insert(QStringLiteral("gone"), QVariant());
  inner.insert(QStringLiteral("n"), 25.0);
  // An invalid QVariant becomes null, but a null QString becomes an empty string.
  const QVariantList list{QVariant(), inner, QVariantList{1.5, QString()}};
  EXPECT_EQ(text::to_page_json(json_from_variant(list)), R"([null, {"gone": null, "n": 25}, [1.5, ""]])");
}

TEST(JsonFromScriptResult, ReadsTheJsonTextAndKeepsMemberOrder) {
  EXPECT_EQ(text::to_page_json(json_from_script_result(QStringLiteral(R"([{"b": 1, "a": 2.5}, []])"))),
            R"([{"b": 1, "a": 2.5}, []])");
  EXPECT_EQ(json_from_script_result(QStringLiteral("\"error\"")), "error");
  // No result, a non-string and malformed JSON all give null instead of an exception.
  for (const QVariant& nothing : {QVariant(), QVariant(42), QVariant(QStringLiteral("{broken"))}) {
    EXPECT_TRUE(json_from_script_result(nothing).is_null());
  }
}

}  // namespace
}  // namespace velk::app
