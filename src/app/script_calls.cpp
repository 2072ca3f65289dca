/*
 * Builds JavaScript calls as text. Data enters them only as JSON literals, so a quote or a line
 * break in a value cannot end the argument early. A function the page may lack is called through a
 * fallback inside the script itself, so the window need not know what the page supports.
 */
#include "app/script_calls.h"

#include "core/text/json_writer.h"

namespace velk::app {
namespace {

// The argument is pasted in as it is, so it must already be a JavaScript expression: "f" and "[1]"
// give f([1]).
QString call(std::string_view function, const std::string& argument) {
  std::string script(function);
  script += '(';
  script += argument;
  script += ')';
  return QString::fromStdString(script);
}

}  // namespace

QString load_config_script(const Json& document) {
  return call("window.load_config", text::to_page_json(document));
}

QString load_state_script(const Json& state_map) {
  return call("window.load_state", text::to_page_json(state_map));
}

QString log_message_script(std::string_view text) {
  return call("window.logMessage", text::page_string_literal(text));
}

QString set_connection_script(const Json& connection) {
  // A missing property of window reads as undefined, so `||` then picks the built-in Object, which
  // takes any argument and changes nothing. The parentheses make the call apply to whichever was
  // chosen.
  return call("(window.set_connection || Object)", text::to_page_json(connection));
}

QString set_source_script(const Json& source) {
  return call("(window.set_source || Object)", text::to_page_json(source));
}

QString log_event_script(std::string_view russian, std::string_view english) {
  return call("(window.log_event || Object)",
              "[" + text::page_string_literal(russian) + ", " + text::page_string_literal(english) + "]");
}

QString document_written_script() {
  // A page without document_written still marks its document as saved.
  return QStringLiteral("(window.document_written || window.mark_saved || Object)()");
}

QString log_failure_script(std::string_view russian, std::string_view english) {
  // A page without log_failure still gets the failure, in Russian, through logMessage.
  return call("(window.log_failure || function (t) { window.logMessage(t[0]); })",
              "[" + text::page_string_literal(russian) + ", " + text::page_string_literal(english) + "]");
}

QString set_language_script(const char* language) {
  return call("(window.set_language || Object)", text::page_string_literal(language));
}

QString mark_saved_script() {
  return QStringLiteral("(window.mark_saved || Object)()");
}

QString has_unsaved_changes_script() {
  // `!!` and String turn the outcome into text; a page without the function gives "false".
  return QStringLiteral("String(!!(window.has_unsaved_changes && window.has_unsaved_changes()))");
}

QString save_config_script() {
  return QStringLiteral(
      "(function () { var result = window.save_config(); return JSON.stringify(result); })()");
}

}  // namespace velk::app
