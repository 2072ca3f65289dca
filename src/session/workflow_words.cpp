/*
 * Chooses the language of questions, journal lines and comparison titles; the overloads in words
 * are told apart by argument type.
 */
#include "session/workflow_words.h"

namespace velk::session {

std::string question_text(const effect::Ask& ask, Language language) {
  return language == Language::english ? words::english(ask) : words::russian(ask);
}

std::string note_text(const effect::Note& note, Language language) {
  return language == Language::english ? words::english(note) : words::russian(note);
}

std::string comparison_title(Comparison kind, Language language) {
  return language == Language::english ? words::english(kind) : words::russian(kind);
}

std::string file_name_of(std::string_view path) {
  // For "C:\cfg\a.txt" cut is 6 and the result "a.txt"; a path without separators comes back
  // whole, one ending in a separator gives an empty name.
  const std::size_t cut = path.find_last_of("/\\");
  return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

}  // namespace velk::session
