/*
 * Builds repeatable configuration texts for the benchmarks. Both generators start from the same
 * settings block, walk the object templates round robin and append one object line per step,
 * adding the step's index to the name where there is one to extend. The state burst first narrows
 * the templates to types with canned state fields, then pairs each object with a state line under
 * the same id.
 */
#include "bench/config_generator.h"

#include <array>
#include <string_view>
#include <utility>

#include "bench/config_templates.h"

namespace velk::bench {
namespace {

constexpr std::string_view SETTINGS =
    "#S7=Velk-T591 2.1 3.4.17\r\n"
    "#S36=3\r\n"
    "#S200=velk.example.net:8090\r\n"
    "#S202=installer s3cret\r\n"
    "#S208='Дача-WiFi','pa\\'ss',1\r\n"
    "#S124=0,9600,1,0\r\n"
    "#S211=12,'Загородный дом',3\r\n";

// The first quoted text holding a letter outside ASCII is the object's name; serial numbers and codes
// are plain ASCII and stay as they are, so that they still read.
std::string with_distinct_name(std::string_view line, std::size_t number) {
  std::size_t open = line.find('\'');
  while (open != std::string_view::npos) {
    const std::size_t close = line.find('\'', open + 1);
    if (close == std::string_view::npos) break;
    const std::string_view quoted = line.substr(open + 1, close - open - 1);
    for (const char c : quoted) {
      if (static_cast<unsigned char>(c) >= 0x80) {
        // Cutting at the closing quote keeps the number inside the string: 12,'Дом',3 with number
        // 5 becomes 12,'Дом 5',3.
        std::string named(line.substr(0, close));
        named += ' ';
        named += std::to_string(number);
        named += line.substr(close);
        return named;
      }
    }
    // Quotes are taken in pairs, so the search resumes after the closing one; otherwise the text
    // between two strings would pass for a string.
    open = line.find('\'', close + 1);
  }
  return std::string(line);
}

// Stops at the first character that is not a digit: 17,'x' gives 17, and a line with no leading
// digit gives 0.
int type_code_of(std::string_view line) {
  int code = 0;
  for (const char c : line) {
    if (c < '0' || c > '9') break;
    code = code * 10 + (c - '0');
  }
  return code;
}

void append_object(std::string& text, long id, std::string_view body) {
  text += "#Z";
  text += std::to_string(id);
  text += '=';
  text += body;
  text += "\r\n";
}

// Fields of a state line that each type's decoder reads in full, by type code.
constexpr std::array<std::pair<int, std::string_view>, 16> STATE_FIELDS = {{
    {0, "1250,0,0,3"},
    {1, "2981,2975,0,1"},
    {2, "0,0,1"},
    {6, "2,32,0,0,0,0,0,11648,0,0,0,0,0,0,0,0,0,0,0,17"},
    {7, "20,[1,2],'12:00'"},
    {8, "2981,45,33,200,120,3"},
    {10, "'on',5"},
    {14, "10"},
    {15, "'up',769"},
    {16, "'2950',65535,null,null,null,2.9,7,1"},
    {17, "257"},
    {27, "2981,2981,0,5"},
    {31, "4"},
    {35, "65535,1234,null,'ok'"},
    {37, "125,[1],0,0,{'a':1}"},
    {53, "7,1"},
}};

// Null marks a type without canned fields. The loop binds by reference because the returned
// pointer must lead into the static table, not to a local copy.
const std::string_view* state_fields_of(int type_code) {
  for (const auto& [code, fields] : STATE_FIELDS) {
    if (code == type_code) return &fields;
  }
  return nullptr;
}

}  // namespace

std::string generate_config_text(std::size_t object_count, long first_id) {
  const auto& templates = object_templates();
  std::string text(SETTINGS);
  text.reserve(object_count * 64);
  for (std::size_t i = 0; i < object_count; ++i) {
    append_object(text, first_id + static_cast<long>(i),
                  with_distinct_name(templates[i % templates.size()], i));
  }
  return text;
}

StateBurst generate_state_burst(std::size_t line_count) {
  std::vector<std::string_view> reporting;
  for (const std::string_view body : object_templates()) {
    if (state_fields_of(type_code_of(body)) != nullptr) reporting.push_back(body);
  }
  StateBurst burst;
  burst.config_text = SETTINGS;
  burst.lines.reserve(line_count);
  for (std::size_t i = 0; i < line_count; ++i) {
    // At least one template must have passed the filter above, or this remainder would divide by
    // zero.
    const std::string_view body = reporting[i % reporting.size()];
    const long id = 1000 + static_cast<long>(i);
    append_object(burst.config_text, id, with_distinct_name(body, i));
    std::string line = "#Y";
    line += std::to_string(id);
    line += '$';
    // Not null here, since reporting holds only bodies that passed this same lookup.
    line += *state_fields_of(type_code_of(body));
    burst.lines.push_back(std::move(line));
  }
  return burst;
}

}  // namespace velk::bench
