#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "bundle/support_bundle.h"

namespace velk::bundle {

// How far back the journal of a bundle reaches: the weeks in which a site's trouble usually begins.
inline constexpr int JOURNAL_DAYS = 30;

// The program's name, its version, Qt's and the system's, and the time now.
void set_program_facts(BundleInputs& inputs, const std::string& program);

// The controller's events of the last JOURNAL_DAYS from the trend store, one a line (time, kind, detail),
// and the firmware images installed on it, oldest first. A store that cannot be read gives a journal that
// says so in its one line: the bundle is still made.
void set_journal_from_trend_store(BundleInputs& inputs, const std::filesystem::path& store_file);

// What changed since the configuration was last written to the controller (a write or a restore) as the
// history at `history_folder` knows it: its summary and the object-level comparison, in English. Nothing
// when there is no history there (none is started) or it has no such version; a history that cannot be
// read says so in the comparison.
void set_comparison_from_history(BundleInputs& inputs, const std::filesystem::path& history_folder);

// The program's log and the previous run's, where they lie (the folder the program was started in).
void set_logs_from(BundleInputs& inputs, const std::filesystem::path& folder);

}  // namespace velk::bundle
