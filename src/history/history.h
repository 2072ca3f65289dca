#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace velk::history {

// What a version was recorded at: a configuration read from the controller, the backup read before a
// change, a verified write, a restore of an earlier version, or the configuration the controller held
// when its firmware was installed.
enum class Action { read, backup, write, restore, firmware };

// "read", "backup", "write", "restore", "firmware": the first word of a version's message.
std::string_view action_word(Action action);
std::optional<Action> action_of_word(std::string_view word);

// A failure of the history: the repository cannot be made, is locked by another program or damaged, a
// version is unknown, a remote cannot be reached. The message is English and names what to do where
// there is something to do; it never holds a configuration's bytes.
class HistoryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Author {
  std::string name;
  std::string email;
};

using Clock = std::chrono::system_clock;

struct Committed {
  bool committed = false;  // false: the bytes were the controller's last version already
  std::string id;          // the new commit's full id; empty when none was made
};

// One version of one controller's configuration.
struct Version {
  std::string short_id;
  std::string id;
  Clock::time_point time;  // UTC, to the second
  std::string action;      // the action's word
  std::string serial;
  Author author;
  std::string summary;  // "3 objects changed, 1 added", "first version"
  std::size_t size = 0;
  // Whether the bytes, decoded from Windows-1251, read as a configuration, and then its object count.
  bool reads_as_configuration = false;
  int object_count = 0;
};

struct Synced {
  bool fetched_anything = false;
  bool merged = false;        // a merge commit was made
  bool fast_forward = false;  // the remote's versions were taken as they are
  bool pushed = false;
  // The serials whose configuration both sides changed; the newer file of each was kept.
  std::vector<std::string> both_changed;
};

// The history repository: a git repository whose working folder holds one folder per controller (named
// by controller_folder_name) with the controller's config.txt, byte for byte as the controller holds
// it. It holds the controllers' passwords, so the folder is its owner's only (0700). Every call is
// synchronous: callers with an event loop run it elsewhere. Two programs may use one repository at once;
// one that finds it locked gets a HistoryError and may try again later.
class Repository {
 public:
  // Opens the repository at `folder`, making it (and the folders above it) when there is none. Fails
  // with HistoryError when it cannot be made or is damaged.
  explicit Repository(const std::filesystem::path& folder);
  ~Repository();
  Repository(const Repository&) = delete;
  Repository& operator=(const Repository&) = delete;
  Repository(Repository&&) noexcept;
  Repository& operator=(Repository&&) noexcept;

  const std::filesystem::path& folder() const { return folder_; }

  // Records `bytes` as the controller's newest version, unless they are its last version already. The
  // message's first line is "ACTION SERIAL: SUMMARY", then a blank line and what changed object by object
  // (English). `time` defaults to now; it is kept in UTC.
  Committed commit(std::string_view serial, std::string_view bytes, Action action, const Author& author,
                   std::optional<Clock::time_point> time = std::nullopt);

  // The versions, newest first; only the controller's with `serial`.
  std::vector<Version> versions(const std::optional<std::string>& serial = std::nullopt) const;

  // The controller's config.txt at `version` (a short or full commit id). Without a serial, the file of
  // the controller the version was recorded for. Fails with HistoryError for an unknown version or one
  // that holds no file of that controller.
  std::string show(std::string_view version, const std::optional<std::string>& serial = std::nullopt) const;
  // When a version was recorded and its short id, without listing the history. Fails as show does.
  struct Stamp {
    std::string short_id;
    Clock::time_point time;
  };
  Stamp stamp_of(std::string_view version) const;
  // The serial a version was recorded for; fails as show does, and for a merge.
  std::string serial_of(std::string_view version) const;
  // The controller's newest version's bytes; nothing when the history has none.
  std::optional<std::string> newest(std::string_view serial) const;

  // The technician named in new versions: user.name and user.email of this repository's own git
  // configuration, by default the system user's full name and login@host.
  Author author() const;
  // The name the technician set, if they did: what a paper may print as theirs, where a default would
  // only guess.
  std::optional<std::string> chosen_name() const;
  void set_author(const std::optional<std::string>& name, const std::optional<std::string>& email);

  // A flag kept in the repository's configuration (velk.KEY), such as whether the backups were imported.
  bool flag(std::string_view key) const;
  void set_flag(std::string_view key);

  // The remote "origin": a folder, file:// or another URL libgit2 reaches.
  std::optional<std::string> remote() const;
  void set_remote(const std::string& url);
  // Fetches from origin, merges (fast-forward where it can) and pushes. Both sides' versions stay in the
  // history; where both changed one controller's configuration, the newer file is kept and the merge
  // commit says so. Fails with HistoryError without a remote or when it cannot be reached.
  Synced sync(const Author& author);

 private:
  struct Handle;
  std::filesystem::path folder_;
  std::unique_ptr<Handle> handle_;
};

// The system user's full name (on POSIX the first field of the password entry's GECOS), or their login
// name when it has none.
std::string system_user_name();
// LOGIN@HOST: where git's own tools would say the user is, when they have given no e-mail.
std::string system_user_email();

// A configuration's object count when the bytes (Windows-1251) read as one.
std::optional<int> object_count(std::string_view bytes);

}  // namespace velk::history
