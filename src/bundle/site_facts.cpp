/*
 * Fills a BundleInputs from what lies around the program: build and system facts, the trend store,
 * the version history and the log files. The functions share nothing but that structure, and the
 * order of calls matters. The serial number has to be set before the journal and the comparison,
 * the configuration before the comparison, and the creation time before the journal, whose period
 * is counted back from it. A source that is absent leaves its part as it was, so one missing
 * source does not stop the others.
 */
#include "bundle/site_facts.h"

#include <QString>
#include <QSysInfo>
#include <QtGlobal>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <sstream>

#include "core/diff/diff.h"
#include "core/diff/diff_text.h"
#include "core/parser/config_document.h"
#include "core/text/cp1251.h"
#include "history/history.h"
#include "platform/files.h"
#include "trends/store.h"
#include "trends/time_text.h"

namespace velk::bundle {

void set_program_facts(BundleInputs& inputs, const std::string& program) {
  inputs.program = program;
  inputs.program_version = PROJECT_VERSION_TEXT;
  // qVersion gives the version of the Qt library loaded at run time, which can differ from the one
  // the program was built with.
  inputs.qt_version = qVersion();
  inputs.os = QSysInfo::prettyProductName().toStdString() + " (" +
              QSysInfo::currentCpuArchitecture().toStdString() + ")";
  inputs.created = std::time(nullptr);
}

void set_journal_from_trend_store(BundleInputs& inputs, const std::filesystem::path& store_file) {
  if (inputs.serial.empty() || !std::filesystem::exists(store_file)) return;
  trends::TrendStore store = trends::TrendStore::for_reading(store_file);
  // The period ends at the bundle's creation time, not at a fresh reading of the clock. If created
  // were still 0, the start would fall 30 days before 1970.
  const trends::Millis now = static_cast<trends::Millis>(inputs.created) * 1000;
  trends::Span span;
  // 30 days are 2,592,000,000 ms, more than a 32-bit int can hold, so the multiplication starts
  // from Millis and not from int.
  span.from = now - trends::Millis{JOURNAL_DAYS} * 24 * 3600 * 1000;
  const auto events = store.events(span, inputs.serial);
  if (!events.ok()) {
    inputs.journal = "the trend store could not be read: " + events.error + "\n";
    return;
  }
  const std::string firmware = std::string(trends::event_word(trends::EventKind::firmware_installed));
  for (const trends::Event& event : events.value) {
    inputs.journal += trends::utc_text(event.time) + " " + event.kind;
    if (!event.detail.empty()) inputs.journal += " " + event.detail;
    inputs.journal += "\n";
    // A firmware image installed twice is listed once, at its first place: events A, B, A give A,
    // B. An event without a detail names no image and only gets its journal line.
    if (event.kind == firmware && !event.detail.empty() &&
        std::ranges::find(inputs.firmware_images, event.detail) == inputs.firmware_images.end()) {
      inputs.firmware_images.push_back(event.detail);
    }
  }
}

void set_comparison_from_history(BundleInputs& inputs, const std::filesystem::path& history_folder) {
  if (inputs.serial.empty() || !inputs.configuration || !std::filesystem::exists(history_folder)) return;
  const auto current = parser::read_configuration(*inputs.configuration);
  if (!current) return;
  try {
    const history::Repository history(history_folder);
    // Only the first write or restore met is used, then the function returns. It is the last
    // written version as long as versions() lists the newest first.
    for (const history::Version& version : history.versions(inputs.serial)) {
      if (version.action != history::action_word(history::Action::write) &&
          version.action != history::action_word(history::Action::restore))
        continue;
      const auto written =
          parser::read_configuration(text::decode_config_file(history.show(version.id, inputs.serial)));
      // Stops here instead of trying an older version: a comparison with that one would pass for a
      // comparison with the last written.
      if (!written) return;
      // The written version goes in first and the current one second, so the entries describe the
      // change from the controller's last write to now.
      const std::vector<diff::Entry> entries = diff::diff(written->document, current->document);
      inputs.comparison = "Compared with the version " + version.action + " " + version.short_id + " of " +
                          trends::utc_text(std::chrono::duration_cast<std::chrono::milliseconds>(
                                               version.time.time_since_epoch())
                                               .count()) +
                          " by " + version.author.name + ": " + diff::diff_summary_en(entries) + "\n\n" +
                          diff::diff_text_en(entries);
      return;
    }
  } catch (const std::exception& e) {
    // The comparison is assigned in one piece after everything has been read, so a failure on the
    // way leaves no half-made text, only this message.
    inputs.comparison = std::string("The history could not be read: ") + e.what() + "\n";
  }
}

void set_logs_from(BundleInputs& inputs, const std::filesystem::path& folder) {
  // Binary mode keeps the line ends as they are in the file. A log that cannot be opened is
  // skipped, while an empty one is still listed, with empty text.
  for (const char* name : {"q5t_utility.log", "q5t_utility.log.1"}) {
    std::ifstream file(folder / name, std::ios::binary);
    if (!file) continue;
    std::ostringstream text;
    text << file.rdbuf();
    inputs.logs.push_back({name, text.str()});
  }
}

}  // namespace velk::bundle
