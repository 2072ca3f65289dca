/*
 * Converts between configuration text and its JSON document, and describes the known object types
 * and their reference fields as JSON. config_command picks the action from the first argument;
 * types and references take no further argument and work from the parser's registry alone. read
 * and write take an optional path, where no path means standard input. They report failure by
 * throwing, and config_command turns that into one line on standard error and EXIT_FAILED. Each
 * action calls finish_standard_output after its last write and before it returns EXIT_OK.
 */
#include <iostream>
#include <optional>
#include <string_view>

#include "cli/commands.h"
#include "cli/input_files.h"
#include "cli/standard_output.h"
#include "core/parser/config_document.h"
#include "core/parser/conversion_error.h"
#include "core/parser/object_references.h"
#include "core/parser/object_type.h"
#include "core/text/cp1251.h"
#include "core/text/json_reader.h"
#include "core/text/json_writer.h"

namespace velk::cli {
namespace {

constexpr std::string_view CONFIG_USAGE =
    "Usage: velk config read [FILE]\n"
    "       velk config write [FILE]\n"
    "       velk config types\n"
    "       velk config references\n"
    "\n"
    "read   Reads a configuration text (UTF-8, or Windows-1251) from FILE or standard input and prints\n"
    "       the configuration document as JSON on one line.\n"
    "write  Reads a configuration document as JSON (UTF-8) from FILE or standard input and prints the\n"
    "       configuration text in Windows-1251 with CR LF line ends.\n"
    "types  Prints the object types as a JSON list on one line, in registry order: one object per type\n"
    "       with its code, name (the document key), label (Russian) and label_en (English).\n"
    "references  Prints which fields of each object type hold object ids, as a JSON list on one line in\n"
    "       registry order: per type its code, name and references; per reference field its path (keys\n"
    "       joined by '.', 'key[]' stepping into each map of a list), list (a list of ids or one id),\n"
    "       targets (the type names it names, '*' any), fixed (whether only the targets are taken), none\n"
    "       (null or 0: how one id says 'no object'; not given for lists) and special (values that are\n"
    "       no object id).\n"
    "\n"
    "A text or document that cannot be converted prints one line on standard error and exits 1.\n";

int read_config(const std::optional<std::string>& path) {
  // Decoding comes first because the parser works on decoded text, while the input may be in
  // either of two encodings.
  const std::string text = text::decode_config_file(read_input(path));
  const auto result = parser::config_dict_from_text(text);
  std::cout << text::to_page_json(result.document) << '\n';
  finish_standard_output();
  return EXIT_OK;
}

int write_config(const std::optional<std::string>& path) {
  Json document;
  try {
    // Only syntax errors are reworded here; a failure to read the input passes through with its
    // own message.
    document = text::read_json(read_input(path));
  } catch (const text::JsonSyntaxError& e) {
    throw parser::ConversionError(std::string("the document is not valid JSON: ") + e.what());
  }
  // The whole text is converted and encoded before the first byte goes out, so a document that
  // cannot be converted leaves standard output empty.
  const std::string bytes = text::cp1251_encode(parser::config_dict_to_text(document));
  std::cout.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  finish_standard_output();
  return EXIT_OK;
}

int print_types() {
  Json types = Json::array();
  for (const parser::ObjectType& type : parser::object_types()) {
    // Each inner pair starts with a string key, so the list becomes a JSON object and not an
    // array.
    types.push_back(Json{{"code", type.type_id},
                         {"name", type.type_name},
                         {"label", type.label},
                         {"label_en", type.label_en}});
  }
  std::cout << text::to_page_json(types) << '\n';
  finish_standard_output();
  return EXIT_OK;
}

// Builds the description of one reference field. targets and special are built as arrays first, so
// a field without any gives an empty list and not a missing key.
Json reference_field_json(const parser::ReferenceField& field) {
  Json targets = Json::array();
  for (const std::string_view target : field.targets) targets.push_back(target);
  Json special = Json::array();
  for (const std::int64_t value : field.special) special.push_back(value);
  Json entry{{"path", field.path}, {"list", field.list}, {"targets", targets}, {"fixed", field.fixed}};
  // A field with a single id says how it expresses no object: JSON null for NoReference::null,
  // otherwise 0. A list needs no such value, as it can simply be empty, so the key is left out.
  if (!field.list) entry["none"] = field.none == parser::NoReference::null ? Json(nullptr) : Json(0);
  entry["special"] = special;
  return entry;
}

int print_references() {
  Json types = Json::array();
  for (const parser::ObjectType& type : parser::object_types()) {
    Json fields = Json::array();
    // A type without reference fields still gets an entry, with an empty references list, so the
    // output has one entry per registered type.
    for (const parser::ReferenceField& field : parser::reference_fields(type))
      fields.push_back(reference_field_json(field));
    types.push_back(Json{{"code", type.type_id}, {"name", type.type_name}, {"references", fields}});
  }
  std::cout << text::to_page_json(types) << '\n';
  finish_standard_output();
  return EXIT_OK;
}

}  // namespace

int config_command(const Arguments& args) {
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << CONFIG_USAGE;
    return EXIT_OK;
  }
  if (args.size() == 1 && args[0] == "types") return print_types();
  if (args.size() == 1 && args[0] == "references") return print_references();
  // types or references followed by an extra argument also ends here: with two arguments the
  // checks above do not match, and the word is neither read nor write.
  if (args.empty() || args.size() > 2 || (args[0] != "read" && args[0] != "write")) {
    std::cerr << CONFIG_USAGE;
    return EXIT_USAGE;
  }
  // An empty optional stands for standard input and is passed unchanged to read_input.
  const std::optional<std::string> path = args.size() == 2 ? std::optional(args[1]) : std::nullopt;
  try {
    return args[0] == "read" ? read_config(path) : write_config(path);
  } catch (const std::exception& e) {
    std::cerr << "velk config " << args[0] << ": " << e.what() << '\n';
    return EXIT_FAILED;
  }
}

}  // namespace velk::cli
