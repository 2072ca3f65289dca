#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "core/parser/config_document.h"
#include "core/parser/config_text.h"
#include "core/parser/conversion_error.h"
#include "core/text/cp1251.h"
#include "core/text/json_writer.h"

namespace velk::parser {
namespace {

std::string example_text() {
  std::ifstream file(std::string(VELK_EXAMPLES) + "/config.txt", std::ios::binary);
  EXPECT_TRUE(file) << "examples/config.txt is missing";
  const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  return text::decode_config_file(bytes);
}

// Documents compare member by member: a written text lists objects in registry order, so the members of a
// document read back from it may stand in another order. Numbers compare by value (0 and 0.0 are equal).
void expect_same_document(const Json& expected, const Json& actual) {
  EXPECT_EQ(expected.size(), actual.size());
  for (const auto& [key, value] : expected.items()) {
    ASSERT_TRUE(actual.contains(key)) << key;
    EXPECT_EQ(actual[key], value) << key;
  }
}

TEST(ExampleConfig, ReadingWhatWasWrittenGivesTheSameDocument) {
  const Json document = config_dict_from_text(example_text()).document;
  const std::string written = config_dict_to_text(document);
  expect_same_document(document, config_dict_from_text(written).document);
  EXPECT_EQ(config_dict_to_text(config_dict_from_text(written).document), written);
  EXPECT_NO_THROW(text::cp1251_encode(written));
}

// The text is written by the converters straight into it; the line list builds each line's arguments
// first. Both must give the same bytes, for every type and for every object failing alike.
TEST(ExampleConfig, TheTextHoldsExactlyTheListedLines) {
  const Json document = config_dict_from_text(example_text()).document;
  std::string joined;
  for (const ConfigLine& line : iter_config_lines(document)) joined += to_string(line) + "\r\n";
  EXPECT_EQ(config_dict_to_text(document), joined);

  Json broken = document;
  broken["heating_circuits"].back().erase("name");
  std::string from_text;
  std::string from_lines;
  try {
    config_dict_to_text(broken);
  } catch (const ConversionError& e) {
    from_text = e.what();
  }
  try {
    iter_config_lines(broken);
  } catch (const ConversionError& e) {
    from_lines = e.what();
  }
  EXPECT_NE(from_text, "");
  EXPECT_EQ(from_text, from_lines);
  // A failed text leaves no writer of this thread pointing at it: lines listed afterwards hold their
  // arguments again.
  std::string joined_again;
  for (const ConfigLine& line : iter_config_lines(document)) joined_again += to_string(line) + "\r\n";
  EXPECT_EQ(joined_again, joined);
}

TEST(ExampleConfig, CanonicalLinesAreWrittenBackUnchanged) {
  const std::string text = example_text();
  std::set<std::string> written_lines;
  for (const auto& parsed : parse_config(config_dict_to_text(config_dict_from_text(text).document))) {
    written_lines.insert(parsed.text);
  }
  std::size_t canonical = 0;
  for (const auto& parsed : parse_config(text)) {
    // A line is canonical when, read and written on its own, it comes back as it was; short lines that
    // gain their defaults are not.
    if (config_dict_to_text(config_dict_from_text(parsed.text).document) != parsed.text + "\r\n") continue;
    ++canonical;
    EXPECT_TRUE(written_lines.contains(parsed.text)) << parsed.text;
  }
  EXPECT_GT(canonical, 20u);
}

TEST(ExampleConfig, HoldsEveryConvertibleTypeAndEverySetting) {
  const Json document = config_dict_from_text(example_text()).document;
  for (const auto& type : object_types()) {
    if (type.has_converters()) {
      EXPECT_TRUE(document.contains(type.type_name)) << type.type_name;
    }
  }
  for (const char* key : {"device", "gsm_settings", "timezone", "servers", "port", "login", "password", "apn",
                          "usbpassword", "service_contact", "wifi_settings", "local_subnet_name", "port_rs485",
                          "use_reserve_battery", "t591_diag_interface", "t591_diag_available_params",
                          "stockconfig", "server_settings", "unknown", "counters"}) {
    EXPECT_TRUE(document.contains(key)) << key;
  }
}

}  // namespace
}  // namespace velk::parser
