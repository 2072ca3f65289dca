#pragma once

#include <cstdint>
#include <optional>
#include <string>

// A failure of a controller workflow as data: which step failed, what the controller answered, and what
// that leaves on the controller. The words for it are chosen in failure_words, once per language, so
// that the window, the page and velk say the same thing and nobody has to read meaning out of a text.
namespace velk::session {

// The step of a workflow that failed. Each has the upper-case prefix the journal has always shown.
enum class Step {
  connect,           // opening the chosen controller
  send_text,         // a text to the controller: state request, login, command line
  command,           // a command from the page
  change_objects,    // object lines from the page (Apply)
  remove_objects,    // removal lines from the page
  receive,           // handling an answer of the controller
  read_config,       // reading "0:config.txt"
  write_config,      // writing "0:config.txt" (a save, a write over, a restore)
  install_firmware,  // replacing the firmware image
  restart,           // the restart request
  compare,           // comparing with the controller's configuration
  restore,           // writing a backup back
  ports,             // listing the controllers
};

// What went wrong.
enum class Problem {
  other,                         // only `detail` says it
  busy,                          // another transfer runs; nothing was sent
  not_connected,                 // no controller is connected; nothing was sent
  refused,                       // the controller answered `code` to `request`
  wrong_position,                // the controller confirmed a write of another place
  refuses_data,                  // the controller confirmed empty writes again and again
  lost_packet,                   // a piece of the file never arrived
  silent,                        // the controller stopped answering
  gone,                          // the controller went away, or a request could not be sent (`detail`)
  cancelled,                     // the technician stopped it
  read_back_differs,             // the file read back differs from the one written, from byte `offset`
  backup_failed,                 // the backup could not be kept (`detail`)
  changed_since_read,            // the controller's configuration changed since the document was read from it
  config_gone_since_read,        // ... and the controller now has no configuration file
  config_unreadable_since_read,  // ... and its file no longer reads as a configuration
  declined,                      // the technician chose not to go on
  no_document,                   // nothing is loaded that could be written
  not_a_configuration,           // a text that is no configuration (`detail` may name the line)
  not_an_image,                  // a file that is no firmware image (`detail` names it)
  empty_image,                   // an empty firmware image
  bad_input,                     // data from the page that cannot be sent (`detail`)
  commands_not_sent,             // the page's commands that were to follow a write did not go
};

// The request a refusal answered.
enum class Request {
  none,
  open_read,
  read,
  close_read,
  list,
  remove,
  create,
  open_write,
  write,
  close_write
};

// What a failure leaves on the controller.
enum class Outcome {
  unchanged,               // nothing that changes the controller was sent
  may_have_changed,        // a change was sent and its answer never came
  config_incomplete,       // "0:config.txt" was deleted or is partly written
  config_unverified,       // written and closed, but what was read back differs
  config_not_verified,     // written and closed; the read-back was not made
  no_firmware_image,       // the old images are deleted, the new one is incomplete
  firmware_not_restarted,  // the image is written and closed, the restart could not be asked for
  objects_partly_sent,     // some of the lines went, the rest did not
  objects_sent_unread,     // the objects went, but the file was not read after them
};

struct Failure {
  Step step = Step::receive;
  Problem problem = Problem::other;
  Request request = Request::none;
  std::string file;                   // the controller's file of `request`
  std::optional<std::uint32_t> code;  // the controller's error code
  std::uint64_t offset = 0;           // of read_back_differs
  Outcome outcome = Outcome::unchanged;
  std::string backup;                 // the backup taken before the change; empty when none was taken
  bool no_config_to_back_up = false;  // none was taken because the controller had no configuration
  std::string detail;                 // the technical text behind it (a system error, a line)

  bool operator==(const Failure&) const = default;
};

// Whether the controller may hold something else than before the workflow began.
inline bool controller_may_have_changed(const Failure& failure) {
  return failure.outcome != Outcome::unchanged;
}

}  // namespace velk::session
