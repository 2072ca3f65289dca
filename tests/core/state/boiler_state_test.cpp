/*
 * Checks how a boiler adapter's state line becomes a record with the parts ot, status, mode and
 * flags. The tests make a list of twenty number texts with numbers(), line_of() joins it behind
 * "#Y5$", and parse_boiler_state() decodes it. Results are mostly compared as page JSON text, so
 * key order and number form count as well. The mask decides which data items are read, and a mask
 * of 0 also shows in the status. The last tests cover overlong lines and input that must throw.
 */
#include "core/state/boiler_state.h"

#include <gtest/gtest.h>

#include "core/state/state_error.h"
#include "core/text/json_writer.h"

namespace velk::state {
namespace {

// A boiler adapter line from its twenty numbers: status, mask, 17 data items, mode.
std::string line_of(const std::vector<std::string>& numbers) {
  std::string line = "#Y5$";
  for (std::size_t i = 0; i < numbers.size(); ++i) line += (i ? "," : "") + numbers[i];
  return line;
}

// Item values are texts, so a test can also put in a quoted text, a real or a number beyond 16
// bits. Item k goes to place 2 + k, so k must stay within 0 to 16: 17 would overwrite the mode,
// and 18 would write past the end of the vector.
std::vector<std::string> numbers(std::int64_t status, std::int64_t mask, std::int64_t mode,
                                 std::vector<std::pair<int, std::string>> items = {}) {
  std::vector<std::string> all(20, "0");
  all[0] = std::to_string(status);
  all[1] = std::to_string(mask);
  all[19] = std::to_string(mode);
  for (const auto& [k, value] : items) all[2 + k] = value;
  return all;
}

// The last brace closes the whole record, so the text put before this one must open the record and
// end with a comma.
constexpr const char* ALL_FALSE_MODE =
    "\"mode\": {\"protocol\": false, \"boiler_presence_emulation\": false, \"gate\": false, \"logging\": "
    "false, "
    "\"ot_packet_identificator\": false, \"no_connection_with_boiler_ebus\": false}, "
    "\"flags\": {\"MODE_AUTO_BIT\": false, \"MODE_OPENTHERM_GATEWAY_BIT\": false}}";

// No status bit is set, yet no_valid_params is true, because it follows from the mask being 0.
TEST(BoilerState, WholeRecordOfAnIdleAdapter) {
  EXPECT_EQ(
      text::to_page_json(parse_boiler_state(line_of(numbers(0, 0, 0)))),
      std::string("{\"ot\": {}, \"status\": {\"no_adapter_connection\": false, \"no_boiler_connection\": "
                  "false, \"event_connection_lost\": false, \"boiler_fail\": false, \"event_boiler_fail\": "
                  "false, \"no_valid_params\": true}, ") +
          ALL_FALSE_MODE);
}

// Bit k of the mask makes item k readable: 161 is 128 + 32 + 1, so items 7, 5 and 0 are decoded.
// 11648 is 45.5 * 256. 1322 is 5 * 256 + 42, where the low byte gives c and bits 0 and 2 of the
// high byte give "sr" and "wp". Pairs list the low byte first, so 20500, which is 80 * 256 + 20,
// becomes [20, 80].
TEST(BoilerState, PresentItemsDecodeInItemOrder) {
  const struct {
    const char* label;
    std::vector<std::string> numbers;
    const char* ot;
  } cases[] = {
      {"one item", numbers(0, 32, 0, {{5, "11648"}}), "{\"bt\": 45.5}"},
      {"three items, no sensor outside", numbers(0, 161, 0, {{0, "10"}, {5, "11648"}, {7, "32768"}}),
       "{\"s\": [\"ch\", \"fl\"], \"bt\": 45.5, \"ot\": null}"},
      {"every item, each data id in place", numbers(0, 0x1FFFF, 0),
       "{\"s\": [], \"ff\": {\"f\": [], \"c\": 0}, \"rml\": 0.0, \"wp\": 0.0, \"fr\": 0.0, \"bt\": 0.0, "
       "\"dt\": 0.0, "
       "\"ot\": 0.0, \"rwt\": 0.0, \"cs\": 0.0, \"ds\": 0.0, \"sc\": {\"f\": [], \"m\": 0}, \"rbp\": [0, 0], "
       "\"rors\": null, \"b\": [0, 0], \"db\": [0, 0], \"sv\": [0, 0]}"},
      {"mask bits above the items", numbers(0, 1 << 17, 0), "{}"},
      {"pairs and maps",
       numbers(0, (1 << 1) | (1 << 14) | (1 << 16), 0, {{1, "1322"}, {14, "20500"}, {16, "65535"}}),
       "{\"ff\": {\"f\": [\"sr\", \"wp\"], \"c\": 42}, \"b\": [20, 80], \"sv\": [255, 255]}"},
      {"a clear bit leaves any value unread", numbers(0, 32, 0, {{5, "11648"}, {6, "70000"}, {0, "-1"}}),
       "{\"bt\": 45.5}"},
      {"a number as a text", numbers(0, 32, 0, {{5, "' 11648'"}}), "{\"bt\": 45.5}"},
      {"a real is cut toward zero", numbers(0, 32, 0, {{5, "11648.9"}}), "{\"bt\": 45.5}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(text::to_page_json(parse_boiler_state(line_of(c.numbers))["ot"]), c.ot);
  }
}

// Status 31 sets bits 0 to 4; of 0x22, only bit 1 shows in the record. Either of the two lowest
// mode bits makes protocol true: 17 has bit 0 and 2 has bit 1. Bit 1 alone sets neither of the two
// flags.
TEST(BoilerState, StatusAndModeBits) {
  const struct {
    std::int64_t status, mask, mode;
    const char* status_json;
    const char* mode_json;
    const char* flags_json;
  } cases[] = {
      {31, 1, 17,
       "{\"no_adapter_connection\": true, \"no_boiler_connection\": true, \"event_connection_lost\": true, "
       "\"boiler_fail\": true, \"event_boiler_fail\": true, \"no_valid_params\": false}",
       "{\"protocol\": true, \"boiler_presence_emulation\": false, \"gate\": true, \"logging\": false, "
       "\"ot_packet_identificator\": false, \"no_connection_with_boiler_ebus\": false}",
       "{\"MODE_AUTO_BIT\": true, \"MODE_OPENTHERM_GATEWAY_BIT\": true}"},
      {0x22, 0, 2,
       "{\"no_adapter_connection\": false, \"no_boiler_connection\": true, \"event_connection_lost\": false, "
       "\"boiler_fail\": false, \"event_boiler_fail\": false, \"no_valid_params\": true}",
       "{\"protocol\": true, \"boiler_presence_emulation\": false, \"gate\": false, \"logging\": false, "
       "\"ot_packet_identificator\": false, \"no_connection_with_boiler_ebus\": false}",
       "{\"MODE_AUTO_BIT\": false, \"MODE_OPENTHERM_GATEWAY_BIT\": false}"},
      {0, 0, 0xEC,  // bit 2 of the mode is not read
       "{\"no_adapter_connection\": false, \"no_boiler_connection\": false, \"event_connection_lost\": "
       "false, "
       "\"boiler_fail\": false, \"event_boiler_fail\": false, \"no_valid_params\": true}",
       "{\"protocol\": false, \"boiler_presence_emulation\": true, \"gate\": false, \"logging\": true, "
       "\"ot_packet_identificator\": true, \"no_connection_with_boiler_ebus\": true}",
       "{\"MODE_AUTO_BIT\": false, \"MODE_OPENTHERM_GATEWAY_BIT\": false}"},
  };
  for (const auto& c : cases) {
    const Json record = parse_boiler_state(line_of(numbers(c.status, c.mask, c.mode)));
    EXPECT_EQ(text::to_page_json(record["status"]), c.status_json) << c.status;
    EXPECT_EQ(text::to_page_json(record["mode"]), c.mode_json) << c.mode;
    EXPECT_EQ(text::to_page_json(record["flags"]), c.flags_json) << c.mode;
  }
}

// Numbers after the twentieth leave the items as they were, and a second dollar ends the text that
// is read.
TEST(BoilerState, ReadsOnlyTheFirstTwentyNumbersOfTheFirstFieldText) {
  auto longer = numbers(0, 32, 0, {{5, "11648"}});
  for (int i = 0; i < 5; ++i) longer.push_back("7");
  EXPECT_EQ(text::to_page_json(parse_boiler_state(line_of(longer))["ot"]), "{\"bt\": 45.5}");
  EXPECT_EQ(text::to_page_json(parse_boiler_state(line_of(numbers(0, 32, 0, {{5, "11648"}})) + "$1,2")["ot"]),
            "{\"bt\": 45.5}");
}

TEST(BoilerState, MissingDollarIsAParsingError) {
  try {
    // FAIL() is reached only if nothing is thrown. The message is compared too, so new wording
    // needs a change here.
    parse_boiler_state("#Y5");
    FAIL();
  } catch (const ParsingError& e) {
    EXPECT_STREQ(e.what(), "Не хватает знака доллара");
  }
}

// 70000 fails because mask 64 has bit 6 set; under mask 32 the same value is passed over, so the
// range counts for present items only.
TEST(BoilerState, FaultyListsFail) {
  auto short_list = numbers(0, 0, 0);
  short_list.pop_back();
  auto with_null = numbers(0, 0, 0);
  with_null[19] = "null";
  auto late_text = numbers(0, 0, 0);
  late_text.push_back("'x'");
  const std::string cases[] = {
      line_of(short_list),                         // 19 numbers
      line_of(numbers(0, 64, 0, {{6, "70000"}})),  // a present item beyond 16 bits
      line_of(numbers(0, 1, 0, {{0, "-1"}})),      // a present item below zero
      line_of(with_null),                          // an element no integer can be made of
      line_of(late_text),                          // every element is converted, read or not
      "#Y5$1,2,'open",                             // no argument list
      "#Y5$",
  };
  for (const auto& line : cases) EXPECT_THROW(parse_boiler_state(line), StateError) << line;
}

}  // namespace
}  // namespace velk::state
