// The history shared through a remote: fetch, merge, push. Every controller's file lives in a folder of
// its own, so versions of different controllers merge without a conflict; where both sides recorded a new
// version of one controller, the merge keeps the newer file and both versions stay in the history.
#include <ctime>
#include <vector>

#include "history/controller_folder.h"
#include "history/git_handles.h"
#include "history/history.h"
#include "platform/utc_time.h"

namespace velk::history {
namespace {

// The refspec that sync pushes spells this name out again, so the two have to change together.
constexpr const char* BRANCH = "refs/heads/main";
constexpr const char* REMOTE_BRANCH = "refs/remotes/origin/main";

// No time zone offset is applied: 0 gives "1970-01-01 00:00:00 UTC".
std::string utc_text(git_time_t seconds) {
  return platform::utc_time_text(static_cast<std::time_t>(seconds), "%Y-%m-%d %H:%M:%S UTC");
}

// The newest commit on one side (from `tip`, not below `base`) that brought the file at `path` as the
// side has it: the one whose file differs from every parent's. A merge that took it from its other
// parent brought nothing; the walk goes on to the commit that did.
struct Change {
  git_oid commit;
  git_time_t time = 0;
};

// Compares the file's blob id in each commit with the one in its parents and stops at the first
// commit that matches none of them. A root commit has no parent to match, so it ends the walk.
Change last_change(git_repository* repository, const git_oid& tip, const std::optional<git_oid>& base,
                   const std::string& path) {
  git_revwalk* made = nullptr;
  git::check(git_revwalk_new(&made, repository), "compare the histories");
  const git::RevwalkPtr walk(made);
  // Children come before their parents, so a commit is looked at before the ones it builds on.
  git::check(git_revwalk_sorting(walk.get(), GIT_SORT_TOPOLOGICAL | GIT_SORT_TIME), "compare the histories");
  git::check(git_revwalk_push(walk.get(), &tip), "compare the histories");
  // Hiding the base hides its ancestors too, which leaves the commits this side added since.
  if (base) git::check(git_revwalk_hide(walk.get(), &*base), "compare the histories");
  git_oid id;
  while (git_revwalk_next(&id, walk.get()) == 0) {
    git_commit* found = nullptr;
    git::check(git_commit_lookup(&found, repository, &id), "compare the histories");
    const git::CommitPtr commit(found);
    const auto file = git::blob_at(git::tree_of(commit.get()).get(), path);
    bool brought = true;
    for (unsigned i = 0; i < git_commit_parentcount(commit.get()) && brought; ++i) {
      git_commit* parent = nullptr;
      git::check(git_commit_parent(&parent, commit.get(), i), "compare the histories");
      const git::CommitPtr owned(parent);
      const auto before = git::blob_at(git::tree_of(parent).get(), path);
      // Absent in both counts as the same and absent in one as a change, so a removal is found
      // too. Testing !file first keeps empty optionals from being dereferenced.
      if (before.has_value() == file.has_value() && (!file || git_oid_equal(&*before, &*file)))
        brought = false;
    }
    if (brought) return {id, git_commit_time(commit.get())};
  }
  // No commit in the walk brought the file: the tip stands in, so the caller still has an id and a
  // time.
  git_commit* found = nullptr;
  git::check(git_commit_lookup(&found, repository, &tip), "compare the histories");
  const git::CommitPtr commit(found);
  return {tip, git_commit_time(commit.get())};
}

git::CommitPtr lookup(git_repository* repository, const git_oid& id) {
  git_commit* found = nullptr;
  git::check(git_commit_lookup(&found, repository, &id), "read version " + git::id_text(id));
  return git::CommitPtr(found);
}

void check_out_head(git_repository* repository) {
  git_checkout_options checkout = GIT_CHECKOUT_OPTIONS_INIT;
  // Once the branch has moved, the files on disk are still the earlier commit's and look like
  // local edits; without force the checkout would leave them.
  checkout.checkout_strategy = GIT_CHECKOUT_FORCE;
  git::check(git_checkout_head(repository, &checkout), "update the history's folder");
}

// Takes the part before the first slash, and keeps that folder name as it is when no serial can be
// read from it.
std::string serial_text(const std::string& path) {
  const std::string folder = path.substr(0, path.find('/'));
  return serial_of_controller_folder(folder).value_or(folder);
}

// Where the push went wrong for a ref, as the remote said it.
int note_rejection(const char* ref, const char* status, void* payload) {
  // A null status means the remote accepted the ref.
  if (status != nullptr) {
    *static_cast<std::string*>(payload) = std::string(ref) + ": " + status;
  }
  return 0;
}

}  // namespace

// Fetches, brings the local branch up to the remote's, then pushes if the two still differ. A
// merge is committed before the push, so when the push fails the merge stays in the local history
// and the next call has only to push it, unless the remote has moved on again.
Synced Repository::sync(const Author& author) {
  git_repository* repository = handle_->repository.get();
  std::error_code missing;
  if (std::filesystem::exists(folder_ / ".git" / "index.lock", missing))
    throw HistoryError("the history is locked by another program: try again when it is done");
  git_remote* found = nullptr;
  if (git_remote_lookup(&found, repository, "origin") < 0)
    throw HistoryError("the history has no remote: set one with velk history remote URL");
  const git::RemotePtr remote(found);
  const std::string url = git_remote_url(remote.get()) != nullptr ? git_remote_url(remote.get()) : "";
  Synced synced;

  git_fetch_options fetch = GIT_FETCH_OPTIONS_INIT;
  if (git_remote_fetch(remote.get(), nullptr, &fetch, "velk history sync") < 0)
    throw HistoryError("cannot fetch from " + url + ": " + git::last_error());

  git_oid theirs;
  // False while no main has been fetched from the remote. `theirs` is then unset, so each later
  // use of it depends on remote_has.
  const bool remote_has = git_reference_name_to_id(&theirs, repository, REMOTE_BRANCH) == 0;
  const git::CommitPtr head = git::head_commit(repository);
  if (remote_has && !head) {
    git_reference* made = nullptr;
    git::check(git_reference_create(&made, repository, BRANCH, &theirs, 1, "velk history sync: fast-forward"),
               "take the remote's versions");
    git_reference_free(made);
    // HEAD may name another branch in a repository without commits, so it is pointed at the one
    // just made.
    git::check(git_repository_set_head(repository, BRANCH), "take the remote's versions");
    check_out_head(repository);
    synced.fetched_anything = synced.fast_forward = true;
  } else if (remote_has) {
    const git_oid ours = *git_commit_id(head.get());
    // Two computers that began their histories apart have no common version: their merge starts from
    // nothing.
    git_oid found_base;
    const int based = git_merge_base(&found_base, repository, &ours, &theirs);
    if (based != GIT_ENOTFOUND) git::check(based, "compare the histories");
    const std::optional<git_oid> base = based == 0 ? std::optional(found_base) : std::nullopt;
    // With A the older version: ours A and theirs C built on A give base A, and the branch just
    // moves to C. Ours C and theirs A give base A equal to theirs, so there is nothing to take,
    // only to push. Ours B and theirs C, both built on A, need a merge. Two equal tips match
    // neither branch.
    if (base && git_oid_equal(&*base, &ours) && !git_oid_equal(&ours, &theirs)) {
      git_reference* current = nullptr;
      git::check(git_repository_head(&current, repository), "take the remote's versions");
      const git::ReferencePtr owned(current);
      git_reference* moved = nullptr;
      git::check(git_reference_set_target(&moved, current, &theirs, "velk history sync: fast-forward"),
                 "take the remote's versions");
      git_reference_free(moved);
      check_out_head(repository);
      synced.fetched_anything = synced.fast_forward = true;
    } else if (!base || !git_oid_equal(&*base, &theirs)) {
      synced.fetched_anything = true;
      const git::CommitPtr their_commit = lookup(repository, theirs);
      const git::CommitPtr base_commit = base ? lookup(repository, *base) : nullptr;
      const git::TreePtr base_tree = base_commit ? git::tree_of(base_commit.get()) : nullptr;
      const git::TreePtr our_tree = git::tree_of(head.get());
      const git::TreePtr their_tree = git::tree_of(their_commit.get());
      git_merge_options options = GIT_MERGE_OPTIONS_INIT;
      git_index* merged = nullptr;
      git::check(
          git_merge_trees(&merged, repository, base_tree.get(), our_tree.get(), their_tree.get(), &options),
          "merge the histories");
      const git::IndexPtr index(merged);
      // Each conflict is one controller's file changed on both sides.
      struct Conflict {
        std::string path;
        // Empty when that side no longer has the file. The copied entry's path still points into
        // the index's memory.
        std::optional<git_index_entry> ours;
        std::optional<git_index_entry> theirs;
      };
      // Gathered before any is resolved, because resolving changes the index that the iterator
      // walks.
      std::vector<Conflict> conflicts;
      {
        git_index_conflict_iterator* made = nullptr;
        git::check(git_index_conflict_iterator_new(&made, index.get()), "merge the histories");
        const git::ConflictIteratorPtr iterator(made);
        const git_index_entry* ancestor_entry = nullptr;
        const git_index_entry* our_entry = nullptr;
        const git_index_entry* their_entry = nullptr;
        while (git_index_conflict_next(&ancestor_entry, &our_entry, &their_entry, iterator.get()) == 0) {
          Conflict conflict;
          conflict.path = our_entry != nullptr ? our_entry->path : their_entry->path;
          if (our_entry != nullptr) conflict.ours = *our_entry;
          if (their_entry != nullptr) conflict.theirs = *their_entry;
          conflicts.push_back(std::move(conflict));
        }
      }
      std::string details;
      for (Conflict& conflict : conflicts) {
        // The times come from the commits that brought the file, not from the tips. If ours
        // changed it at 10:00 and has a tip of 12:00 for another controller, and theirs changed it
        // at 11:00, theirs is kept. Equal times keep ours.
        const Change our_change = last_change(repository, ours, base, conflict.path);
        const Change their_change = last_change(repository, theirs, base, conflict.path);
        // A file removed on one side is kept from the other: nothing recorded is lost.
        const bool take_theirs = !conflict.ours || (conflict.theirs && their_change.time > our_change.time);
        git_index_entry chosen = take_theirs ? *conflict.theirs : *conflict.ours;
        const Change& kept = take_theirs ? their_change : our_change;
        const Change& other = take_theirs ? our_change : their_change;
        git::check(git_index_conflict_remove(index.get(), conflict.path.c_str()), "merge the histories");
        // Removing the conflict can free the path the copied entry pointed to, so it gets one that
        // outlives the call.
        chosen.path = conflict.path.c_str();
        // The copy still carries the stage of its side of the conflict; stage 0 marks the path as
        // resolved, and a tree cannot be written while conflicts remain.
        GIT_INDEX_ENTRY_STAGE_SET(&chosen, 0);
        git::check(git_index_add(index.get(), &chosen), "merge the histories");
        const std::string serial = serial_text(conflict.path);
        synced.both_changed.push_back(serial);
        details += serial + ": both sides recorded a new version; kept the newer, " +
                   git::id_text(kept.commit).substr(0, 7) + " of " +
                   (take_theirs ? "the remote" : "this computer") + " (" + utc_text(kept.time) + "); " +
                   git::id_text(other.commit).substr(0, 7) + " of " +
                   (take_theirs ? "this computer" : "the remote") + " (" + utc_text(other.time) +
                   ") stays in the history\n";
      }
      git_oid tree_id;
      // The merged index exists only in memory and belongs to no repository, so the one to write
      // the tree into is named here.
      git::check(git_index_write_tree_to(&tree_id, index.get(), repository), "merge the histories");
      git_tree* tree = nullptr;
      git::check(git_tree_lookup(&tree, repository, &tree_id), "merge the histories");
      const git::TreePtr owned_tree(tree);
      std::string message = "merge " + url;
      if (synced.both_changed.empty()) {
        message += ": versions of different controllers\n";
      } else {
        message += ": " + std::to_string(synced.both_changed.size()) +
                   (synced.both_changed.size() == 1 ? " controller" : " controllers") +
                   " changed on both sides, the newer file kept\n\n" + details;
      }
      const auto now = static_cast<git_time_t>(std::time(nullptr));
      const git::SignaturePtr signature = git::signature(author, now);
      const git_commit* parents[] = {head.get(), their_commit.get()};
      git_oid id;
      // Both tips become parents, which keeps both sides' versions reachable. Ours has to come
      // first: libgit2 refuses to move HEAD's branch unless the first parent is its current tip.
      git::check(git_commit_create(&id, repository, "HEAD", signature.get(), signature.get(), nullptr,
                                   message.c_str(), tree, 2, parents),
                 "record the merge");
      check_out_head(repository);
      synced.merged = true;
    }
  }

  const git::CommitPtr now_head = git::head_commit(repository);
  // Read again because the steps above may have moved the branch. After a fast-forward it equals
  // `theirs` and nothing is pushed; after a merge, or with a remote that has no main, it is
  // pushed.
  if (now_head && (!remote_has || !git_oid_equal(git_commit_id(now_head.get()), &theirs))) {
    std::string rejected;
    git_push_options push = GIT_PUSH_OPTIONS_INIT;
    // A push can return success although the remote refused the ref; the refusal arrives only
    // through this callback.
    push.callbacks.push_update_reference = note_rejection;
    push.callbacks.payload = &rejected;
    // Without a leading "+" the push is not forced, so versions that reached the remote after the
    // fetch are not overwritten. The array is writable because git_strarray holds non-const
    // pointers.
    char refspec[] = "refs/heads/main:refs/heads/main";
    char* refspecs[] = {refspec};
    const git_strarray specs = {refspecs, 1};
    if (git_remote_push(remote.get(), &specs, &push) < 0)
      throw HistoryError("cannot push to " + url + ": " + git::last_error());
    if (!rejected.empty()) {
      throw HistoryError("the remote " + url + " refused the versions (" + rejected +
                         "); someone synced meanwhile: sync again");
    }
    synced.pushed = true;
  }
  return synced;
}

}  // namespace velk::history
