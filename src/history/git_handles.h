#pragma once
// Ownership of libgit2's objects and its failures as HistoryError: for the history's own sources only.

#include <git2.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "history/history.h"

namespace velk::history::git {

template <class T, void (*FREE)(T*)>
struct Free {
  void operator()(T* object) const { FREE(object); }
};

using RepositoryPtr = std::unique_ptr<git_repository, Free<git_repository, git_repository_free>>;
using CommitPtr = std::unique_ptr<git_commit, Free<git_commit, git_commit_free>>;
using TreePtr = std::unique_ptr<git_tree, Free<git_tree, git_tree_free>>;
using TreeEntryPtr = std::unique_ptr<git_tree_entry, Free<git_tree_entry, git_tree_entry_free>>;
using BlobPtr = std::unique_ptr<git_blob, Free<git_blob, git_blob_free>>;
using IndexPtr = std::unique_ptr<git_index, Free<git_index, git_index_free>>;
using SignaturePtr = std::unique_ptr<git_signature, Free<git_signature, git_signature_free>>;
using ConfigPtr = std::unique_ptr<git_config, Free<git_config, git_config_free>>;
using RemotePtr = std::unique_ptr<git_remote, Free<git_remote, git_remote_free>>;
using ReferencePtr = std::unique_ptr<git_reference, Free<git_reference, git_reference_free>>;
using RevwalkPtr = std::unique_ptr<git_revwalk, Free<git_revwalk, git_revwalk_free>>;
using ObjectPtr = std::unique_ptr<git_object, Free<git_object, git_object_free>>;
using ConflictIteratorPtr =
    std::unique_ptr<git_index_conflict_iterator,
                    Free<git_index_conflict_iterator, git_index_conflict_iterator_free>>;

// libgit2's last error message, or a plain word when it left none.
std::string last_error();

// Throws HistoryError for a negative libgit2 result: "cannot DOING: libgit2's words"; a lock held by
// another program says so.
void check(int result, std::string_view doing);

// The libgit2 library, set up for as long as one lives.
class Library {
 public:
  Library() { git_libgit2_init(); }
  ~Library() { git_libgit2_shutdown(); }
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;
};

std::string id_text(const git_oid& id);

// The commit HEAD names; nothing while the branch has no commit yet.
CommitPtr head_commit(git_repository* repository);
TreePtr tree_of(const git_commit* commit);
// The id of the blob at `path` ("FOLDER/config.txt") in `tree`; nothing when it has none.
std::optional<git_oid> blob_at(const git_tree* tree, const std::string& path);
std::string blob_bytes(git_repository* repository, const git_oid& id);

// The path of a controller's file inside the repository.
std::string config_path(std::string_view serial);
inline constexpr std::string_view CONFIG_FILE = "config.txt";

// The commit signature of an author at `seconds` since the epoch, in UTC: names without the angle brackets
// that git's form of a signature cannot hold, and a placeholder for an empty one.
SignaturePtr signature(const Author& author, git_time_t seconds);

}  // namespace velk::history::git

namespace velk::history {

struct Repository::Handle {
  git::Library library;
  git::RepositoryPtr repository;
};

}  // namespace velk::history
