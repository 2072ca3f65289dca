// A configuration file fails to read only with a ConversionError. A text that reads gives a document
// whose written text (when it writes) reads back to the same document: every member the same, numbers
// equal by value, lists in order, maps compared by key. Writing and reading that text again must not fail.
// The written text holds exactly the lines that listing the document's lines gives.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/parser/config_document.h"
#include "core/parser/conversion_error.h"
#include "core/text/cp1251.h"

namespace {

bool same_value(const velk::Json& a, const velk::Json& b) {
  if (a.is_number() && b.is_number()) {
    if (a.is_number_integer() && b.is_number_integer()) {
      return a.is_number_unsigned() == b.is_number_unsigned() ? a == b : a.get<double>() == b.get<double>();
    }
    const double x = a.get<double>();
    const double y = b.get<double>();
    return x == y || (x != x && y != y);
  }
  if (a.type() != b.type()) return false;
  if (a.is_array()) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (!same_value(a[i], b[i])) return false;
    }
    return true;
  }
  if (a.is_object()) {
    if (a.size() != b.size()) return false;
    // Members are compared by key: the written text puts the object lists in registry order, so a
    // text with another order reads back with its lists in another place.
    for (auto member = a.begin(); member != a.end(); ++member) {
      const auto other = b.find(member.key());
      if (other == b.end() || !same_value(member.value(), *other)) return false;
    }
    return true;
  }
  return a == b;
}

void check_same(const velk::Json& first, const velk::Json& second, const char* what) {
  if (same_value(first, second)) return;
  constexpr auto replace = velk::Json::error_handler_t::replace;
  std::fprintf(stderr, "%s\nfirst:  %s\nsecond: %s\n", what, first.dump(-1, ' ', false, replace).c_str(),
               second.dump(-1, ' ', false, replace).c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Bytes become text the way every configuration file does, so the text is always valid UTF-8.
  const std::string text =
      velk::text::decode_config_file(std::string_view(reinterpret_cast<const char*>(data), size));
  velk::Json document;
  try {
    document = velk::parser::config_dict_from_text(text).document;
  } catch (const velk::parser::ConversionError&) {
    return 0;
  }
  // Writing fills some unset values with what the controller takes for them (a time interval without
  // a temperature is written with 2730), so the first written text may read as a slightly different
  // document. From there on the round trip is exact: the text reads back to the same document, and
  // that document writes the same text again.
  // Reading keeps some arguments as they are where writing needs a number (an analog input's sensor
  // type), so a document read from a text may fail to write; it fails with a ConversionError then.
  std::string written;
  try {
    written = velk::parser::config_dict_to_text(document);
  } catch (const velk::parser::ConversionError&) {
    return 0;
  }
  // The converters write the text straight into it; listed one by one, the lines must say the same.
  std::string listed;
  for (const auto& line : velk::parser::iter_config_lines(document)) listed += to_string(line) + "\r\n";
  if (listed.empty()) listed = "\r\n";
  if (listed != written) {
    std::fprintf(stderr, "written text and listed lines differ\ntext:  %s\nlines: %s\n", written.c_str(),
                 listed.c_str());
    std::abort();
  }
  // Every written text must read: a ConversionError here ends the run as a finding.
  const velk::Json again = velk::parser::config_dict_from_text(written).document;
  const std::string rewritten = velk::parser::config_dict_to_text(again);
  check_same(again, velk::parser::config_dict_from_text(rewritten).document,
             "round trip changed the document");
  if (rewritten != written) {
    std::fprintf(stderr, "round trip changed the text\nfirst:  %s\nsecond: %s\n", written.c_str(),
                 rewritten.c_str());
    std::abort();
  }
  return 0;
}
