#pragma once

#include <cstdint>
#include <string>

#include "core/protocol/file_codes.h"
#include "session/failure.h"

// What the words of every language ask of a failure before they word it.
namespace velk::session::kinds {

// The page's own jobs: a command, object lines, removals.
inline bool is_page_step(Step step) {
  return step == Step::command || step == Step::change_objects || step == Step::remove_objects;
}

inline bool is_objects_step(Step step) {
  return step == Step::change_objects || step == Step::remove_objects;
}

// The guarded write found the controller's configuration changed since the read.
inline bool since_read(Problem problem) {
  return problem == Problem::changed_since_read || problem == Problem::config_gone_since_read ||
         problem == Problem::config_unreadable_since_read;
}

// The controller's code by its name ("DENIED"), which reads the same in every language.
inline std::string code_name(const Failure& f) {
  return f.code ? std::string(protocol::FileError::toString(*f.code)) : std::string("?");
}

}  // namespace velk::session::kinds
