#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/text/json.h"
#include "session/failure.h"

// What the program knows and does about the selected controller, in one place: the controller's file as
// the page's document was read from it (what a write is guarded against), where the page's document came
// from, the write, Apply, restore or installation in flight, and what every read is for. Nothing here
// talks to a controller or shows anything: the window feeds it events and carries out the effects it
// gives back, so that every path through a workflow is one of the transitions below, tested as a table.
//
// clang-format off
//
//              read, save to disk, compare, copy from, apply (guarded), restore (preview)
//        ┌────────────────────────────────────────────────────────────────────────────┐
//        │                                                                            ▼
//      idle ◄──── file read: shown / saved / compared / handed to copy / rebased ── reading
//      ▲ ▲ ▲ ◄─── failed ─────────────────────────────────────────────────────────────┤
//      │ │ │                                      apply: changed on the controller,   │
//      │ │ │                                      restore: its preview                ▼
//      │ │ └◄──── no ───────────────────────────────────────────────────────────── asking ◄──┐
//      │ │                                                                    yes │   ▲      │ write, apply,
//      │ └◄──── written (then: restart?) ─────── writing ◄── write, restore ──────┤   │      │ restore, firmware
//      │ ◄───── sent, then the rebase read ───── sending objects ◄── apply ───────┤   │      │ (another source,
//      └◄────── installed / failed ───────────── installing ◄── install ─────────┘   │      │ empty, restore,
//                                                    changed since read ──────────────┘      │ firmware)
//      idle ─────────────────────────────────────────────────────────────────────────────────┘
//
// clang-format on
//
// Every transfer carries a ticket; an answer with another ticket belongs to a transfer that is over and
// changes nothing. A question is always the last effect of a step: the answer comes back as an event.
namespace velk::session {

// A controller's configuration file as its bytes (Windows-1251, as the controller keeps it).
using FileBytes = std::string;
using Ticket = std::uint64_t;
using Clock = std::function<std::chrono::system_clock::time_point()>;

struct DocumentSource {
  enum class Kind { none, file, controller };
  Kind kind = Kind::none;
  std::string path;                              // of a file
  std::string serial;                            // of a controller
  std::chrono::system_clock::time_point time{};  // when it was read from or written to the controller

  bool operator==(const DocumentSource&) const = default;
};

// The controller's file as the page's document was read from (or last written to) it.
struct Baseline {
  std::string serial;
  FileBytes bytes;

  bool operator==(const Baseline&) const = default;
};

// What a read of the controller's file is for.
enum class ReadPurpose {
  show,
  save_to_disk,
  compare,
  copy_source,  // objects to copy into the page's document, which the read leaves as it is
  check_before_apply,
  rebase_after_apply,
  preview_restore
};

// Why a backup is taken before a change.
enum class ChangeKind { write, restore, firmware };

enum class Question {
  write_other_controller,  // the document was read from another controller (`other` names it)
  write_file,              // the document came from a file (`other` is its path)
  write_empty,             // the document holds neither objects nor settings
  overwrite_changed,       // the controller's file changed since the read: write over it?
  apply_over_changed,      // the same before an Apply
  restore,                 // write this backup back?
  install_firmware,        // install this image?
  restart,                 // written: restart the controller?
};

// What the page's Apply sends: removals, changed objects and the counter.
struct Objects {
  Json removed_ids = Json::array();
  Json changes = Json::array();
  Json counter;

  bool operator==(const Objects&) const = default;
};

// Things that happened, for the journal.
enum class Happening {
  read_from,           // the configuration was read from the controller
  written_to,          // written and read back (`detail`: how many bytes)
  restarting,          // the restart was asked for
  firmware_installed,  // the image is installed; the controller restarts
  restored,            // a backup was written back and read back
  backup_taken,        // where the backup before a change went
  no_backup_needed,    // the controller had no configuration to back up
};

enum class Comparison { with_controller, changed_on_controller, restore_preview };

namespace event {
// The controller chosen in the list; empty when none.
struct ControllerChosen {
  std::string serial;
};
struct ControllerConnected {
  std::string serial;
};
struct ControllerLost {
  std::string serial;
};
// The page shows a file's document now.
struct DocumentOpened {
  DocumentSource source;
};
// The page lost its document (it was loaded anew).
struct DocumentClosed {};
struct ReadRequested {};
struct SaveToDiskRequested {};
// The page's document as the bytes it would be written as, the page's commands that follow it, and
// whether it holds neither objects nor settings.
struct WriteRequested {
  FileBytes bytes;
  Json commands = Json::array();
  bool empty = false;
};
struct CompareRequested {
  Json page_document;
};
// The controller's configuration as a source of objects to copy into the page's document.
struct CopySourceRequested {};
struct ApplyRequested {
  Objects objects;
};
// A backup to write back: its bytes and how the question names it.
struct RestoreRequested {
  FileBytes bytes;
  std::string label;
};
// A firmware image chosen: its path, its file name, its size (none when it cannot be read, with why).
struct FirmwareRequested {
  std::string path;
  std::string file_name;
  std::optional<std::uint64_t> size;
  std::string unreadable;
};
struct CancelRequested {};
// The answer to the question asked last.
struct Answered {
  bool yes = false;
};
struct FileRead {
  Ticket ticket = 0;
  FileBytes bytes;
};
struct Written {
  Ticket ticket = 0;
};
struct FirmwareInstalled {
  Ticket ticket = 0;
};
// A guarded write stopped before anything changed: the differences as page JSON entries.
struct ChangedSinceRead {
  Ticket ticket = 0;
  Json entries;
};
struct Failed {
  Ticket ticket = 0;
  Failure failure;
};
struct ObjectsSent {
  Ticket ticket = 0;
};
struct BackupTaken {
  Ticket ticket = 0;
  std::string path;  // empty: the controller had no configuration to keep
};
}  // namespace event

using Event = std::variant<
    event::ControllerChosen, event::ControllerConnected, event::ControllerLost, event::DocumentOpened,
    event::DocumentClosed, event::ReadRequested, event::SaveToDiskRequested, event::WriteRequested,
    event::CompareRequested, event::CopySourceRequested, event::ApplyRequested, event::RestoreRequested,
    event::FirmwareRequested, event::CancelRequested, event::Answered, event::FileRead, event::Written,
    event::FirmwareInstalled, event::ChangedSinceRead, event::Failed, event::ObjectsSent, event::BackupTaken>;

namespace effect {
// Read "0:config.txt".
struct Read {
  Ticket ticket = 0;
};
// Write "0:config.txt" after backing it up; with `unless_changed_from`, only when the controller's file
// is still that one (counters aside).
struct Write {
  Ticket ticket = 0;
  FileBytes bytes;
  std::optional<FileBytes> unless_changed_from;
  ChangeKind kind = ChangeKind::write;
};
struct Install {
  Ticket ticket = 0;
  std::string path;
};
// Every line checked first; none sent when one cannot go.
struct SendObjects {
  Ticket ticket = 0;
  Objects objects;
};
struct SendCommands {
  Json commands;
};
struct Restart {};
struct Cancel {};
struct RequestStates {};
// The page shows this document now, read from the controller.
struct ShowDocument {
  Json document;
  DocumentSource source;
};
// `other` is the document the entries go from (the controller's, the backup's), for the page to take
// from; null where there is none to take from.
struct ShowComparison {
  Json entries;
  Comparison kind = Comparison::with_controller;
  Json other;
};
// The controller's configuration, read to copy objects from.
struct ShowCopySource {
  Json document;
  std::string serial;
};
struct Ask {
  Question question = Question::restart;
  std::string serial;  // the controller it concerns
  std::string other;   // what else the question names: the source, the image, the backup
};
// The page's Apply: whether its objects went.
struct AnswerApply {
  bool sent = false;
};
// A failure for the journal; `shown` also in an "Error" box.
struct Report {
  Failure failure;
  bool shown = true;
};
struct Note {
  Happening what = Happening::read_from;
  std::string serial;
  std::string detail;  // a path, a backup's name
};
// The controller's file as read goes to a file the technician picks.
struct SaveToDisk {
  FileBytes bytes;
  std::string serial;
};
// The page's document was written: it is saved, and the new baseline of its changes.
struct DocumentWritten {};
struct SourceChanged {
  DocumentSource source;
};
// "Не могу прочитать конфигурационный файл. Возможно он устарел." The reason may quote a line with a
// password: it goes only to the box's details.
struct ConfigUnreadable {
  std::string reason;
};
// The confirmation box after an installation.
struct FirmwareConfirmed {};
}  // namespace effect

using Effect =
    std::variant<effect::Read, effect::Write, effect::Install, effect::SendObjects, effect::SendCommands,
                 effect::Restart, effect::Cancel, effect::RequestStates, effect::ShowDocument,
                 effect::ShowComparison, effect::ShowCopySource, effect::Ask, effect::AnswerApply,
                 effect::Report, effect::Note, effect::SaveToDisk, effect::DocumentWritten,
                 effect::SourceChanged, effect::ConfigUnreadable, effect::FirmwareConfirmed>;
using Effects = std::vector<Effect>;

class ControllerSession {
 public:
  enum class State { idle, reading, writing, installing, sending_objects, asking };

  explicit ControllerSession(Clock clock = std::chrono::system_clock::now);

  // One event; the effects to carry out, in order.
  Effects handle(const Event& event);

  State state() const { return state_; }
  // While reading: what for.
  std::optional<ReadPurpose> purpose() const;
  // While asking: which question.
  std::optional<Question> question() const;
  // A transfer or the lines of an Apply are under way: the controller is busy with us.
  bool transferring() const;
  // Idle: a workflow may begin.
  bool idle() const { return state_ == State::idle; }
  Ticket ticket() const { return ticket_; }

  const DocumentSource& source() const { return source_; }
  const std::optional<Baseline>& baseline() const { return baseline_; }
  bool document_loaded() const { return document_loaded_; }
  const std::string& target() const { return target_; }
  bool connected() const { return connected_; }

  // Whether the page's document may go to the chosen controller without asking: it was read from that
  // controller, or the technician said so once. The legacy page jobs ask this; the workflows ask it
  // themselves.
  bool target_confirmed() const;
  void confirm_target();

 private:
  // What the workflow in flight needs.
  struct Pending {
    enum class Op { none, read, save_to_disk, compare, copy_source, write, restore, apply, firmware };
    Op op = Op::none;
    std::string serial;  // the controller it began with
    FileBytes bytes;     // to write
    Json commands = Json::array();
    bool empty = false;
    bool elsewhere_confirmed = false;
    bool empty_confirmed = false;
    Json page_document;
    Objects objects;
    std::string label;             // a backup's name, an image's file name
    std::string path;              // an image's path
    FileBytes controller_now;      // a restore: the controller's file as the preview read it
    std::uint64_t generation = 0;  // of the page's document when it began
  };

  Effects on(const event::ControllerChosen& e);
  Effects on(const event::ControllerConnected& e);
  Effects on(const event::ControllerLost& e);
  Effects on(const event::DocumentOpened& e);
  Effects on(const event::DocumentClosed& e);
  Effects on(const event::ReadRequested& e);
  Effects on(const event::SaveToDiskRequested& e);
  Effects on(const event::WriteRequested& e);
  Effects on(const event::CompareRequested& e);
  Effects on(const event::CopySourceRequested& e);
  Effects on(const event::ApplyRequested& e);
  Effects on(const event::RestoreRequested& e);
  Effects on(const event::FirmwareRequested& e);
  Effects on(const event::CancelRequested& e);
  Effects on(const event::Answered& e);
  Effects on(const event::FileRead& e);
  Effects on(const event::Written& e);
  Effects on(const event::FirmwareInstalled& e);
  Effects on(const event::ChangedSinceRead& e);
  Effects on(const event::Failed& e);
  Effects on(const event::ObjectsSent& e);
  Effects on(const event::BackupTaken& e);

  // For the workflow about to begin on the chosen controller and the page's document as it is.
  Pending pending(Pending::Op op) const;
  // A workflow may begin: idle and connected; otherwise the report why not.
  std::optional<Failure> cannot_begin(Step step) const;
  Effects refused(const Failure& why);
  Effects begin_read(ReadPurpose purpose, Pending pending);
  Effects continue_write();
  Effects continue_apply();
  Effects start_write(std::optional<FileBytes> unless_changed_from, ChangeKind kind);
  Effects send_objects();
  Effects ask(Question question, std::string other = {});
  Effects shown_read(const FileBytes& bytes);
  Effects read_done(const FileBytes& bytes);
  Effects written();
  Effects end(Effects effects);
  bool guarded() const;
  bool needs_target_confirmation() const;
  DocumentSource controller_source(const std::string& serial) const;
  Ticket next_ticket();
  bool current(Ticket ticket) const { return ticket == ticket_ && ticket != 0; }

  Clock clock_;
  State state_ = State::idle;
  ReadPurpose purpose_ = ReadPurpose::show;
  Question question_ = Question::restart;
  Ticket ticket_ = 0;
  Ticket issued_ = 0;
  Pending pending_;

  std::string target_;
  bool connected_ = false;
  std::string confirmed_target_;
  DocumentSource source_;
  std::optional<Baseline> baseline_;
  bool document_loaded_ = false;
  std::uint64_t generation_ = 0;
};

}  // namespace velk::session
