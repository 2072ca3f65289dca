// The questions, journal lines and titles of the controller workflows in English.
#include "session/controller_session.h"
#include "session/workflow_words.h"

namespace velk::session::words {

// serial is the controller about to be written or restarted. What other holds depends on the
// question: the controller that was read, a file's path, the backup or the firmware.
std::string english(const effect::Ask& ask) {
  const std::string& serial = ask.serial;
  switch (ask.question) {
    case Question::write_other_controller:
      return "The configuration was read from controller " + ask.other + ". Write it to controller " +
             serial + "?";
    case Question::write_file:
      // The file is named without its folders: /data/site.txt is asked about as site.txt.
      return "Write the file " + file_name_of(ask.other) + " to controller " + serial + "?";
    case Question::write_empty:
      // The text promises a backup, as overwrite_changed does, so a workflow that asks this has to
      // keep one.
      return "The configuration holds neither objects nor settings. Write an empty configuration to "
             "controller " +
             serial + "? Everything set up on it will be deleted (a backup is kept).";
    case Question::overwrite_changed:
      return "The configuration on controller " + serial +
             " changed since it was read: someone changed it through the controller's web interface or "
             "wrote another one. Write over it? Those changes will be lost (a backup is kept).";
    case Question::apply_over_changed:
      // Makes no promise of a backup, unlike overwrite_changed, and warns only of losing changes
      // to the same objects.
      return "The configuration on controller " + serial +
             " changed since it was read: someone changed it through the controller's web interface or "
             "wrote another one. Apply the changes over it? Changes to the same objects will be lost.";
    case Question::restore:
      return "Write the backup " + ask.other + " to controller " + serial +
             "? The comparison shows what changes on the controller; its present configuration is kept as "
             "a backup.";
    case Question::install_firmware:
      return "Install the firmware " + ask.other + " on controller " + serial +
             "? The firmware images on the controller are replaced, then it restarts. Do not unplug the "
             "controller until the installation has ended.";
    case Question::restart:
      return "The settings are saved. Restart the controller?";
  }
  // A question outside the list gives an empty string.
  return {};
}

// detail is the byte count after a write and names the firmware or the backup in other notes; the
// lines for reading, restarting and a missing configuration file leave it out.
std::string english(const effect::Note& note) {
  switch (note.what) {
    case Happening::read_from:
      return "Read from controller " + note.serial;
    case Happening::written_to:
      // The line claims a check by reading back, so this note belongs only after that check has
      // succeeded.
      return "Written to controller " + note.serial +
             " and checked by reading it back, bytes: " + note.detail;
    case Happening::restarting:
      return "Restarting controller " + note.serial;
    case Happening::firmware_installed:
      return "Firmware installed on controller " + note.serial + ": " + note.detail;
    case Happening::restored:
      return "Controller " + note.serial + " restored from the backup " + note.detail;
    case Happening::backup_taken:
      return "configuration backup: " + note.detail;
    case Happening::no_backup_needed:
      return "the controller has no configuration file: no backup";
  }
  return {};
}

// The titles tell apart three uses of a comparison; a kind outside the list gets an empty title.
std::string english(Comparison kind) {
  switch (kind) {
    case Comparison::with_controller:
      return "Comparison with the controller";
    case Comparison::changed_on_controller:
      return "Changed on the controller since the read";
    case Comparison::restore_preview:
      return "What the restore changes on the controller";
  }
  return {};
}

}  // namespace velk::session::words
