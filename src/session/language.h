#pragma once

namespace velk::session {

// The languages the program speaks. Russian is what it speaks unless the technician chooses English.
enum class Language { russian, english };

}  // namespace velk::session
