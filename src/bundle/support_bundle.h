#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/text/json.h"

namespace velk::bundle {

// What support receives in one zip archive to see a site as the technician saw it. The file names are
// the archive's own and stay as they are: velk bundle show and velk-utility --demo read them.
inline constexpr std::string_view MANIFEST_FILE = "manifest.json";
inline constexpr std::string_view CONFIG_FILE = "config.txt";  // Windows-1251, as a controller holds it
inline constexpr std::string_view COMPARISON_FILE = "comparison.txt";  // with the version last written
inline constexpr std::string_view STATES_FILE = "states.txt";          // the latest state lines, one a line
inline constexpr std::string_view JOURNAL_FILE = "journal.txt";
inline constexpr std::string_view BUNDLE_FORMAT = "velk-support-bundle";
inline constexpr int BUNDLE_FORMAT_VERSION = 1;

enum class BundleFileKind { manifest, configuration, comparison, states, journal, log };

struct BundleFile {
  std::string name;
  std::string bytes;
  BundleFileKind kind = BundleFileKind::manifest;
};

// Where the configuration came from.
enum class ConfigurationOrigin { controller, file, none };

// What the program knows when the technician asks for a bundle.
struct BundleInputs {
  std::string program;  // "velk-utility" or "velk"
  std::string program_version;
  std::string qt_version;
  std::string os;
  std::string serial;  // of the controller; empty when none is known
  std::time_t created = 0;
  ConfigurationOrigin origin = ConfigurationOrigin::none;
  std::optional<std::string> configuration;  // the text, decoded
  std::optional<std::string> comparison;     // the object-level comparison with the version last written
  std::vector<std::string> state_lines;      // the latest answer to a state request
  std::string journal;                       // one event a line
  std::vector<std::string> firmware_images;  // names of the images installed on this controller, as known
  struct Log {
    std::string name;  // the file's base name
    std::string text;
  };
  std::vector<Log> logs;
  bool redact = true;
};

// The bundle's files, the manifest first; empty parts (no states, no journal) are left out. With
// `redact`, the configuration's passwords and users' codes are replaced by a marker and everything else
// (the comparison, the journal, the states, the logs) has every secret masked: the configuration's own
// values wherever they stand, logins and configuration lines. Fails with std::runtime_error when the
// configuration cannot be written as Windows-1251.
std::vector<BundleFile> support_bundle_files(const BundleInputs& inputs);

// The files as one zip archive.
std::string support_bundle_zip(const std::vector<BundleFile>& files, std::time_t created);

// A bundle read back: its manifest, and what a simulated controller needs to stand in for the site's.
struct OpenedBundle {
  Json manifest;
  std::string serial;                        // from the manifest; may be empty
  std::optional<std::string> configuration;  // config.txt's bytes (Windows-1251)
  std::vector<std::string> state_lines;
};

// Fails with std::runtime_error (an ArchiveError for the archive itself) saying why, in English, when the
// bytes are no support bundle: no zip archive, no manifest, a manifest of another format or a newer
// version.
OpenedBundle open_support_bundle(std::string_view zip_bytes);

// "2026-12-16T08:30:00Z".
std::string utc_iso_text(std::time_t time);

}  // namespace velk::bundle
