#pragma once

#include <QString>

#include "session/language.h"

// Everything the window itself says, in the language the technician chose: message boxes, questions,
// journal lines, the restore list, the editor's menu. Each language has its own file
// (window_words_ru.cpp, window_words_en.cpp); "%1", "%2" stand for what the call site fills in. The
// workflows' failures, questions and journal lines are the session's (session/*_words_*.cpp).
namespace velk::app {

using session::Language;

enum class Say {
  config_unreadable,       // the program's long-standing words for a configuration text that does not convert
  settings_saved,          // a file written
  saved_to_file,           // journal: %1 the path
  file_opened,             // journal: %1 the path
  controller_file_saved,   // journal: %1 the path
  settings_saved_to_file,  // box: followed by the path
  cannot_read_file,        // %1 path, %2 why
  cannot_write_file,       // %1 path, %2 why
  not_in_windows_1251,     // %1 the character
  cannot_convert,          // %1 why
  unsaved_question,        // before the page's document is replaced or left
  save_choice,             // the three buttons of that question: "save"
  discard_choice,          // "don't save"
  cancel_choice,           // "cancel"
  overwrite_choice,        // "write over"
  close_during_write,      // closing while a write runs
  firmware_installed,      // the program's long-standing box after an installation
  comparison_with_file,    // followed by the path
  no_controller,
  no_serial_number,
  no_backups,  // %1 serial
  restore_title,
  restore_label,   // %1 serial
  backup_objects,  // %1 count
  not_a_configuration,
  bytes,
  reason_write,
  reason_firmware,
  reason_restore,
  reason_unknown,
  cannot_read,       // followed by the path
  login_controller,  // the login dialog's first line: followed by the port entry
  login_denied,
  menu_cut,
  menu_copy,
  menu_paste,
  menu_select_all,
  trends_notice,         // followed by the trend store's own words
  copy_missing_objects,  // %1 the ids
  copy_failed,           // %1 why
  template_bad_name,     // %1 the name
  template_exists,       // %1 the name
  template_missing,      // %1 the name
  template_saved,        // journal: %1 the name, %2 the path
  template_unchanged,    // %1 what failed
  nothing_to_report,     // the report asked for without a document
  report_filters,        // the report's save dialog
  report_saved,          // journal: %1 the path
  report_not_printed,    // %1 the path
  bundle_title,
  bundle_text,
  bundle_headers,  // the columns, separated by |
  bundle_hide_secrets,
  bundle_save,  // the listing's button
  bundle_filters,
  bundle_saved,     // journal: %1 the path
  bundle_failed,    // %1 why
  bundle_manifest,  // what a part of the bundle is
  bundle_configuration,
  bundle_configuration_redacted,
  bundle_comparison,
  bundle_states,
  bundle_journal,
  bundle_log,
  history_unavailable,  // %1 why (English, from the history)
  history_no_controller,
  versions_compared,            // %1 and %2 the versions
  version_with_document,        // %1 the version
  version_opened,               // journal: %1 the version
  version_of_other_controller,  // %1 version, %2 its controller, %3 the one connected
  technician_title,
  technician_label,
  technician_saved,     // journal: %1 the name
  history_sync_failed,  // %1 why
  history_read,         // the actions of versions, as the restore list shows them
  history_backup,
  history_write,
  history_restore,
  history_firmware,
};

QString say(Say what, Language language);

namespace window_words {
QString russian(Say what);
QString english(Say what);
}  // namespace window_words

}  // namespace velk::app
