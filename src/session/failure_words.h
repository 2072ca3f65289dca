#pragma once

#include <string>
#include <string_view>

#include "session/failure.h"
#include "session/language.h"

// The words for a failure: the step's prefix, what happened, and what it leaves on the controller with
// its backup. Each language has its own file; nothing else words a failure.
namespace velk::session {

// The upper-case prefix of the step, as the journal and velk have always shown it ("SAVE TO DEVICE: ").
std::string_view step_prefix(Step step);

// The whole report: "SAVE TO DEVICE: контроллер отказал при записи 0:config.txt: DENIED; файл
// конфигурации в контроллере неполный; резервная копия: PATH; запишите конфигурацию снова".
std::string failure_text(const Failure& failure, Language language);

// The same without the prefix, for a message box that names the step in its own words.
std::string failure_words(const Failure& failure, Language language);

namespace words {
std::string russian(const Failure& failure);
std::string english(const Failure& failure);
}  // namespace words

}  // namespace velk::session
