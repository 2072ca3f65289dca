// A document as the page sends it, read as JSON and written as configuration text. Reading fails only
// with a JsonSyntaxError, writing only with a ConversionError. Whatever writes must read back: the
// written text reads without failure, and the document it reads as writes the very same text again, so
// a file saved from the page opens again and saving it once more changes nothing.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/parser/config_document.h"
#include "core/parser/conversion_error.h"
#include "core/text/json_reader.h"

namespace {

[[noreturn]] void report(const char* what, const std::string& first, const std::string& second) {
  std::fprintf(stderr, "%s\nwritten: %s\nagain:   %s\n", what, first.c_str(), second.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  velk::Json document;
  try {
    document = velk::text::read_json(text);
  } catch (const velk::text::JsonSyntaxError&) {
    return 0;
  }
  std::string written;
  try {
    written = velk::parser::config_dict_to_text(document);
  } catch (const velk::parser::ConversionError&) {
    return 0;
  }
  velk::Json read_back;
  try {
    read_back = velk::parser::config_dict_from_text(written).document;
  } catch (const velk::parser::ConversionError& e) {
    report("the written text does not read", written, e.what());
  }
  std::string again;
  try {
    again = velk::parser::config_dict_to_text(read_back);
  } catch (const velk::parser::ConversionError& e) {
    report("the text read back does not write", written, e.what());
  }
  // The one difference the format itself makes: a stock configuration without an id is written as an
  // empty #S211 line, which clears the controller's, and that line reads as no stock configuration.
  const auto stock = document.find("stockconfig");
  if (stock != document.end() && stock->is_object() && stock->contains("id") && stock->at("id").is_null()) {
    const auto line = written.find("#S211=\r\n");
    if (line != std::string::npos && (line == 0 || written[line - 1] == '\n')) written.erase(line, 8);
    if (written.empty()) written = "\r\n";
  }
  if (again != written) report("the text read back writes another text", written, again);
  return 0;
}
