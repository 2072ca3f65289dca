// Copying objects between documents: which objects go, which ids they take, and what becomes of what
// they refer to.
#include "core/copy/copy_objects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/copy/object_ids.h"

namespace velk::copy {
namespace {

using Ids = std::vector<std::int64_t>;

// A heating circuit (1) with its sensor (3), pumps (5, 6), a relay (9) and an analog input (8) that a
// pump and the circuit both name; 7 is named but absent. Scenarios 10 and 11 name each other, 12
// names itself; heating mode 20 names circuit 1 in a zone.
const Json COPY_SOURCE = Json::parse(R"({
  "analog_inputs": [{"name": "A", "id": 8}],
  "wired_temperature_sensors": [{"name": "T", "io_extension_id": null, "id": 3}],
  "scenarios": [{"name": "S1", "links": [11, 7], "id": 10}, {"name": "S2", "links": [10], "id": 11},
                {"name": "S3", "links": [12], "id": 12}],
  "relay_controls": [{"name": "R", "id": 9}],
  "heating_circuits": [{"name": "HC", "air_temp_sensor": 3, "water_temp_sensor": null,
                        "control_devices": [5, 6, 7], "external_thermostat": 8, "locker_id": 0,
                        "pza": 2.5, "rest": ["x", 1], "id": 1}],
  "pumps": [{"name": "P1", "pressure_sensor": 8, "id": 5}, {"name": "P2", "pressure_sensor": null, "id": 6}],
  "heating_modes": [{"name": "M", "heating_zones": [{"heating_circuit": 1, "adjusting_sensor": 3},
                                                    {"heating_circuit": 2, "adjusting_sensor": null}],
                     "water_sensor": 9, "id": 20}],
  "counters": {}
})");

struct CopySelectionCase {
  std::string name;
  Ids chosen;
  // Whether the objects that the chosen ones refer to are copied as well.
  bool follow;
  Ids copied;  // the source ids in copy order
};

// For {5, 1} both chosen objects are queued first. Pump 5 then adds 8, and circuit 1 adds 3 and 6,
// since 5 and 8 are already in the queue and 7 is absent: 5, 1, 8, 3, 6. The same check for
// objects already queued ends the cycle of 10 and 11 and the self-reference of 12.
const CopySelectionCase COPY_SELECTION_CASES[] = {
    {"chosen alone", {1}, false, {1}},
    {"chosen in the order given, each once", {6, 1, 6}, false, {6, 1}},
    // The circuit names 3, then 5, 6 and the absent 7, then 8; pump 5 names 8 again.
    {"breadth first, absent ignored", {1}, true, {1, 3, 5, 6, 8}},
    {"chosen first, then what they name", {5, 1}, true, {5, 1, 8, 3, 6}},
    {"a cycle", {10}, true, {10, 11}},
    {"an object that names itself", {12}, true, {12}},
    // The zone's circuit and sensor; 9 is a relay, which a water sensor field does not take.
    {"nested fields, a wrong type not followed", {20}, true, {20, 1, 3, 5, 6, 8}},
};

// The target holds no objects, so every copy can keep its id and the cases differ only in the
// selection and its order.
TEST(CopyObjects, WhichObjectsGoAndInWhatOrder) {
  const Json empty = Json::parse(R"({"counters": {}})");
  for (const auto& c : COPY_SELECTION_CASES) {
    const CopyResult result = copy_objects(COPY_SOURCE, empty, c.chosen, {c.follow});
    Ids copied;
    for (const CopiedObject& object : result.report.copied) {
      copied.push_back(object.old_id);
      EXPECT_EQ(object.new_id, object.old_id) << c.name << ": nothing is taken in an empty target";
    }
    // Compared as lists, so a wrong order fails as well as a wrong selection.
    EXPECT_EQ(copied, c.copied) << c.name;
  }
}

// Object 1 exists, yet one missing id is enough to refuse the whole copy. The missing ids come in
// the order given, each once: 99, 4, 99 is reported as 99, 4.
TEST(CopyObjects, MissingIdsAreNamedAndNothingIsCopied) {
  const Json target = Json::parse(R"({"counters": {}})");
  try {
    copy_objects(COPY_SOURCE, target, Ids{1, 99, 4, 99});
    // Reached only when the call didn't throw; without it the test would pass silently.
    FAIL() << "no failure";
  } catch (const MissingObjectError& e) {
    EXPECT_EQ(e.ids(), (Ids{99, 4}));
    EXPECT_STREQ(e.what(), "no objects 99, 4");
  }
}

// Fobs refer to nothing: only their ids matter here.
Json copy_fobs(const Ids& ids) {
  // Made an array explicitly, so that an empty list of ids gives [] and not null.
  Json fobs = Json::array();
  // The name keeps the original id, so a copy can still be recognised after it gets a new number.
  for (const std::int64_t id : ids) fobs.push_back({{"name", "F" + std::to_string(id)}, {"id", id}});
  return Json{{"fobs", fobs}, {"counters", Json::object()}};
}

// One numbering case: new_ids[i] is the id that the copy of source[i] must get.
struct CopyNumberingCase {
  std::string name;
  Ids source;  // copied in this order
  Json target;
  Ids new_ids;
};

// In the case of ids kept later, 2 is free in the target and stays 2; 1 is taken, and the lowest
// number that is neither taken nor kept is 3. In the last case the fob takes 1 and the unknown
// lines take 2 and 3, the numbers right after #Z; "junk" takes none, so the copy gets 4.
const CopyNumberingCase COPY_NUMBERING_CASES[] = {
    {"free ids are kept", {1, 2}, copy_fobs({5}), {1, 2}},
    {"taken ids give the lowest free ones", {1, 2}, copy_fobs({1, 2}), {3, 4}},
    {"gaps are filled first", {1, 2}, copy_fobs({1, 2, 4}), {3, 5}},
    // 2 keeps its id, so 1 skips it although 2 is copied after it.
    {"ids kept later are not handed out", {1, 2}, copy_fobs({1}), {3, 2}},
    {"a kept id earlier in the order", {3, 1}, copy_fobs({1}), {3, 2}},
    {"numbering starts at 1", {0, 7}, copy_fobs({0, 7}), {1, 2}},
    {"ids of unknown object lines are taken",
     {1},
     Json::parse(R"({"fobs": [{"name": "F", "id": 1}], "unknown": ["#Z2=99,'x'", "#Z3:23,1", "junk"]})"),
     {4}},
};

// Checks both the ids in the report and the ids in the document itself, as the two could disagree.
TEST(CopyObjects, RenumberingTakesTheLowestFreeIds) {
  for (const auto& c : COPY_NUMBERING_CASES) {
    const CopyResult result = copy_objects(copy_fobs(c.source), c.target, c.source);
    Ids new_ids;
    for (const CopiedObject& object : result.report.copied) new_ids.push_back(object.new_id);
    EXPECT_EQ(new_ids, c.new_ids) << c.name;
    const Json& fobs = result.document["fobs"];
    // A target without fobs counts as an empty list. The sum shows that no object of the target
    // was replaced or lost.
    ASSERT_EQ(fobs.size(), c.target.value("fobs", Json::array()).size() + c.source.size()) << c.name;
    for (std::size_t i = 0; i < c.source.size(); ++i) {
      // Copies are appended behind the target's own objects in copy order: with three fobs in the
      // target and two copied, they lie at indexes 3 and 4.
      const Json& copy = fobs[fobs.size() - c.source.size() + i];
      EXPECT_EQ(copy["name"], "F" + std::to_string(c.source[i])) << c.name;
      EXPECT_EQ(copy["id"], c.new_ids[i]) << c.name;
    }
  }
}

// Puts a report into one text, so that a case can compare all of it at once. The entries are
// grouped as rewritten, kept and cleared; only within a group does their order come from the
// report.
std::string copy_report_text(const CopyReport& report) {
  std::string text;
  for (const auto& r : report.rewritten)
    text += "rewritten " + r.type_name + " " + std::to_string(r.object_id) + " " + r.field + " " +
            std::to_string(r.old_id) + "->" + std::to_string(r.new_id) + "\n";
  for (const auto& k : report.kept) text += "kept " + describe(k) + "\n";
  for (const auto& c : report.cleared) text += "cleared " + describe(c) + "\n";
  return text;
}

// One case of what becomes of the circuit's references, seen both in the copied object and in the
// report.
struct CopyRewritingCase {
  std::string name;
  Ids chosen;
  bool follow;
  Json target;
  // Compared as dumped text, so the order of the fields and untouched values such as pza and rest
  // are checked too.
  std::string copied_circuit;  // the circuit as the result holds it
  std::string report;
};

// In the first case 1 and 3 are taken, so the circuit becomes 2 and its sensor 4. Pumps 5 and 6
// and input 8 are copied under their own ids, and such references are not reported. In the other
// two cases nothing follows the circuit, and its references are looked up in the target by id and
// type: control_devices takes a fob or a pump, air_temp_sensor takes no pump. A cleared entry
// leaves a list but turns a single field into null; the index in the report is the position in the
// source's list.
const CopyRewritingCase COPY_REWRITING_CASES[] = {
    {"copied references renumbered, an absent one dropped from its list",
     {1},
     true,
     Json::parse(R"({"pumps": [{"name": "X", "id": 1}], "relay_controls": [{"name": "Y", "id": 3}]})"),
     R"({"name":"HC","air_temp_sensor":4,"water_temp_sensor":null,"control_devices":[5,6],)"
     R"("external_thermostat":8,"locker_id":0,"pza":2.5,"rest":["x",1],"id":2})",
     "rewritten heating_circuits 2 air_temp_sensor 3->4\n"
     "cleared heating_circuits 2, control_devices[2]: object 7 is not copied and the target has no object 7; "
     "the reference is cleared\n"},
    {"references not copied stay where the target has an object the field takes",
     {1},
     false,
     Json::parse(R"({"wired_temperature_sensors": [{"id": 3}], "fobs": [{"id": 5}], "pumps": [{"id": 6}],
                     "analog_inputs": [{"id": 8}]})"),
     R"({"name":"HC","air_temp_sensor":3,"water_temp_sensor":null,"control_devices":[5,6],)"
     R"("external_thermostat":8,"locker_id":0,"pza":2.5,"rest":["x",1],"id":1})",
     "kept heating_circuits 1, air_temp_sensor: object 3 is not copied; the reference now names the target's "
     "wired_temperature_sensors 3\n"
     "kept heating_circuits 1, control_devices[0]: object 5 is not copied; the reference now names the "
     "target's fobs 5\n"
     "kept heating_circuits 1, control_devices[1]: object 6 is not copied; the reference now names the "
     "target's pumps 6\n"
     "kept heating_circuits 1, external_thermostat: object 8 is not copied; the reference now names the "
     "target's analog_inputs 8\n"
     "cleared heating_circuits 1, control_devices[2]: object 7 is not copied and the target has no object 7; "
     "the reference is cleared\n"},
    {"a fixed field cleared to null when the target's object is of another type",
     {1},
     false,
     Json::parse(R"({"pumps": [{"id": 3}, {"id": 5}, {"id": 6}, {"id": 7}, {"id": 8}]})"),
     R"({"name":"HC","air_temp_sensor":null,"water_temp_sensor":null,"control_devices":[5,6,7],)"
     R"("external_thermostat":8,"locker_id":0,"pza":2.5,"rest":["x",1],"id":1})",
     "kept heating_circuits 1, control_devices[0]: object 5 is not copied; the reference now names the "
     "target's pumps 5\n"
     "kept heating_circuits 1, control_devices[1]: object 6 is not copied; the reference now names the "
     "target's pumps 6\n"
     "kept heating_circuits 1, control_devices[2]: object 7 is not copied; the reference now names the "
     "target's pumps 7\n"
     "kept heating_circuits 1, external_thermostat: object 8 is not copied; the reference now names the "
     "target's pumps 8\n"
     "cleared heating_circuits 1, air_temp_sensor: object 3 is not copied and the target's object 3 is one "
     "of pumps, which the field does not take; the reference is cleared\n"},
};

TEST(CopyObjects, ReferencesRewrittenKeptOrCleared) {
  for (const auto& c : COPY_REWRITING_CASES) {
    // A copy taken before the call, to show that the result is a document of its own and the
    // target is not changed.
    const Json before = c.target;
    const CopyResult result = copy_objects(COPY_SOURCE, c.target, c.chosen, {c.follow});
    EXPECT_EQ(c.target, before) << c.name << ": the target is left alone";
    ASSERT_TRUE(result.document.contains("heating_circuits")) << c.name;
    // The last circuit is the copied one, as copies go behind the objects of the target.
    EXPECT_EQ(result.document["heating_circuits"].back().dump(), c.copied_circuit) << c.name;
    EXPECT_EQ(copy_report_text(result.report), c.report) << c.name;
  }
}

// The taken ids are 1, 3, 5, 6, 8 and 20, so the six copies get the lowest free numbers in copy
// order: 2, 4, 7, 9, 10, 11. References must follow this mapping through every level, from the
// mode to the circuit and on to the pump's sensor.
TEST(CopyObjects, ChainsAndNestedFieldsFollowTheRenumbering) {
  // Every source id is taken in the target, by objects of other types.
  const Json target = copy_fobs({1, 3, 5, 6, 8, 20});
  const CopyResult result = copy_objects(COPY_SOURCE, target, Ids{20}, {true});
  std::string mapping;
  for (const auto& copied : result.report.copied)
    mapping +=
        copied.type_name + " " + std::to_string(copied.old_id) + "->" + std::to_string(copied.new_id) + "\n";
  EXPECT_EQ(mapping,
            "heating_modes 20->2\nheating_circuits 1->4\nwired_temperature_sensors 3->7\npumps 5->9\n"
            "pumps 6->10\nanalog_inputs 8->11\n");
  // The zone of the absent circuit 2 keeps the circuit's "no object" 0; the relay 9 is no water sensor.
  EXPECT_EQ(result.document["heating_modes"][0].dump(),
            R"({"name":"M","heating_zones":[{"heating_circuit":4,"adjusting_sensor":7},)"
            R"({"heating_circuit":0,"adjusting_sensor":null}],"water_sensor":null,"id":2})");
  // Pump 5 is reached only through the circuit, and its own reference to 8 is renumbered as well.
  EXPECT_EQ(result.document["pumps"][0].dump(), R"({"name":"P1","pressure_sensor":11,"id":9})");
  EXPECT_EQ(result.document["heating_circuits"][0]["control_devices"], Json::parse("[9,10]"));
  // Two in the mode's first zone, four in the circuit (air sensor, two pumps, thermostat) and one
  // in pump 5.
  EXPECT_EQ(result.report.rewritten.size(), 7u);
  // Must stop the test on a wrong count, as the entries are read by index below. They come in copy
  // order: those of the mode before that of the circuit.
  ASSERT_EQ(result.report.cleared.size(), 3u);
  EXPECT_EQ(result.report.cleared[0].field, "heating_zones[1].heating_circuit");
  EXPECT_EQ(result.report.cleared[1].field, "water_sensor");
  EXPECT_EQ(result.report.cleared[2].field, "control_devices[2]");
}

// The order of the keys is part of the result: lists of types new to the target are put in before
// "unknown" and "counters", while "timezone" keeps its place in front.
TEST(CopyObjects, NewTypeListsComeBeforeUnknownLinesAndCounters) {
  const Json target = Json::parse(R"({"timezone": 3, "unknown": ["junk"], "counters": {"1": 2}})");
  // Called without options, which means that references are not followed: scenario 11 goes without
  // scenario 10.
  const CopyResult result = copy_objects(COPY_SOURCE, target, Ids{11, 9});
  std::vector<std::string> keys;
  for (const auto& item : result.document.items()) keys.push_back(item.key());
  EXPECT_EQ(keys,
            (std::vector<std::string>{"timezone", "scenarios", "relay_controls", "unknown", "counters"}));
  // Scenario 10 is not copied and the target has none: the link goes.
  EXPECT_EQ(result.document["scenarios"][0].dump(), R"({"name":"S2","links":[],"id":11})");
}

// The page's numbers arrive as reals: a whole one is an id like the integer. Texts, fractions, 0 and the
// controller's own codes name no object and stay as they are.
TEST(CopyObjects, WhatCountsAsAnIdInAReference) {
  const Json source = Json::parse(R"({
    "web_elements": [{"name": "W", "id_active": 255, "id_passive": 4.0, "id": 2},
                     {"name": "V", "id_active": -1, "id_passive": 0, "id": 3}],
    "object_arrays": [{"objects_links": [4.0, "4", 2.5, 0, null, 4], "setting_register": 0, "id": 1}],
    "pumps": [{"name": "P", "id": 4}]
  })");
  // Ids 1 to 4 are taken, so the three chosen objects become 5, 6 and 7. Pump 4 isn't chosen; it
  // is copied because references name it, and becomes 8.
  const Json target = copy_fobs({1, 2, 3, 4});
  const CopyResult result = copy_objects(source, target, Ids{1, 2, 3}, {true});
  // Both 4.0 and 4 name the pump and become 8. The text "4", the fraction, 0 and null keep their
  // places in the list, so entries that name no object are not dropped like references to absent
  // ones.
  EXPECT_EQ(result.document["object_arrays"][0]["objects_links"],
            Json::parse(R"([8, "4", 2.5, 0, null, 8])"));
  // The dumped text shows 8 and not 8.0: the new id is written as an integer even where the old
  // one was a real.
  EXPECT_EQ(result.document["web_elements"][0].dump(),
            R"({"name":"W","id_active":255,"id_passive":8,"id":6})");
  EXPECT_EQ(result.document["web_elements"][1].dump(),
            R"({"name":"V","id_active":-1,"id_passive":0,"id":7})");
  // Values that name no object are not references, so leaving them alone is not reported as a
  // loss.
  EXPECT_TRUE(result.report.cleared.empty());
}

// An unknown line takes the number right after #Z, so "#Z9=99,1" gives 9 and not 99. The #S line
// gives no object id, and neither does "#Z12~", where the number is followed by neither "=" nor
// ":". Plain text and an entry that is not a text are passed over without an error.
TEST(CopyObjects, UsedIdsIncludeUnknownObjectLines) {
  const Json document =
      Json::parse(R"({"pumps": [{"id": 4}], "unknown": ["#Z9=99,1", "#S99=1", "#Z12~", "text", 5]})");
  EXPECT_EQ(used_object_ids(document), (std::set<std::int64_t>{4, 9}));
}

}  // namespace
}  // namespace velk::copy
