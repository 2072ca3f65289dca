/*
 * Wraps libgit2 calls so that results come back as owned handles or plain values and failures as
 * HistoryError. A negative result goes through one checking function, while the lookups first sort
 * out "not found" and return an empty value for it. A commit leads to its tree, the tree to a blob
 * id, and the id to the file's bytes.
 */
#include "history/git_handles.h"

#include "history/controller_folder.h"

namespace velk::history::git {

std::string last_error() {
  const git_error* error = git_error_last();
  return error != nullptr && error->message != nullptr ? std::string(error->message) : "unknown failure";
}

// Zero and positive results pass, as libgit2 reports failure by negative codes only.
void check(int result, std::string_view doing) {
  if (result >= 0) return;
  const std::string detail = last_error();
  if (result == GIT_ELOCKED) {
    throw HistoryError("the history is locked by another program (" + detail + "); cannot " +
                       std::string(doing) + " now: try again when it is done");
  }
  throw HistoryError("cannot " + std::string(doing) + ": " + detail);
}

// The buffer holds the 40 hex digits of an id and the closing NUL.
std::string id_text(const git_oid& id) {
  char text[GIT_OID_HEXSZ + 1] = {};
  git_oid_tostr(text, sizeof text, &id);
  return text;
}

CommitPtr head_commit(git_repository* repository) {
  git_oid id;
  const int found = git_reference_name_to_id(&id, repository, "HEAD");
  if (found == GIT_ENOTFOUND || found == GIT_EUNBORNBRANCH) return nullptr;
  check(found, "find the newest version (HEAD)");
  git_commit* commit = nullptr;
  check(git_commit_lookup(&commit, repository, &id), "read the newest version");
  return CommitPtr(commit);
}

TreePtr tree_of(const git_commit* commit) {
  git_tree* tree = nullptr;
  check(git_commit_tree(&tree, commit), "read the files of version " + id_text(*git_commit_id(commit)));
  return TreePtr(tree);
}

// A null tree is accepted, so a repository without commits needs no special case in the caller.
std::optional<git_oid> blob_at(const git_tree* tree, const std::string& path) {
  if (tree == nullptr) return std::nullopt;
  git_tree_entry* entry = nullptr;
  const int found = git_tree_entry_bypath(&entry, tree, path.c_str());
  if (found == GIT_ENOTFOUND) return std::nullopt;
  check(found, "find " + path);
  const TreeEntryPtr owned(entry);
  if (git_tree_entry_type(entry) != GIT_OBJECT_BLOB) return std::nullopt;
  // The id is copied out before `owned` frees the entry it belongs to.
  return *git_tree_entry_id(entry);
}

std::string blob_bytes(git_repository* repository, const git_oid& id) {
  git_blob* blob = nullptr;
  check(git_blob_lookup(&blob, repository, &id), "read the file " + id_text(id));
  const BlobPtr owned(blob);
  const auto* data = static_cast<const char*>(git_blob_rawcontent(blob));
  // Built from pointer and length, so NUL bytes in the file survive.
  return std::string(data, static_cast<std::size_t>(git_blob_rawsize(blob)));
}

std::string config_path(std::string_view serial) {
  return controller_folder_name(serial) + "/" + std::string(CONFIG_FILE);
}

namespace {

// Drops the characters first and trims spaces after, so " <Ann> " becomes " Ann " and then "Ann";
// text with nothing left becomes "unknown".
std::string signature_text(const std::string& text) {
  std::string kept;
  for (const char c : text) {
    if (c != '<' && c != '>' && c != '\n' && c != '\r') kept += c;
  }
  const auto first = kept.find_first_not_of(' ');
  if (first == std::string::npos) return "unknown";
  return kept.substr(first, kept.find_last_not_of(' ') - first + 1);
}

}  // namespace

SignaturePtr signature(const Author& author, git_time_t seconds) {
  git_signature* made = nullptr;
  check(git_signature_new(&made, signature_text(author.name).c_str(), signature_text(author.email).c_str(),
                          seconds, 0),
        "name the author");
  return SignaturePtr(made);
}

}  // namespace velk::history::git
