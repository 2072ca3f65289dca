#pragma once

#include <string>
#include <string_view>

#include "session/controller_session.h"
#include "session/language.h"

// The words of the workflows' questions, journal lines and comparison titles. Each language has its own
// file (workflow_words_ru.cpp, workflow_words_en.cpp).
namespace velk::session {

std::string question_text(const effect::Ask& ask, Language language);
std::string note_text(const effect::Note& note, Language language);
std::string comparison_title(Comparison kind, Language language);

// The last part of a path, whichever separator the system uses.
std::string file_name_of(std::string_view path);

namespace words {
std::string russian(const effect::Ask& ask);
std::string english(const effect::Ask& ask);
std::string russian(const effect::Note& note);
std::string english(const effect::Note& note);
std::string russian(Comparison kind);
std::string english(Comparison kind);
}  // namespace words

}  // namespace velk::session
