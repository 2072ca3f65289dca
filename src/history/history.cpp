/*
 * Keeps controllers' configurations as commits in a git repository, one folder per controller. The
 * constructor creates or opens the repository, and the other methods work through the handle it
 * leaves. Recording compares the new bytes with the blob at HEAD and commits a changed tree, whose
 * message carries the action, the serial and a summary of the difference. Listing walks back from
 * HEAD, finds the folder each commit changed and takes the message apart again, so both sides must
 * agree on its format. Sizes and object counts come from a cache file that recording and listing
 * both fill.
 */
#include "history/history.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <system_error>
#include <utility>

#include "core/diff/diff.h"
#include "core/diff/diff_text.h"
#include "core/parser/config_document.h"
#include "core/text/cp1251.h"
#include "history/controller_folder.h"
#include "history/git_handles.h"
#include "platform/files.h"

namespace velk::history {
namespace {

namespace fs = std::filesystem;

// These words go into commit messages, so a changed word would no longer match the commits already
// recorded with it.
constexpr std::array<std::pair<Action, std::string_view>, 5> ACTION_WORDS = {{
    {Action::read, "read"},
    {Action::backup, "backup"},
    {Action::write, "write"},
    {Action::restore, "restore"},
    {Action::firmware, "firmware"},
}};

constexpr std::string_view FIRST_VERSION = "first version";
// Commits that lost a race for HEAD against another program are made again on top of its commit.
constexpr int COMMIT_ATTEMPTS = 3;

// A serial as the first line of a message shows it: one line, whatever the controller reports.
std::string message_serial(std::string_view serial) {
  // Replaces byte by byte, so "A\nB" becomes "A?B" and the length stays. Listing runs the serial
  // through here too, to find the same prefix again.
  std::string shown;
  for (const char c : serial) shown += (c == '\n' || c == '\r') ? '?' : c;
  return shown;
}

// Decodes the stored bytes from CP1251, dropping undefined ones, before parsing. Nothing comes
// back when the text does not parse, which callers treat as a normal case and not as a failure.
std::optional<Json> document_of(std::string_view bytes) {
  const std::string text = text::cp1251_decode(bytes, text::UndefinedByte::drop);
  auto read = parser::read_configuration(text);
  if (!read) return std::nullopt;
  return std::move(read->document);
}

// "ACTION SERIAL: SUMMARY", a blank line and what changed object by object.
std::string message_of(Action action, std::string_view serial, const std::optional<std::string>& previous,
                       const std::optional<Json>& after) {
  // The part up to ": " is what Repository::versions rebuilds and cuts off; change both together.
  std::string message = std::string(action_word(action)) + " " + message_serial(serial) + ": ";
  // Tested before `after`, so a controller's first file is called the first version even when it
  // does not parse.
  if (!previous) return message + std::string(FIRST_VERSION) + "\n";
  const auto before = document_of(*previous);
  if (!after) return message + "changed; the file is no configuration text\n";
  if (!before) return message + "changed; the previous file was no configuration text\n";
  const std::vector<diff::Entry> entries = diff::diff(*before, *after);
  message += diff::diff_summary_en(entries) + "\n";
  // The details follow a blank line, which keeps the first line usable alone as the summary.
  if (!entries.empty()) message += "\n" + diff::diff_text_en(entries);
  return message;
}

// The error_code form does not throw: a path that cannot be examined counts as absent.
bool present(const fs::path& path) {
  std::error_code error;
  return fs::exists(path, error);
}

// Git holds index.lock while it changes the index. Looking for it up front lets a commit stop
// before it has stored anything, with a message that names the file in the way.
void refuse_when_locked(const fs::path& folder) {
  const fs::path lock = folder / ".git" / "index.lock";
  if (present(lock)) {
    throw HistoryError("the history is locked by another program: " + platform::path_to_utf8(lock) +
                       " exists. Try again when that program is done, or remove the file if none is running");
  }
}

// What listing a version needs of its file, kept per file (blob id) in .git/velk-files: parsing a
// configuration costs far more than reading its commit, and a file's size and objects never change.
// Lines "ID SIZE OBJECTS", OBJECTS "-" for a file that is no configuration; a line that does not read so
// (two programs appending at once, a file cut short) is passed over and the file read again.
struct FileFacts {
  // Bytes as stored in the blob, before any decoding.
  std::size_t size = 0;
  // Empty means that the file did not parse, which differs from a configuration with 0 objects.
  std::optional<int> objects;
};

using FactsCache = std::map<std::string, FileFacts>;

fs::path facts_file(const fs::path& folder) {
  return folder / ".git" / "velk-files";
}

// A missing cache file gives an empty map, and the caller then reads the blobs themselves. When an
// id occurs on several lines, the last one counts.
FactsCache read_facts(const fs::path& folder) {
  FactsCache facts;
  std::FILE* file = platform::open_file(facts_file(folder), "rb");
  if (file == nullptr) return facts;
  char line[128];
  while (std::fgets(line, sizeof line, file) != nullptr) {
    char id[GIT_OID_HEXSZ + 1] = {};
    unsigned long long size = 0;
    char objects[16] = {};
    // The widths match the buffers: 40 characters and a NUL in `id`, 15 and a NUL in `objects`.
    // The length test turns away an id that was cut short.
    if (std::sscanf(line, "%40s %llu %15s", id, &size, objects) != 3 || std::strlen(id) != GIT_OID_HEXSZ)
      continue;
    FileFacts known{static_cast<std::size_t>(size), std::nullopt};
    if (std::strcmp(objects, "-") != 0) {
      char* end = nullptr;
      const long count = std::strtol(objects, &end, 10);
      // Refuses text without digits, text with something after the number, and negative counts:
      // "12" is kept, "12x" and "-3" are passed over.
      if (end == objects || *end != '\0' || count < 0) continue;
      known.objects = static_cast<int>(count);
    }
    facts[id] = known;
  }
  std::fclose(file);
  return facts;
}

// Appends what was learnt; a cache that cannot be written only costs the next listing the time again.
void keep_facts(const fs::path& folder, const FactsCache& learnt) {
  if (learnt.empty()) return;
  std::FILE* file = platform::open_file(facts_file(folder), "ab");
  if (file == nullptr) return;
  std::string lines;
  for (const auto& [id, known] : learnt) {
    // Must stay readable by the sscanf in read_facts: a parsed file of 2048 bytes with 12 objects
    // ends in " 2048 12", an unparsed one in " 2048 -".
    lines += id + " " + std::to_string(known.size) + " " +
             (known.objects ? std::to_string(*known.objects) : std::string("-")) + "\n";
  }
  // All lines go out in one call on a file opened for appending, so lines already there are kept.
  std::fwrite(lines.data(), 1, lines.size(), file);
  std::fclose(file);
}

// The folder a commit changed against its first parent (or its only folder when it has none), with the
// blob of its config.txt: the controller the version was recorded for.
struct Changed {
  // The name as it stands in the tree, still encoded; serial_of_controller_folder turns it back
  // into a serial.
  std::string folder;
  git_oid blob;
};

std::optional<git_oid> folder_config(const git_tree* tree, const std::string& folder) {
  return git::blob_at(tree, folder + "/" + std::string(git::CONFIG_FILE));
}

// Compares the top-level folders of the commit with those of its first parent. Git gives equal
// content an equal tree id, so an unchanged folder is ruled out without opening it. The first
// changed folder that has a config.txt wins, in tree order. Only folders in the commit's own tree
// are looked at, so a commit that merely deletes one yields nothing.
std::optional<Changed> changed_folder(const git_commit* commit) {
  const git::TreePtr tree = git::tree_of(commit);
  // Stays null for a commit without parents, and then each folder counts as changed.
  git::TreePtr parent_tree;
  if (git_commit_parentcount(commit) > 0) {
    git_commit* parent = nullptr;
    git::check(git_commit_parent(&parent, commit, 0), "read an earlier version");
    const git::CommitPtr owned(parent);
    parent_tree = git::tree_of(parent);
  }
  const std::size_t count = git_tree_entrycount(tree.get());
  for (std::size_t i = 0; i < count; ++i) {
    const git_tree_entry* entry = git_tree_entry_byindex(tree.get(), i);
    // Files at the top level belong to no controller.
    if (git_tree_entry_type(entry) != GIT_OBJECT_TREE) continue;
    const std::string folder = git_tree_entry_name(entry);
    if (parent_tree) {
      const git_tree_entry* before = git_tree_entry_byname(parent_tree.get(), folder.c_str());
      if (before != nullptr && git_oid_equal(git_tree_entry_id(before), git_tree_entry_id(entry))) continue;
    }
    // A changed folder without config.txt does not end the search; a later folder may still match.
    if (const auto blob = folder_config(tree.get(), folder)) return Changed{folder, *blob};
  }
  return std::nullopt;
}

// Takes what git's revision syntax takes, such as a full id, a shortened one or "HEAD~1". Empty
// text and text with a leading '-' are refused before libgit2 sees them.
git::CommitPtr commit_of(git_repository* repository, std::string_view version) {
  git_object* object = nullptr;
  const std::string text(version);
  if (text.empty() || text.starts_with("-") || git_revparse_single(&object, repository, text.c_str()) < 0)
    throw HistoryError("no version " + text + " in the history");
  const git::ObjectPtr owned(object);
  git_object* peeled = nullptr;
  // Peeling follows an annotated tag to its commit; a blob or a tree cannot be peeled to one and
  // is refused.
  if (git_object_peel(&peeled, object, GIT_OBJECT_COMMIT) < 0)
    throw HistoryError(text + " is no version of the history");
  // The peeled object is known to be a commit here, which makes the cast valid. It is a reference
  // of its own, so it outlives `owned`.
  return git::CommitPtr(reinterpret_cast<git_commit*>(peeled));
}

std::string first_line(const char* message) {
  const std::string text = message != nullptr ? message : "";
  // Without a line break find gives npos, and substr then returns the whole text.
  return text.substr(0, text.find('\n'));
}

// Opens only the repository's own level. The user's global git settings are therefore neither read
// as a choice made for this history nor changed by the setters.
git::ConfigPtr local_config(git_repository* repository) {
  git_config* all = nullptr;
  git::check(git_repository_config(&all, repository), "read the history's configuration");
  const git::ConfigPtr owned(all);
  git_config* local = nullptr;
  git::check(git_config_open_level(&local, all, GIT_CONFIG_LEVEL_LOCAL), "read the history's configuration");
  return git::ConfigPtr(local);
}

std::optional<std::string> config_string(git_config* config, const std::string& name) {
  git_buf value = GIT_BUF_INIT;
  const int found = git_config_get_string_buf(&value, config, name.c_str());
  if (found == GIT_ENOTFOUND) return std::nullopt;
  git::check(found, "read " + name + " of the history's configuration");
  // Copied by length before the buffer is handed back to libgit2.
  std::string text(value.ptr, value.size);
  git_buf_dispose(&value);
  return text;
}

}  // namespace

std::string_view action_word(Action action) {
  for (const auto& [known, word] : ACTION_WORDS) {
    if (known == action) return word;
  }
  // Reached only for a value that is missing from the table; a new action needs a row there.
  return "read";
}

// The reverse of action_word, but without a default: an unknown word gives nothing, so callers can
// tell it from "read".
std::optional<Action> action_of_word(std::string_view word) {
  for (const auto& [action, known] : ACTION_WORDS) {
    if (known == word) return action;
  }
  return std::nullopt;
}

// Counts on the same decoding as document_of, so listing and recording put equal numbers into the
// cache for equal bytes.
std::optional<int> object_count(std::string_view bytes) {
  const std::string text = text::cp1251_decode(bytes, text::UndefinedByte::drop);
  const auto read = parser::read_configuration(text);
  if (!read) return std::nullopt;
  return static_cast<int>(parser::object_count(read->document));
}

// Making the Handle in the initializer list also sets up libgit2, before the body makes its first
// call to it.
Repository::Repository(const fs::path& folder) : folder_(folder), handle_(std::make_unique<Handle>()) {
  const std::string where = platform::path_to_utf8(folder);
  git_repository* opened = nullptr;
  // Only a folder without .git is set up. One that exists already is initialised in place, with
  // its access narrowed to the owner; a missing one is built under a random name first.
  if (!present(folder / ".git")) {
    std::error_code error;
    const bool fresh = !present(folder);
    // A new history is made beside its place and moved there whole: a program opening it at the same time
    // (velk beside velk-utility, the window's threads) finds either none or a complete one, never half.
    const fs::path made =
        fresh ? fs::path(folder).concat(".new-" + std::to_string(std::random_device{}())) : folder;
    fs::create_directories(made, error);
    if (error) throw HistoryError("cannot create the history folder " + where + ": " + error.message());
    // It holds the controllers' passwords as the controllers hold them.
    fs::permissions(made, fs::perms::owner_all, fs::perm_options::replace, error);
    if (error) throw HistoryError("cannot make " + where + " private to its owner: " + error.message());
    git_repository_init_options options = GIT_REPOSITORY_INIT_OPTIONS_INIT;
    options.flags = GIT_REPOSITORY_INIT_MKPATH;
    options.initial_head = "main";
    const std::string made_where = platform::path_to_utf8(made);
    git::check(git_repository_init_ext(&opened, made_where.c_str(), &options),
               "create the history at " + where);
    if (fresh) {
      // This handle refers to the temporary path. It is closed before the move, and the history is
      // opened again below from its final place.
      git_repository_free(opened);
      opened = nullptr;
      // Renaming onto a folder that already has content fails, which is how a second program
      // notices that it came too late.
      fs::rename(made, folder, error);
      // Another program made it first: theirs is the history.
      if (error) fs::remove_all(made, error);
    }
  }
  // Reached with a null handle for an existing history and after a move. NO_SEARCH keeps libgit2
  // from climbing to a repository in a parent folder when this one cannot be opened.
  if (opened == nullptr &&
      git_repository_open_ext(&opened, where.c_str(), GIT_REPOSITORY_OPEN_NO_SEARCH, nullptr) < 0) {
    throw HistoryError("the history at " + where + " is damaged (" + git::last_error() +
                       "); move it aside to start a new one, or repair it with git");
  }
  // The handle takes ownership before the check below, so a throw from there still closes the
  // repository.
  handle_->repository.reset(opened);
  // A damaged HEAD or newest commit shows at once, not half way through a commit.
  try {
    // A branch without commits passes, since head_commit returns null for it instead of throwing.
    git::head_commit(opened);
  } catch (const HistoryError& e) {
    throw HistoryError("the history at " + where + " is damaged (" + e.what() +
                       "); move it aside to start a new one, or repair it with git");
  }
}

// Defined here, where Handle is a complete type, as destroying or replacing the unique_ptr
// requires.
Repository::~Repository() = default;
Repository::Repository(Repository&&) noexcept = default;
Repository& Repository::operator=(Repository&&) noexcept = default;

// Records the bytes as the controller's new configuration, or returns an empty result when HEAD
// already holds exactly these bytes. The blob, tree and commit are written first and the cache and
// working folder follow, so a failure in those two leaves the version recorded.
Committed Repository::commit(std::string_view serial, std::string_view bytes, Action action,
                             const Author& author, std::optional<Clock::time_point> time) {
  git_repository* repository = handle_->repository.get();
  refuse_when_locked(folder_);
  const std::string path = git::config_path(serial);
  // Git keeps whole seconds, so fractions of a second are cut off. Without a given time the
  // current one is used.
  const auto seconds = static_cast<git_time_t>(
      std::chrono::duration_cast<std::chrono::seconds>(time.value_or(Clock::now()).time_since_epoch())
          .count());
  const git::SignaturePtr signature = git::signature(author, seconds);
  git_oid new_blob;
  // Only computes the id and stores nothing, so an unchanged configuration leaves no object
  // behind.
  git::check(git_odb_hash(&new_blob, bytes.data(), bytes.size(), GIT_OBJECT_BLOB), "store the configuration");
  // Each round reads HEAD afresh. After a lost race the parent, the previous file, the message and
  // the "unchanged" test thus all refer to the other program's commit.
  for (int attempt = 1;; ++attempt) {
    const git::CommitPtr head = git::head_commit(repository);
    const git::TreePtr head_tree = head ? git::tree_of(head.get()) : nullptr;
    const std::optional<git_oid> last = git::blob_at(head_tree.get(), path);
    if (last && git_oid_equal(&*last, &new_blob)) return {};
    // Null when this controller has no file at HEAD, even if other controllers have versions; the
    // message then says "first version".
    const std::optional<std::string> previous =
        last ? std::optional(git::blob_bytes(repository, *last)) : std::nullopt;
    // The tree is made from the newest commit, not from the index on disk, which a program stopped half way
    // may have left behind the commits.
    git_index* made = nullptr;
    git::check(git_index_new(&made), "prepare a version");
    const git::IndexPtr index(made);
    // Starting from the whole tree at HEAD carries the other controllers' files over into the new
    // version.
    if (head_tree) git::check(git_index_read_tree(index.get(), head_tree.get()), "prepare a version");
    git_index_entry entry{};
    entry.mode = GIT_FILEMODE_BLOB;
    // Borrowed, not copied: `path` has to live until the entry has been added.
    entry.path = path.c_str();
    git::check(git_blob_create_from_buffer(&entry.id, repository, bytes.data(), bytes.size()),
               "store the configuration");
    entry.file_size = static_cast<std::uint32_t>(bytes.size());
    git::check(git_index_add(index.get(), &entry), "store the configuration");
    git_oid tree_id;
    // The index exists in memory only and belongs to no repository, so the target for the tree
    // objects must be named.
    git::check(git_index_write_tree_to(&tree_id, index.get(), repository), "store the configuration");
    git_tree* tree = nullptr;
    git::check(git_tree_lookup(&tree, repository, &tree_id), "store the configuration");
    const git::TreePtr owned_tree(tree);
    const std::optional<Json> document = document_of(bytes);
    const std::string message = message_of(action, serial, previous, document);
    const git_commit* parents[] = {head.get()};
    git_oid id;
    // Naming "HEAD" makes libgit2 move the branch too, and only if its tip is still the first
    // parent. For the very first commit the parent count is 0, so the null in `parents` is not
    // read.
    const int made_commit = git_commit_create(&id, repository, "HEAD", signature.get(), signature.get(),
                                              nullptr, message.c_str(), tree, head ? 1 : 0, parents);
    // Another program committed since HEAD was read: this one goes on top of that.
    if (made_commit == GIT_EMODIFIED && attempt < COMMIT_ATTEMPTS) continue;
    git::check(made_commit, "record the version");
    // The document is parsed already, so storing its facts now spares the next listing that work.
    keep_facts(folder_,
               {{git::id_text(entry.id),
                 {bytes.size(), document ? std::optional(static_cast<int>(parser::object_count(*document)))
                                         : std::nullopt}}});
    // The working folder shows the newest files to whoever looks into it; the version is recorded
    // whether or not that works.
    git_checkout_options checkout = GIT_CHECKOUT_OPTIONS_INIT;
    // Force overwrites a changed copy in the working folder, and `paths` limits this to the one
    // file just recorded.
    checkout.checkout_strategy = GIT_CHECKOUT_FORCE;
    char* paths[] = {const_cast<char*>(path.c_str())};
    checkout.paths = {paths, 1};
    git_checkout_head(repository, &checkout);
    return {true, git::id_text(id)};
  }
}

// Lists the versions reachable from HEAD, for one controller or, without a serial, for all of
// them. A repository without commits gives an empty list.
std::vector<Version> Repository::versions(const std::optional<std::string>& serial) const {
  git_repository* repository = handle_->repository.get();
  std::vector<Version> versions;
  const git::CommitPtr head = git::head_commit(repository);
  if (!head) return versions;
  git_revwalk* made = nullptr;
  git::check(git_revwalk_new(&made, repository), "list the versions");
  const git::RevwalkPtr walk(made);
  // Children come before their parents even where clocks disagree; time orders what the topology
  // leaves open.
  git::check(git_revwalk_sorting(walk.get(), GIT_SORT_TOPOLOGICAL | GIT_SORT_TIME), "list the versions");
  git::check(git_revwalk_push(walk.get(), git_commit_id(head.get())), "list the versions");
  // The filter is encoded once and compared with folder names as they stand in the tree.
  const std::optional<std::string> wanted =
      serial ? std::optional(controller_folder_name(*serial)) : std::nullopt;
  FactsCache facts = read_facts(folder_);
  FactsCache learnt;
  git_oid id;
  while (git_revwalk_next(&id, walk.get()) == 0) {
    git_commit* found = nullptr;
    git::check(git_commit_lookup(&found, repository, &id), "read version " + git::id_text(id));
    const git::CommitPtr commit(found);
    // A merge records no configuration of its own: its sides' versions are listed.
    if (git_commit_parentcount(commit.get()) > 1) continue;
    const auto changed = changed_folder(commit.get());
    if (!changed || (wanted && changed->folder != *wanted)) continue;
    const auto of_folder = serial_of_controller_folder(changed->folder);
    // Tests the optional and not the string: an empty serial is valid and comes from its own
    // folder name, while a folder that controller_folder_name would not spell this way is skipped.
    if (!of_folder) continue;
    Version version;
    version.id = git::id_text(id);
    version.short_id = version.id.substr(0, 7);
    const git_signature* by = git_commit_author(commit.get());
    // The author's time, which commit sets from its `time` argument.
    version.time = Clock::time_point(std::chrono::seconds(by->when.time));
    version.author = {by->name != nullptr ? by->name : "", by->email != nullptr ? by->email : ""};
    version.serial = *of_folder;
    const std::string line = first_line(git_commit_message(commit.get()));
    // For "write 123: first version" the word is "write", the prefix "write 123: " and the summary
    // "first version". A line of another form, say "Tidy up", gives the action "Tidy" and keeps
    // the whole line as its summary.
    const std::string word = line.substr(0, line.find(' '));
    version.action = word;
    const std::string prefix = word + " " + message_serial(version.serial) + ": ";
    version.summary = line.starts_with(prefix) ? line.substr(prefix.size()) : line;
    const std::string blob = git::id_text(changed->blob);
    auto known = facts.find(blob);
    if (known == facts.end()) {
      const std::string bytes = git::blob_bytes(repository, changed->blob);
      const FileFacts read{bytes.size(), object_count(bytes)};
      learnt[blob] = read;
      // Also entered into `facts`, so a later commit with the same blob in this listing is not
      // parsed again; `learnt` holds only what the file on disk lacks.
      known = facts.emplace(blob, read).first;
    }
    version.size = known->second.size;
    version.reads_as_configuration = known->second.objects.has_value();
    // 0 also stands for a file that did not parse; reads_as_configuration tells the two apart.
    version.object_count = known->second.objects.value_or(0);
    versions.push_back(std::move(version));
  }
  keep_facts(folder_, learnt);
  return versions;
}

// With a serial, this gives that controller's file as it stood at the version, even if the version
// changed another controller. Without one, serial_of picks the controller, and a merge is refused.
std::string Repository::show(std::string_view version, const std::optional<std::string>& serial) const {
  git_repository* repository = handle_->repository.get();
  const git::CommitPtr commit = commit_of(repository, version);
  const std::string of = serial ? *serial : serial_of(version);
  const git::TreePtr tree = git::tree_of(commit.get());
  const auto blob = git::blob_at(tree.get(), git::config_path(of));
  if (!blob) {
    throw HistoryError("version " + std::string(version) + " holds no configuration of the controller " +
                       message_serial(of));
  }
  return git::blob_bytes(repository, *blob);
}

// Does not ask which controller changed, so it works for a merge as well.
Repository::Stamp Repository::stamp_of(std::string_view version) const {
  const git::CommitPtr commit = commit_of(handle_->repository.get(), version);
  const std::string id = git::id_text(*git_commit_id(commit.get()));
  // The same time as the listing gives: the author's.
  return {id.substr(0, 7),
          Clock::time_point(std::chrono::seconds(git_commit_author(commit.get())->when.time))};
}

// Derives the serial from the folder the commit changed, not from its message, where line breaks
// have been replaced.
std::string Repository::serial_of(std::string_view version) const {
  git_repository* repository = handle_->repository.get();
  const git::CommitPtr commit = commit_of(repository, version);
  if (git_commit_parentcount(commit.get()) > 1) {
    throw HistoryError(std::string(version) +
                       " joins two histories and is no one controller's version: name the controller");
  }
  const auto changed = changed_folder(commit.get());
  const auto serial = changed ? serial_of_controller_folder(changed->folder) : std::nullopt;
  if (!serial) throw HistoryError(std::string(version) + " is no controller's version");
  return *serial;
}

// Reads the committed file at HEAD, not the copy in the working folder, which may be missing or
// edited.
std::optional<std::string> Repository::newest(std::string_view serial) const {
  git_repository* repository = handle_->repository.get();
  const git::CommitPtr head = git::head_commit(repository);
  if (!head) return std::nullopt;
  const git::TreePtr tree = git::tree_of(head.get());
  const auto blob = git::blob_at(tree.get(), git::config_path(serial));
  if (!blob) return std::nullopt;
  return git::blob_bytes(repository, *blob);
}

// Name and e-mail fall back to the system's separately, so setting one of them keeps the default
// for the other.
Author Repository::author() const {
  const git::ConfigPtr config = local_config(handle_->repository.get());
  Author author;
  author.name = config_string(config.get(), "user.name").value_or(system_user_name());
  author.email = config_string(config.get(), "user.email").value_or(system_user_email());
  return author;
}

// Has no fallback, so a caller can tell a name set for this history from the system's.
std::optional<std::string> Repository::chosen_name() const {
  const git::ConfigPtr config = local_config(handle_->repository.get());
  return config_string(config.get(), "user.name");
}

// An absent argument leaves its setting untouched. The name is written first and stays changed if
// the e-mail then fails.
void Repository::set_author(const std::optional<std::string>& name, const std::optional<std::string>& email) {
  const git::ConfigPtr config = local_config(handle_->repository.get());
  if (name) git::check(git_config_set_string(config.get(), "user.name", name->c_str()), "keep the name");
  if (email) git::check(git_config_set_string(config.get(), "user.email", email->c_str()), "keep the e-mail");
}

// A key that was not set reads as false; other failures, such as a value that is no boolean,
// throw.
bool Repository::flag(std::string_view key) const {
  const git::ConfigPtr config = local_config(handle_->repository.get());
  int value = 0;
  const std::string name = "velk." + std::string(key);
  const int found = git_config_get_bool(&value, config.get(), name.c_str());
  if (found == GIT_ENOTFOUND) return false;
  git::check(found, "read " + name + " of the history's configuration");
  return value != 0;
}

// Keys live in the "velk" section of the repository's configuration, so a flag set here is still
// there when the history is opened again.
void Repository::set_flag(std::string_view key) {
  const git::ConfigPtr config = local_config(handle_->repository.get());
  const std::string name = "velk." + std::string(key);
  git::check(git_config_set_bool(config.get(), name.c_str(), 1), "keep " + name);
}

// Only the remote called "origin" counts; others that someone added with git are not reported.
std::optional<std::string> Repository::remote() const {
  git_remote* found = nullptr;
  const int looked_up = git_remote_lookup(&found, handle_->repository.get(), "origin");
  if (looked_up == GIT_ENOTFOUND) return std::nullopt;
  git::check(looked_up, "read the remote");
  const git::RemotePtr remote(found);
  const char* url = git_remote_url(remote.get());
  return url != nullptr ? std::optional<std::string>(url) : std::nullopt;
}

void Repository::set_remote(const std::string& url) {
  git_repository* repository = handle_->repository.get();
  // Creating a remote under a name in use fails in libgit2, so an existing "origin" gets the new
  // address instead.
  if (remote()) {
    git::check(git_remote_set_url(repository, "origin", url.c_str()), "set the remote");
    return;
  }
  git_remote* made = nullptr;
  git::check(git_remote_create(&made, repository, "origin", url.c_str()), "set the remote");
  // The remote is already saved in the configuration; only the handle in memory is released.
  git_remote_free(made);
}

}  // namespace velk::history
