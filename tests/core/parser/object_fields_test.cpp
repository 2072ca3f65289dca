/*
 * Checks the reader that builds an object from a list of positional arguments. Calls such as
 * field, field_or, set and rest name the arguments to keep, and take hands over the finished
 * object. Given a list it may change, the reader can move values instead of copying them, so the
 * cases concentrate on arguments used more than once, where a value moved too early would be lost.
 */
#include "core/parser/object_fields.h"

#include <gtest/gtest.h>

#include "core/parser/conversion_error.h"
#include "core/text/json_writer.h"

namespace velk::parser {
namespace {

// Five arguments of mixed kinds: indexes 0 to 4 exist, so 5 and 9 in the tests stand for missing
// ones.
Json list_of_texts() {
  return Json::array({"Котельная на первом этаже", 7, Json::array({1, 2}), "хвост", 9});
}

// The reader moves kept arguments out of a list it may change; every case reads the list twice, once
// through a copy that must not be touched, so both ways must agree on the object.
struct ReaderCase {
  const char* name;
  // A plain function pointer is enough, as the lambdas capture nothing; each one has to finish
  // with take().
  Json (*read)(ObjectReader& in);
  // The expected object in page JSON, so the order of the keys is checked as well.
  const char* object;
};

// Kept arguments must stay readable until take(): argument 2 is measured after being kept,
// argument 3 goes under two keys, and argument 4 is both a field and part of rest. Setting a key
// again replaces its value but not its place.
const ReaderCase OBJECT_FIELDS_CASES[] = {
    {"fields and rest",
     [](ObjectReader& in) {
       in.field("name", 0).field("number", 1).rest(2);
       return in.take();
     },
     R"({"name": "\u041a\u043e\u0442\u0435\u043b\u044c\u043d\u0430\u044f \u043d\u0430 \u043f\u0435\u0440\u0432\u043e\u043c \u044d\u0442\u0430\u0436\u0435", "number": 7, "rest": [[1, 2], "\u0445\u0432\u043e\u0441\u0442", 9]})"},
    {"an argument read again after it was kept",
     [](ObjectReader& in) {
       in.field("list", 2);
       in.set("size", static_cast<std::int64_t>(in.required(2, "list").size()));
       return in.take();
     },
     R"({"list": [1, 2], "size": 2})"},
    {"one argument kept under two keys",
     [](ObjectReader& in) {
       in.field("tail", 3).field("again", 3).field_or("missing", 9, "default");
       return in.take();
     },
     R"({"tail": "\u0445\u0432\u043e\u0441\u0442", "again": "\u0445\u0432\u043e\u0441\u0442", "missing": "default"})"},
    {"a kept key set again",
     [](ObjectReader& in) {
       in.field("number", 1).set("number", "replaced");
       return in.take();
     },
     R"({"number": "replaced"})"},
    {"a key set again after others keeps its place",
     [](ObjectReader& in) {
       in.field("number", 1).field("list", 2).set("number", "replaced");
       return in.take();
     },
     R"({"number": "replaced", "list": [1, 2]})"},
    {"keys of one length and first letter",
     [](ObjectReader& in) {
       in.field("nb", 1).field("na", 4).set("nc", 0);
       return in.take();
     },
     R"({"nb": 7, "na": 9, "nc": 0})"},
    {"rest over an argument already kept",
     [](ObjectReader& in) {
       in.field("last", 4).rest(3);
       return in.take();
     },
     R"({"last": 9, "rest": ["\u0445\u0432\u043e\u0441\u0442", 9]})"},
    {"a field inside a kept rest",
     [](ObjectReader& in) {
       in.rest(3).field("last", 4);
       return in.take();
     },
     R"({"rest": ["\u0445\u0432\u043e\u0441\u0442", 9], "last": 9})"},
};

TEST(ObjectReader, MovingAndCopyingGiveTheSameObject) {
  for (const auto& c : OBJECT_FIELDS_CASES) {
    // The const makes this reader copy; the list is compared afterwards to prove it.
    const Json untouched = list_of_texts();
    ObjectReader copying(untouched);
    EXPECT_EQ(text::to_page_json(c.read(copying)), c.object) << c.name;
    EXPECT_EQ(untouched, list_of_texts()) << c.name;

    // Not const, so the reader may empty this list; what is left in it is not checked.
    Json consumed = list_of_texts();
    ObjectReader moving(consumed);
    EXPECT_EQ(text::to_page_json(c.read(moving)), c.object) << c.name;
  }
}

TEST(ObjectReader, AFailedConversionLeavesTheListWhole) {
  Json args = list_of_texts();
  ObjectReader in(args);
  in.field("name", 0);
  // Argument 0 has already been kept when index 5 fails. The list must nevertheless be complete
  // afterwards, so a kept value may not be missing from it when a conversion breaks off.
  EXPECT_THROW(in.field("missing", 5), ConversionError);
  EXPECT_EQ(args, list_of_texts());
}

}  // namespace
}  // namespace velk::parser
