// Which fields of a state record become series, and how their values are written out.
#include <gtest/gtest.h>

#include <cmath>

#include "core/state/parse_state.h"
#include "trends/values.h"

namespace velk::trends {
namespace {

TEST(RecordFields, NumbersAndTruthValuesAtTheirDottedPaths) {
  // `expected` is compared in order as well, so a row fails if the right fields come out in
  // another sequence.
  struct Case {
    const char* what;
    Json record;
    std::vector<FieldValue> expected;
  };
  // Fields follow the order of the record: "ot.ff.c" stands before "ot.bt" because "ff" is written
  // first, so Json must keep keys as inserted. 25.0 stays a real though it is whole.
  // 18446744073709551615 is 2^64 - 1, beyond a signed 64-bit integer, and so becomes a real.
  const Case cases[] = {
      {"a wired sensor: reals stay reals, flags and integers apart",
       Json::parse(R"({"curr_temp": 25.100000000000023, "prev_temp": 25.0, "flag": 1, "sensor_ok": true})"),
       {{"curr_temp", Value::of_real(25.100000000000023)},
        {"prev_temp", Value::of_real(25.0)},
        {"flag", Value::of_integer(1)},
        {"sensor_ok", Value::of_boolean(true)}}},
      {"nested maps flattened, lists, texts and nulls left out",
       Json::parse(R"({"ot": {"s": ["ch", "fl"], "ff": {"f": ["sr"], "c": 42}, "bt": 45.5, "ot": null,
                       "b": [20, 80]}, "status": {"boiler_fail": false}})"),
       {{"ot.ff.c", Value::of_integer(42)},
        {"ot.bt", Value::of_real(45.5)},
        {"status.boiler_fail", Value::of_boolean(false)}}},
      {"a heating circuit without a setpoint",
       Json::parse(R"({"setpoint_temp": null, "target_temp": 22.0, "mode_id": 3, "status": null})"),
       {{"target_temp", Value::of_real(22.0)}, {"mode_id", Value::of_integer(3)}}},
      {"texts and lists only", Json::parse(R"({"direction": "up", "sensor_ids": [1, 2], "empty": {}})"), {}},
      {"integers beyond 64 bits signed",
       Json::parse(R"({"big": 18446744073709551615, "negative": -9})"),
       {{"big", Value::of_real(18446744073709551615.0)}, {"negative", Value::of_integer(-9)}}},
      {"no map at all", Json::array({1, 2}), {}},
  };
  for (const Case& c : cases) EXPECT_EQ(record_fields(c.record), c.expected) << c.what;
}

TEST(RecordFields, ABoilerAdaptersDecodedState) {
  // The id has to match the 3 of "#Y3", as the line is decoded by the object it belongs to.
  const Json config = Json::parse(R"({"boiler_adapters": [{"id": 3}]})");
  const auto state = state::parse_state(config, "#Y3$2,32,0,0,0,0,0,11648,0,0,0,0,0,0,0,0,0,0,0,17");
  ASSERT_TRUE(state);
  std::vector<std::string> names;
  for (const FieldValue& field : record_fields(state->record)) names.push_back(field.field);
  // The full list in order, so a field renamed, added or dropped in the decoder shows up here as a
  // changed series.
  EXPECT_EQ(names,
            (std::vector<std::string>{"ot.bt", "status.no_adapter_connection", "status.no_boiler_connection",
                                      "status.event_connection_lost", "status.boiler_fail",
                                      "status.event_boiler_fail", "status.no_valid_params", "mode.protocol",
                                      "mode.boiler_presence_emulation", "mode.gate", "mode.logging",
                                      "mode.ot_packet_identificator", "mode.no_connection_with_boiler_ebus",
                                      "flags.MODE_AUTO_BIT", "flags.MODE_OPENTHERM_GATEWAY_BIT"}));
  // The line carries 11648, which is 45.5 times 256.
  EXPECT_EQ(record_fields(state->record).front().value, Value::of_real(45.5));
}

TEST(RecordFields, NonNumbersAmongRealsAreNoPoints) {
  // Built by hand, because JSON text has no way to write a NaN or an infinity.
  Json record = Json::object();
  record["nan"] = std::nan("");
  record["infinite"] = HUGE_VAL;
  record["kept"] = 1.5;
  EXPECT_EQ(record_fields(record), (std::vector<FieldValue>{{"kept", Value::of_real(1.5)}}));
}

TEST(ValueText, AsTheCommandLinePrintsThem) {
  // A whole real keeps its ".0", so -273.0 and the integer -273 stay apart in print. Reals are
  // written with the digits they need, up to 25.100000000000023, and small ones with an exponent
  // of two digits.
  const std::pair<Value, const char*> cases[] = {
      {Value::of_integer(12), "12"},       {Value::of_integer(-273), "-273"},
      {Value::of_real(-273.0), "-273.0"},  {Value::of_real(25.100000000000023), "25.100000000000023"},
      {Value::of_real(1e-05), "1e-05"},    {Value::of_boolean(true), "true"},
      {Value::of_boolean(false), "false"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(value_text(value), text) << text;
}

}  // namespace
}  // namespace velk::trends
