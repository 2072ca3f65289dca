#pragma once

#include <QByteArray>
#include <QString>
#include <filesystem>
#include <optional>

#include "history/history.h"

namespace velk::device {

// The history that velk-utility and velk share: GenericDataLocation/velk-utility/history, beside the
// backups.
std::filesystem::path history_folder();

// The shared history, opened (made on first use), with the backups kept before it existed imported
// once. Fails with history::HistoryError.
history::Repository open_history();

// Imports the backups (every controller's, oldest first, with the times their names give) as `backup`
// versions, unless the history has them already: a flag in its configuration says so. Gives the number
// of versions made.
int import_backups(history::Repository& history);

// Records the controller's configuration as a version of the shared history. Never fails: a history that
// cannot be opened, is locked or damaged costs a warning in the log, never the transfer it records.
// Gives the version made, if any.
std::optional<std::string> record_in_history(const QString& serial, const QByteArray& bytes,
                                             history::Action action) noexcept;

// The name the technician gave the history, for the papers that name them; nothing when they gave none
// or there is no history (none is started for it) or it cannot be read.
std::optional<std::string> technician_name() noexcept;

}  // namespace velk::device
