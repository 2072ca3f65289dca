/*
 * Keeps the version history of controller configurations in one per-user folder and fills it from
 * the backups saved earlier. Both recording a version and asking for the technician's name open
 * the repository through the same function, which first runs the import, so older backups are in
 * place before anything new is added. A flag kept in the history makes later openings skip the
 * import. Failures while recording or looking up the name end as an empty optional instead of an
 * exception.
 */
#include "device/history_records.h"

#include <QFile>
#include <QStandardPaths>
#include <QtGlobal>
#include <algorithm>
#include <exception>
#include <filesystem>
#include <vector>

#include "device/backups.h"
#include "platform/files.h"

namespace velk::device {
namespace {

// Set in the history's own configuration once the backups are in it.
constexpr std::string_view IMPORTED_FLAG = "backupsImported";

// Copies by length, so zero bytes inside a file are kept.
std::string std_bytes(const QByteArray& bytes) {
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace

// The generic data location carries no application name, so the folder is the same for every
// program of this user that asks.
std::filesystem::path history_folder() {
  const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  return platform::path_from_utf8((data + QStringLiteral("/velk-utility/history")).toStdString());
}

// Returns how many versions were committed; 0 also when the import was done before.
int import_backups(history::Repository& history) {
  if (history.flag(IMPORTED_FLAG)) return 0;
  std::vector<Backup> backups;
  for (const QString& serial : backed_up_serials()) {
    for (Backup& backup : list_backups(serial)) backups.push_back(std::move(backup));
  }
  // Oldest first, so that each version compares with the one before it.
  std::stable_sort(backups.begin(), backups.end(),
                   [](const Backup& a, const Backup& b) { return a.time < b.time; });
  // One author is used for all imported versions, while each keeps its own backup's time.
  const history::Author author = history.author();
  int made = 0;
  for (const Backup& backup : backups) {
    QFile file(backup.path);
    if (!file.open(QIODevice::ReadOnly)) continue;
    const QByteArray bytes = file.readAll();
    const auto time = history::Clock::time_point(std::chrono::milliseconds(backup.time.toMSecsSinceEpoch()));
    if (history.commit(backup.serial.toStdString(), std_bytes(bytes), history::Action::backup, author, time)
            .committed)
      ++made;
  }
  // Set only after the loop: an exception on the way leaves it unset, and the next opening goes
  // through the backups again.
  history.set_flag(IMPORTED_FLAG);
  return made;
}

history::Repository open_history() {
  history::Repository history(history_folder());
  import_backups(history);
  return history;
}

std::optional<std::string> record_in_history(const QString& serial, const QByteArray& bytes,
                                             history::Action action) noexcept {
  try {
    history::Repository history = open_history();
    const history::Committed committed =
        history.commit(serial.toStdString(), std_bytes(bytes), action, history.author());
    // The caller gets the same empty result as after a failure; only a failure is logged.
    if (!committed.committed) return std::nullopt;
    qInfo("history: %s %s", std::string(history::action_word(action)).c_str(), committed.id.c_str());
    return committed.id;
  } catch (const std::exception& e) {
    // The words are the history's own: paths and libgit2's reasons, never the configuration.
    qWarning("history: %s", e.what());
  } catch (...) {
    qWarning("history: the version was not recorded");
  }
  return std::nullopt;
}

std::optional<std::string> technician_name() noexcept {
  try {
    // Without a history folder nothing is opened, so asking for a name does not start the import.
    if (std::filesystem::exists(history_folder())) return open_history().chosen_name();
  } catch (const std::exception&) {
    // The papers keep a line for the name.
  }
  return std::nullopt;
}

}  // namespace velk::device
