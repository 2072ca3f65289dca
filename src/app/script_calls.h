#pragma once

#include <QString>
#include <string_view>

#include "core/text/json.h"

// The script texts the window runs in the editor page. Every one is ASCII: JSON in the page style.
namespace velk::app {

QString load_config_script(const Json& document);
QString load_state_script(const Json& state_map);
QString log_message_script(std::string_view text);

// Calls of the page's optional functions: a page without them ignores the call.
QString set_connection_script(const Json& connection);
QString set_source_script(const Json& source);
QString mark_saved_script();
// The language the page speaks: "ru" or "en".
QString set_language_script(const char* language);
// The page's document was written to the controller and read back: it is saved, and what its changes
// are counted from.
QString document_written_script();
// A failure for the page's journal, in Russian and in English; the page shows the one it speaks.
QString log_failure_script(std::string_view russian, std::string_view english);
// A line for the page's journal about something the window did, in Russian and in English.
QString log_event_script(std::string_view russian, std::string_view english);
// Gives "true" or "false": whether the page holds edits that were neither saved nor written.
QString has_unsaved_changes_script();

// Runs the page's save_config and gives its result as JSON text. Member order survives this way (a
// QVariantMap would sort the keys), and so does the page's null; a result that JSON cannot hold
// (undefined, a function) comes back as no text.
QString save_config_script();

}  // namespace velk::app
