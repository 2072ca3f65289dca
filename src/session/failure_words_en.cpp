// Every failure in English: the words the journal, the message boxes and velk use.
#include <string>

#include "session/failure_kinds.h"
#include "session/failure_words.h"

namespace velk::session::words {
namespace in_english {

using kinds::code_name;
using kinds::is_objects_step;
using kinds::is_page_step;
using kinds::since_read;

// "to open 0:config.txt": the request as an infinitive, with its file.
std::string request_words(const Failure& f) {
  // Opening for reading and for writing share one wording, as do the two closes, so the report
  // does not tell them apart.
  switch (f.request) {
    case Request::open_read:
    case Request::open_write:
      return "to open " + f.file;
    case Request::read:
      return "to read " + f.file;
    case Request::close_read:
    case Request::close_write:
      return "to close " + f.file;
    case Request::list:
      return "to list its files (" + f.file + ")";
    case Request::remove:
      return "to delete " + f.file;
    case Request::create:
      return "to create " + f.file;
    case Request::write:
      return "to write " + f.file;
    case Request::none:
      break;
  }
  // Request::none and values outside the list end here, so a refusal still reads as a sentence.
  return "a request for " + f.file;
}

// Words for Problem::declined, by what the step would have done: page steps send, a restore
// restores, a firmware step installs. Steps without a case, write_config among them, read "not
// written".
std::string declined(Step step) {
  switch (step) {
    case Step::change_objects:
    case Step::remove_objects:
    case Step::command:
      return "not sent";
    case Step::restore:
      return "not restored";
    case Step::install_firmware:
      return "not installed";
    default:
      return "not written";
  }
}

// The first half of the text: what happened. The switch has no default, so a compiler that warns
// about unhandled enumerators can point here when Problem gains one; such a value would show the
// bare detail.
std::string problem(const Failure& f) {
  switch (f.problem) {
    case Problem::other:
    case Problem::bad_input:
      // The detail is the whole message here and is passed on as it came, in whatever language it
      // was built.
      return f.detail;
    case Problem::busy:
      // A page step is told to send its command again later; the other steps are told to wait or
      // cancel the running transfer.
      return is_page_step(f.step)
                 ? "a file transfer is running; the command was not sent, send it again after it"
                 : "another transfer is running; wait for it to end or cancel it";
    case Problem::not_connected:
      return "no controller is connected";
    case Problem::refused:
      // With request write, file 0:config.txt and code DENIED this gives "the controller refused
      // to write 0:config.txt: DENIED"; without a code the last part is "?".
      return "the controller refused " + request_words(f) + ": " + code_name(f);
    case Problem::wrong_position:
      return "the controller confirmed a write at another place of " + f.file;
    case Problem::refuses_data:
      return "the controller does not take the data";
    case Problem::lost_packet:
      return "a piece of the file read from the controller was lost";
    case Problem::silent:
      return "the controller does not answer; the transfer was stopped";
    case Problem::gone:
      return "the connection to the controller was lost (" + f.detail + ")";
    case Problem::cancelled:
      return "the transfer was cancelled";
    case Problem::read_back_differs:
      return f.file + " as read back differs from what was written from byte " + std::to_string(f.offset);
    case Problem::backup_failed:
      return "the backup could not be kept: " + f.detail;
    case Problem::changed_since_read:
      return "the configuration on the controller changed since it was read";
    case Problem::config_gone_since_read:
      return "the configuration on the controller changed since it was read; the controller has no "
             "configuration file";
    case Problem::config_unreadable_since_read:
      return "the configuration on the controller changed since it was read; its file does not read";
    case Problem::declined:
      return declined(f.step);
    case Problem::no_document:
      return "no configuration is loaded: read it from the controller or open a file";
    case Problem::not_a_configuration:
      // An empty detail would leave the sentence without a subject.
      return f.detail.empty() ? "the file does not read as a configuration"
                              : f.detail + " does not read as a configuration";
    case Problem::not_an_image:
      return f.detail + " is no firmware image: firmware images are .enc files";
    case Problem::commands_not_sent:
      return "the page's commands were not sent";
    case Problem::empty_image:
      return "the image " + f.detail + " is empty";
  }
  return f.detail;
}

// The part about the backup inside the configuration outcomes. A path wins over
// no_config_to_back_up; with neither, the text says that none was taken.
std::string backup(const Failure& f) {
  if (!f.backup.empty()) return "backup: " + f.backup;
  if (f.no_config_to_back_up) return "no backup: the controller had no configuration file";
  return "no backup was taken";
}

// The second half: what is left on the controller and what to do next. An empty result means there
// is nothing to add, and english() then leaves out the separator.
std::string outcome(const Failure& f) {
  switch (f.outcome) {
    case Outcome::unchanged:
      // These problems already say that the configuration changed, so "the configuration on the
      // controller is unchanged" would contradict them; the text speaks of what was sent or
      // written instead.
      if (since_read(f.problem)) return is_objects_step(f.step) ? "nothing was sent" : "nothing was written";
      // Every path of this inner switch returns, default included, so unchanged does not fall
      // through into may_have_changed.
      switch (f.step) {
        case Step::install_firmware:
          return "the firmware on the controller is unchanged";
        case Step::read_config:
        case Step::write_config:
        case Step::restore:
        case Step::compare:
        case Step::change_objects:
        case Step::remove_objects:
          return "the configuration on the controller is unchanged";
        default:
          return "";
      }
    case Outcome::may_have_changed:
      // The firmware text names no configuration backup, so it returns before the text that calls
      // backup().
      if (f.step == Step::install_firmware)
        return "a delete or create went unanswered: the firmware on the controller may be deleted; install "
               "the firmware again";
      return "a delete or create went unanswered: the configuration on the controller may have changed; " +
             backup(f) + "; read the configuration from the controller and check it";
    case Outcome::config_incomplete:
      return "the configuration file on the controller is incomplete; " + backup(f) +
             "; write the configuration again";
    case Outcome::config_unverified:
      return "the configuration file on the controller differs from the one sent; " + backup(f) +
             "; write the configuration again";
    case Outcome::config_not_verified:
      return "the configuration file was written but not checked by reading it back; " + backup(f) +
             "; read the configuration from the controller and compare";
    case Outcome::no_firmware_image:
      return "the controller has no complete firmware image; install the firmware again";
    case Outcome::firmware_not_restarted:
      return "the firmware image is written completely, but the restart was not requested; if the "
             "controller did not restart by itself, restart it";
    case Outcome::objects_sent_unread:
      return "the objects went to the controller, but its file was not read after them: the next write is "
             "not "
             "compared with it";
    case Outcome::objects_partly_sent:
      return "only some of the lines went: the configuration on the controller is changed in part; read it "
             "from the controller and check it";
  }
  return "";
}

}  // namespace in_english

// Joins the two halves. A lost packet while reading the configuration, with outcome unchanged,
// gives "a piece of the file read from the controller was lost; the configuration on the
// controller is unchanged".
std::string english(const Failure& failure) {
  std::string text = in_english::problem(failure);
  const std::string left = in_english::outcome(failure);
  if (!left.empty()) text += "; " + left;
  return text;
}

}  // namespace velk::session::words
