// What the window says in English.
#include "app/window_words.h"

namespace velk::app::window_words {

// Maps each case to a fixed text and fills nothing in: a text with %1 is a pattern for the
// caller's arg(), and one that ends in a space is a beginning to which the caller appends. There
// is no default case, so a compiler that warns about switches can name a Say value that has no
// text here.
QString english(Say what) {
  switch (what) {
    case Say::config_unreadable:
      return QStringLiteral("Cannot read the configuration file. It may be out of date.");
    case Say::settings_saved:
      return QStringLiteral("Settings saved");
    case Say::saved_to_file:
      return QStringLiteral("Saved to file %1");
    case Say::file_opened:
      return QStringLiteral("File opened: %1");
    case Say::controller_file_saved:
      return QStringLiteral("Controller configuration saved to file %1");
    // Ends in a space because the path is appended; saved_to_file has a %1 for it instead.
    // Changing one form into the other means changing the call site too.
    case Say::settings_saved_to_file:
      return QStringLiteral("Settings saved to file ");
    // The order of the markers is part of the contract: %1 is the path and %2 the reason, wherever
    // a translation places them.
    case Say::cannot_read_file:
      return QStringLiteral("Cannot read the file %1: %2");
    case Say::cannot_write_file:
      return QStringLiteral("Cannot write the file %1: %2");
    case Say::not_in_windows_1251:
      return QStringLiteral("The settings hold a character that Windows-1251 lacks: %1");
    case Say::cannot_convert:
      return QStringLiteral("Cannot turn the settings into text: %1");
    // The answers to this question are the three choices that follow, so its wording and theirs
    // must fit: "Save" means to a file, not to the controller.
    case Say::unsaved_question:
      return QStringLiteral("The configuration has unsaved changes. Save them to a file?");
    case Say::save_choice:
      return QStringLiteral("Save");
    case Say::discard_choice:
      return QStringLiteral("Don't save");
    case Say::cancel_choice:
      return QStringLiteral("Cancel");
    case Say::overwrite_choice:
      return QStringLiteral("Write over");
    // The pieces are joined into one text by the compiler, so each ends in a space where a word
    // follows in the next.
    case Say::close_during_write:
      return QStringLiteral(
          "A write to the controller is running. If the program closes now, the file on the "
          "controller stays incomplete. Close anyway?");
    case Say::firmware_installed:
      return QStringLiteral("The firmware is installed. The controller restarts.");
    // The closing space separates the words from the path that follows.
    case Say::comparison_with_file:
      return QStringLiteral("Comparison with the file ");
    case Say::no_controller:
      return QStringLiteral("No controller is connected");
    case Say::no_serial_number:
      return QStringLiteral(
          "The controller has no serial number: its backups cannot be told from other "
          "controllers'");
    case Say::no_backups:
      return QStringLiteral("Controller %1 has no backups");
    case Say::restore_title:
      return QStringLiteral("Restore from a backup");
    // The text promises an order, newest first, and a look at the changes before writing. If the
    // restore workflow changes in either, these words must change with it.
    case Say::restore_label:
      return QStringLiteral(
          "Backups of controller %1, newest first. What changes is shown before anything is "
          "written.");
    // With the number after the noun, one text fits every count: "objects: 1" and "objects: 25".
    case Say::backup_objects:
      return QStringLiteral("objects: %1");
    case Say::not_a_configuration:
      return QStringLiteral("NOT A CONFIGURATION");
    case Say::bytes:
      return QStringLiteral("bytes");
    // The reasons are lower-case fragments, not sentences, and say what a backup was taken ahead
    // of.
    case Say::reason_write:
      return QStringLiteral("before a write");
    case Say::reason_firmware:
      return QStringLiteral("before a firmware installation");
    case Say::reason_restore:
      return QStringLiteral("before a restore");
    case Say::reason_unknown:
      return QStringLiteral("reason unknown");
    // A fragment that the path follows, hence the small letter and the closing space; unlike
    // cannot_read_file, it has no place for a reason.
    case Say::cannot_read:
      return QStringLiteral("cannot read ");
    // The port entry follows directly after the space.
    case Say::login_controller:
      return QStringLiteral("Controller: ");
    case Say::login_denied:
      return QStringLiteral("Wrong password");
    case Say::menu_cut:
      return QStringLiteral("Cut");
    case Say::menu_copy:
      return QStringLiteral("Copy");
    case Say::menu_paste:
      return QStringLiteral("Paste");
    case Say::menu_select_all:
      return QStringLiteral("Select all");
    // Only a heading for the trend store's own message, which is appended as it stands.
    case Say::trends_notice:
      return QStringLiteral("Trends: ");
    // %1 takes all the missing ids at once, so the noun stays plural even for a single one.
    case Say::copy_missing_objects:
      return QStringLiteral("The source has no objects numbered %1");
    case Say::copy_failed:
      return QStringLiteral("The objects could not be copied: %1");
    // The error carries the name but not which rule it broke, so the reasons stand together in one
    // sentence. The quotation marks keep an empty name visible, as “”.
    case Say::template_bad_name:
      return QStringLiteral("“%1” cannot name a template: it is empty, too long or begins with a dot");
    case Say::template_exists:
      return QStringLiteral("A template named “%1” exists already");
    case Say::template_missing:
      return QStringLiteral("There is no template named “%1”");
    // A template name may itself contain "%2". With the name "Zone %2", a chain of
    // arg(name).arg(path) would put the path into the name as well; a single arg(name, path) fills
    // both markers at once and leaves the name alone.
    case Say::template_saved:
      return QStringLiteral("Template “%1” saved: %2");
    case Say::template_unchanged:
      return QStringLiteral("The template was not changed: %1");
    case Say::nothing_to_report:
      return QStringLiteral(
          "There is no configuration to report on: read one from a controller or open a file");
    // Written as QFileDialog expects its filters: ";;" separates them and the parentheses hold the
    // patterns. The descriptions can be reworded, but these marks must stay.
    case Say::report_filters:
      return QStringLiteral("PDF document (*.pdf);;HTML page (*.html)");
    case Say::report_saved:
      return QStringLiteral("Customer report saved: %1");
    case Say::report_not_printed:
      return QStringLiteral("The report could not be printed to PDF: %1");
    case Say::bundle_title:
      return QStringLiteral("Support bundle");
    case Say::bundle_text:
      return QStringLiteral(
          "The bundle will hold what is listed below. Passwords and users' codes are best hidden: support "
          "does not need them.");
    // Splitting at "|" gives three headers, "File", "Size" and "What it is", so a header must not
    // contain that character and their number must match the listing's columns.
    case Say::bundle_headers:
      return QStringLiteral("File|Size|What it is");
    case Say::bundle_hide_secrets:
      return QStringLiteral("Hide passwords and users' codes");
    case Say::bundle_save:
      return QStringLiteral("Save…");
    case Say::bundle_filters:
      return QStringLiteral("ZIP archive (*.zip)");
    case Say::bundle_saved:
      return QStringLiteral("Support bundle saved: %1");
    case Say::bundle_failed:
      return QStringLiteral("The support bundle could not be made: %1");
    // This and the bundle descriptions after it are lower-case phrases that say what a part holds.
    case Say::bundle_manifest:
      return QStringLiteral("what is inside: program, Qt and system versions, the controller");
    case Say::bundle_configuration:
      return QStringLiteral("configuration");
    // Kept apart from the plain configuration so that the listing itself tells whether the secrets
    // were taken out.
    case Say::bundle_configuration_redacted:
      return QStringLiteral("configuration, passwords and codes hidden");
    case Say::bundle_comparison:
      return QStringLiteral("comparison with the version last written");
    case Say::bundle_states:
      return QStringLiteral("the objects' latest states");
    // The 30 days are fixed in the text, not filled in: a change to the period that is collected
    // has to be repeated here.
    case Say::bundle_journal:
      return QStringLiteral("the journal and the controller's events of 30 days");
    case Say::bundle_log:
      return QStringLiteral("the program's log");
    case Say::history_unavailable:
      return QStringLiteral("The history cannot be used: %1");
    case Say::history_no_controller:
      return QStringLiteral("No controller: the history is kept by controller serial number");
    // The arrow gives the comparison a direction: with 3 and 5 it reads "Version 3 → version 5",
    // and swapped arguments would turn the meaning round.
    case Say::versions_compared:
      return QStringLiteral("Version %1 → version %2");
    case Say::version_with_document:
      return QStringLiteral("Version %1 → the open document");
    case Say::version_opened:
      return QStringLiteral("Version %1 opened from the history");
    // Both %2 and %3 are controllers, so an exchange would still read well and yet be wrong: %2
    // owns the version, %3 is the one connected.
    case Say::version_of_other_controller:
      return QStringLiteral("Version %1 is controller %2's, and %3 is connected");
    case Say::technician_title:
      return QStringLiteral("Technician's name");
    case Say::technician_label:
      return QStringLiteral("The name that signs the history's versions and the customer reports:");
    case Say::technician_saved:
      return QStringLiteral("Technician's name: %1");
    case Say::history_sync_failed:
      return QStringLiteral("The history could not be synced: %1");
    // These name the action itself, where the reason texts name what a backup came before: "write"
    // here, "before a write" there.
    case Say::history_read:
      return QStringLiteral("read");
    case Say::history_backup:
      return QStringLiteral("backup");
    case Say::history_write:
      return QStringLiteral("write");
    case Say::history_restore:
      return QStringLiteral("restore");
    case Say::history_firmware:
      return QStringLiteral("firmware");
  }
  // Reached only by a value that matches no case, such as a number cast to Say; the caller then
  // gets an empty text.
  return {};
}

}  // namespace velk::app::window_words
