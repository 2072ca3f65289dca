/*
 * Turns the collected BundleInputs into the files of a support bundle, packs them into a zip
 * archive and reads such an archive back. On the way out the texts are masked first, then encoded,
 * and the manifest is completed last because it records the final sizes. On the way in the
 * manifest is checked before anything else is taken from the archive. Both directions use the same
 * file names, format word and version, so a change to one side has to be matched in the other.
 */
#include "bundle/support_bundle.h"

#include <array>
#include <stdexcept>

#include "bundle/zip_archive.h"
#include "core/bundle/redaction.h"
#include "core/parser/config_document.h"
#include "core/text/cp1251.h"
#include "core/text/json_reader.h"
#include "platform/utc_time.h"

namespace velk::bundle {
namespace {

// The word goes into the manifest's "what" field, so it is part of the stored format and not a
// text to reword. "other" is reached only by a value outside the enumeration.
std::string_view kind_word(BundleFileKind kind) {
  switch (kind) {
    case BundleFileKind::manifest:
      return "manifest";
    case BundleFileKind::configuration:
      return "configuration";
    case BundleFileKind::comparison:
      return "comparison";
    case BundleFileKind::states:
      return "states";
    case BundleFileKind::journal:
      return "journal";
    case BundleFileKind::log:
      return "log";
  }
  return "other";
}

std::string_view origin_word(ConfigurationOrigin origin) {
  switch (origin) {
    case ConfigurationOrigin::controller:
      return "controller";
    case ConfigurationOrigin::file:
      return "file";
    case ConfigurationOrigin::none:
      break;
  }
  return "none";
}

// The controller's model, hardware and firmware as its configuration names them.
Json controller_facts(const std::string& serial, const std::optional<Json>& document) {
  // The serial is written even when it is empty; the other facts appear only when the
  // configuration has a "device" object and the field in it is a string.
  Json controller = Json::object();
  controller["serial"] = serial;
  if (!document) return controller;
  const auto device = document->find("device");
  if (device == document->end() || !device->is_object()) return controller;
  for (const char* key : {"name", "hardware", "firmware"}) {
    const auto value = device->find(key);
    // The device's "name" is stored as "model", the other two under their own names. The
    // string_view makes this a comparison of characters; two plain pointers would be compared by
    // address.
    if (value != device->end() && value->is_string())
      controller[key == std::string_view("name") ? "model" : key] = *value;
  }
  return controller;
}

// Each line gets its own '\n', the last one too, which is the form open_support_bundle splits
// again.
std::string joined_lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

}  // namespace

std::string utc_iso_text(std::time_t time) {
  return platform::utc_time_text(time, "%Y-%m-%dT%H:%M:%SZ");
}

std::vector<BundleFile> support_bundle_files(const BundleInputs& inputs) {
  std::optional<Json> document;
  // A configuration that cannot be parsed still goes into the bundle as text; the manifest then
  // has no object count and only the serial for the controller.
  if (inputs.configuration) {
    if (auto read = parser::read_configuration(*inputs.configuration)) document = std::move(read->document);
  }
  // Masking a secret also masks it in the configuration's other values that happen to hold it; that is
  // the price of finding it wherever it was copied to.
  const std::vector<std::string> secrets =
      inputs.redact && document ? secret_values(*document) : std::vector<std::string>();
  // Used for every file except the configuration, which has its own redaction, and the manifest.
  // Without redact it only copies the text.
  const auto clean = [&](std::string_view text) {
    return inputs.redact ? masked_text(text, secrets) : std::string(text);
  };

  std::vector<BundleFile> files;
  // The manifest takes the first place with empty bytes, since the sizes it lists are not known
  // yet; its text is filled in at the end through files.front().
  files.push_back({std::string(MANIFEST_FILE), {}, BundleFileKind::manifest});
  if (inputs.configuration) {
    // Redaction works on the decoded text, so it comes before the encoding to Windows-1251. The
    // encoding throws when a character has no place in that code page, and then no bundle is made.
    const std::string text =
        inputs.redact ? redacted_config_text(*inputs.configuration) : *inputs.configuration;
    files.push_back({std::string(CONFIG_FILE), text::cp1251_encode(text), BundleFileKind::configuration});
  }
  // Presence decides here, not content: an empty comparison that is set still makes a file, while
  // empty state lines or an empty journal make none.
  if (inputs.comparison)
    files.push_back({std::string(COMPARISON_FILE), clean(*inputs.comparison), BundleFileKind::comparison});
  if (!inputs.state_lines.empty())
    files.push_back(
        {std::string(STATES_FILE), clean(joined_lines(inputs.state_lines)), BundleFileKind::states});
  if (!inputs.journal.empty())
    files.push_back({std::string(JOURNAL_FILE), clean(inputs.journal), BundleFileKind::journal});
  for (const BundleInputs::Log& log : inputs.logs)
    files.push_back({"logs/" + log.name, clean(log.text), BundleFileKind::log});

  Json manifest = Json::object();
  manifest["format"] = BUNDLE_FORMAT;
  manifest["format_version"] = BUNDLE_FORMAT_VERSION;
  manifest["created"] = utc_iso_text(inputs.created);
  manifest["program"] = inputs.program;
  manifest["program_version"] = inputs.program_version;
  manifest["qt_version"] = inputs.qt_version;
  manifest["os"] = inputs.os;
  manifest["controller"] = controller_facts(inputs.serial, document);
  manifest["firmware_images"] = inputs.firmware_images;
  manifest["configuration_from"] = origin_word(inputs.origin);
  if (document) manifest["objects"] = parser::object_count(*document);
  manifest["redacted"] = inputs.redact;
  Json listed = Json::array();
  // Starts at 1 to pass over the manifest, whose own size cannot be known while it is being
  // written. The sizes are those of the stored bytes: a Cyrillic letter in the configuration
  // counts as one byte in Windows-1251, not two as in UTF-8.
  for (std::size_t i = 1; i < files.size(); ++i)
    listed.push_back(
        {{"name", files[i].name}, {"bytes", files[i].bytes.size()}, {"what", kind_word(files[i].kind)}});
  manifest["files"] = std::move(listed);
  files.front().bytes = manifest.dump(2) + "\n";
  return files;
}

// Only names and bytes go into the archive; a file's kind survives solely as the word in the
// manifest.
std::string support_bundle_zip(const std::vector<BundleFile>& files, std::time_t created) {
  std::vector<ArchiveEntry> entries;
  entries.reserve(files.size());
  for (const BundleFile& file : files) entries.push_back({file.name, file.bytes});
  return zip_bytes(entries, created);
}

OpenedBundle open_support_bundle(std::string_view zip_bytes_in) {
  const std::vector<ArchiveEntry> entries = read_zip(zip_bytes_in);
  // Returns a pointer into entries, or null when no entry has the name; with two of the same name
  // the first one counts.
  const auto find = [&](std::string_view name) -> const ArchiveEntry* {
    for (const ArchiveEntry& entry : entries) {
      if (entry.name == name) return &entry;
    }
    return nullptr;
  };
  const ArchiveEntry* manifest_entry = find(MANIFEST_FILE);
  if (manifest_entry == nullptr) throw std::runtime_error("not a support bundle: it holds no manifest.json");
  OpenedBundle opened;
  try {
    opened.manifest = text::read_json(manifest_entry->bytes);
  } catch (const std::exception& e) {
    throw std::runtime_error(std::string("not a support bundle: manifest.json cannot be read: ") + e.what());
  }
  const Json& manifest = opened.manifest;
  // The object check has to come first, since value() can look up a key only in an object.
  if (!manifest.is_object() || manifest.value("format", std::string()) != BUNDLE_FORMAT)
    throw std::runtime_error("not a support bundle: manifest.json is of another format");
  const auto version = manifest.find("format_version");
  // The type is tested before get<int>, so "1" as text, 1.5 and 0 are all refused here with the
  // same message.
  if (version == manifest.end() || !version->is_number_integer() || version->get<int>() < 1)
    throw std::runtime_error("not a support bundle: manifest.json gives no format version");
  // Older versions from 1 up are accepted, newer ones are not: with BUNDLE_FORMAT_VERSION at 1, a
  // bundle of version 2 ends here.
  if (version->get<int>() > BUNDLE_FORMAT_VERSION)
    throw std::runtime_error("the support bundle was made by a newer program (format version " +
                             std::to_string(version->get<int>()) + "); update this one to open it");
  if (const auto controller = manifest.find("controller");
      controller != manifest.end() && controller->is_object())
    opened.serial = controller->value("serial", std::string());
  if (const ArchiveEntry* config = find(CONFIG_FILE)) opened.configuration = config->bytes;
  if (const ArchiveEntry* states = find(STATES_FILE)) {
    std::size_t start = 0;
    const std::string& text = states->bytes;
    // Splits at '\n', drops one '\r' before it and skips empty lines. For "A\r\nB" the first end
    // is 2 and gives "A", then start is 3; no further '\n' is found, so end becomes 4, "B" is
    // added, and start 5 ends the loop.
    while (start < text.size()) {
      std::size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty()) opened.state_lines.push_back(std::move(line));
      start = end + 1;
    }
  }
  return opened;
}

}  // namespace velk::bundle
