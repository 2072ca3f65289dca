#include "session/controller_session.h"

#include <exception>
#include <utility>

#include "core/diff/diff.h"
#include "core/diff/entry_json.h"
#include "core/diff/lost_update.h"
#include "core/parser/config_document.h"
#include "core/protocol/controller_texts.h"
#include "core/text/cp1251.h"

namespace velk::session {
namespace {

using namespace effect;

std::string decoded(const FileBytes& bytes) {
  return text::cp1251_decode(bytes, text::UndefinedByte::drop);
}

// The document a controller's file holds; none when it does not convert, with why in `reason`.
std::optional<Json> document_of(const FileBytes& bytes, std::string* reason = nullptr) {
  try {
    return parser::config_dict_from_text(decoded(bytes)).document;
  } catch (const std::exception& e) {
    if (reason != nullptr) *reason = e.what();
    return std::nullopt;
  }
}

Failure failure(Step step, Problem problem, std::string detail = {}) {
  Failure f;
  f.step = step;
  f.problem = problem;
  f.detail = std::move(detail);
  return f;
}

Effects join(Effects first, Effects then) {
  for (Effect& effect : then) first.push_back(std::move(effect));
  return first;
}

}  // namespace

ControllerSession::ControllerSession(Clock clock) : clock_(std::move(clock)) {}

Effects ControllerSession::handle(const Event& event) {
  return std::visit([this](const auto& e) { return on(e); }, event);
}

std::optional<ReadPurpose> ControllerSession::purpose() const {
  if (state_ != State::reading) return std::nullopt;
  return purpose_;
}

std::optional<Question> ControllerSession::question() const {
  if (state_ != State::asking) return std::nullopt;
  return question_;
}

bool ControllerSession::transferring() const {
  return state_ == State::reading || state_ == State::writing || state_ == State::installing ||
         state_ == State::sending_objects;
}

bool ControllerSession::target_confirmed() const {
  if (target_.empty() || target_ == confirmed_target_) return true;
  switch (source_.kind) {
    case DocumentSource::Kind::none:
      return true;
    case DocumentSource::Kind::controller:
      return source_.serial == target_;
    case DocumentSource::Kind::file:
      break;
  }
  return false;
}

void ControllerSession::confirm_target() {
  confirmed_target_ = target_;
}

bool ControllerSession::needs_target_confirmation() const {
  return !target_confirmed() && !pending_.elsewhere_confirmed;
}

// A document read from this controller goes back only over the file it was read from.
bool ControllerSession::guarded() const {
  return baseline_ && !target_.empty() && baseline_->serial == target_ &&
         source_.kind == DocumentSource::Kind::controller && source_.serial == target_;
}

DocumentSource ControllerSession::controller_source(const std::string& serial) const {
  DocumentSource source;
  source.kind = DocumentSource::Kind::controller;
  source.serial = serial;
  source.time = clock_();
  return source;
}

Ticket ControllerSession::next_ticket() {
  ticket_ = ++issued_;
  return ticket_;
}

std::optional<Failure> ControllerSession::cannot_begin(Step step) const {
  if (state_ != State::idle) return failure(step, Problem::busy);
  if (!connected_) return failure(step, Problem::not_connected);
  return std::nullopt;
}

// Refused before it began: said in the journal; in a box too unless the window's own controls (which
// are disabled while something runs) could not have asked for it.
Effects ControllerSession::refused(const Failure& why) {
  return {Report{why, why.problem != Problem::busy}};
}

Effects ControllerSession::end(Effects effects) {
  state_ = State::idle;
  pending_ = {};
  ticket_ = 0;
  return effects;
}

Effects ControllerSession::ask(Question question, std::string other) {
  state_ = State::asking;
  question_ = question;
  return {Ask{question, pending_.serial, std::move(other)}};
}

// ----- The controller and the page's document

Effects ControllerSession::on(const event::ControllerChosen& e) {
  target_ = e.serial;
  connected_ = false;
  return {};
}

Effects ControllerSession::on(const event::ControllerConnected& e) {
  if (e.serial == target_) connected_ = true;
  return {};
}

Effects ControllerSession::on(const event::ControllerLost& e) {
  if (e.serial == target_) connected_ = false;
  return {};
}

Effects ControllerSession::on(const event::DocumentOpened& e) {
  source_ = e.source;
  baseline_.reset();
  document_loaded_ = true;
  confirmed_target_.clear();
  ++generation_;
  return {SourceChanged{source_}};
}

Effects ControllerSession::on(const event::DocumentClosed&) {
  source_ = {};
  baseline_.reset();
  document_loaded_ = false;
  confirmed_target_.clear();
  ++generation_;
  return {SourceChanged{source_}};
}

// ----- What the technician asks for

ControllerSession::Pending ControllerSession::pending(Pending::Op op) const {
  Pending p;
  p.op = op;
  p.serial = target_;
  p.generation = generation_;
  return p;
}

Effects ControllerSession::begin_read(ReadPurpose purpose, Pending pending) {
  pending.serial = target_;
  pending.generation = generation_;
  pending_ = std::move(pending);
  purpose_ = purpose;
  state_ = State::reading;
  return {Read{next_ticket()}};
}

Effects ControllerSession::on(const event::ReadRequested&) {
  if (auto why = cannot_begin(Step::read_config)) return refused(*why);
  return begin_read(ReadPurpose::show, pending(Pending::Op::read));
}

Effects ControllerSession::on(const event::SaveToDiskRequested&) {
  if (auto why = cannot_begin(Step::read_config)) return refused(*why);
  return begin_read(ReadPurpose::save_to_disk, pending(Pending::Op::save_to_disk));
}

Effects ControllerSession::on(const event::CompareRequested& e) {
  if (auto why = cannot_begin(Step::compare)) return refused(*why);
  Pending compare = pending(Pending::Op::compare);
  compare.page_document = e.page_document;
  return begin_read(ReadPurpose::compare, std::move(compare));
}

Effects ControllerSession::on(const event::CopySourceRequested&) {
  if (auto why = cannot_begin(Step::read_config)) return refused(*why);
  return begin_read(ReadPurpose::copy_source, pending(Pending::Op::copy_source));
}

Effects ControllerSession::on(const event::WriteRequested& e) {
  if (auto why = cannot_begin(Step::write_config)) return refused(*why);
  // The editor may be empty (nothing read yet, or the page was loaded anew): an empty file would wipe
  // the controller's configuration.
  if (!document_loaded_) return {Report{failure(Step::write_config, Problem::no_document)}};
  pending_ = pending(Pending::Op::write);
  pending_.bytes = e.bytes;
  pending_.commands = e.commands.is_array() ? e.commands : Json::array();
  pending_.empty = e.empty;
  return continue_write();
}

// The questions a write asks, in this order, each once; then the write.
Effects ControllerSession::continue_write() {
  if (!connected_) return end({Report{failure(Step::write_config, Problem::not_connected)}});
  if (needs_target_confirmation()) {
    return source_.kind == DocumentSource::Kind::file ? ask(Question::write_file, source_.path)
                                                      : ask(Question::write_other_controller, source_.serial);
  }
  if (pending_.empty && !pending_.empty_confirmed) return ask(Question::write_empty);
  return start_write(guarded() ? std::optional<FileBytes>(baseline_->bytes) : std::nullopt,
                     ChangeKind::write);
}

Effects ControllerSession::start_write(std::optional<FileBytes> unless_changed_from, ChangeKind kind) {
  state_ = State::writing;
  return {Write{next_ticket(), pending_.bytes, std::move(unless_changed_from), kind}};
}

Effects ControllerSession::on(const event::ApplyRequested& e) {
  if (auto why = cannot_begin(Step::change_objects)) return {Report{*why, false}, AnswerApply{false}};
  pending_ = pending(Pending::Op::apply);
  pending_.objects = e.objects;
  return continue_apply();
}

// An Apply to a document read from this controller reads the controller's file first: the lines go only
// when it is still the file the document was read from.
Effects ControllerSession::continue_apply() {
  if (!connected_)
    return end({Report{failure(Step::change_objects, Problem::not_connected), false}, AnswerApply{false}});
  if (needs_target_confirmation()) {
    return source_.kind == DocumentSource::Kind::file ? ask(Question::write_file, source_.path)
                                                      : ask(Question::write_other_controller, source_.serial);
  }
  if (guarded()) {
    Pending pending = std::move(pending_);
    return begin_read(ReadPurpose::check_before_apply, std::move(pending));
  }
  return send_objects();
}

Effects ControllerSession::send_objects() {
  state_ = State::sending_objects;
  return {SendObjects{next_ticket(), pending_.objects}};
}

Effects ControllerSession::on(const event::RestoreRequested& e) {
  if (auto why = cannot_begin(Step::restore)) return refused(*why);
  // A backup that is no configuration (a broken read kept as one) would leave the controller without
  // one.
  if (!parser::reads_as_configuration(decoded(e.bytes)))
    return {Report{failure(Step::restore, Problem::not_a_configuration, e.label)}};
  Pending restore = pending(Pending::Op::restore);
  restore.bytes = e.bytes;
  restore.label = e.label;
  return begin_read(ReadPurpose::preview_restore, std::move(restore));
}

Effects ControllerSession::on(const event::FirmwareRequested& e) {
  if (auto why = cannot_begin(Step::install_firmware)) return refused(*why);
  // Nothing is deleted on the controller for a file that cannot be its firmware.
  if (!e.size) return {Report{failure(Step::install_firmware, Problem::other, e.unreadable)}};
  if (!protocol::is_firmware_image(e.file_name))
    return {Report{failure(Step::install_firmware, Problem::not_an_image, e.file_name)}};
  if (*e.size == 0) return {Report{failure(Step::install_firmware, Problem::empty_image, e.file_name)}};
  pending_ = pending(Pending::Op::firmware);
  pending_.label = e.file_name;
  pending_.path = e.path;
  return ask(Question::install_firmware, e.file_name);
}

Effects ControllerSession::on(const event::CancelRequested&) {
  if (state_ == State::reading || state_ == State::writing || state_ == State::installing) return {Cancel{}};
  return {};
}

Effects ControllerSession::on(const event::Answered& e) {
  if (state_ != State::asking) return {};
  const bool objects = pending_.op == Pending::Op::apply;
  switch (question_) {
    case Question::write_other_controller:
    case Question::write_file:
      if (!e.yes) return end(objects ? Effects{AnswerApply{false}} : Effects{});
      confirmed_target_ = target_;
      pending_.elsewhere_confirmed = true;
      return objects ? continue_apply() : continue_write();
    case Question::write_empty:
      if (!e.yes) return end({});
      pending_.empty_confirmed = true;
      return continue_write();
    case Question::overwrite_changed: {
      const Step step = pending_.op == Pending::Op::restore ? Step::restore : Step::write_config;
      if (!e.yes) return end({Report{failure(step, Problem::declined), false}});
      if (!connected_) return end({Report{failure(step, Problem::not_connected)}});
      return start_write(std::nullopt,
                         pending_.op == Pending::Op::restore ? ChangeKind::restore : ChangeKind::write);
    }
    case Question::apply_over_changed:
      if (!e.yes)
        return end({Report{failure(Step::change_objects, Problem::declined), false}, AnswerApply{false}});
      if (!connected_)
        return end(
            {Report{failure(Step::change_objects, Problem::not_connected), false}, AnswerApply{false}});
      return send_objects();
    case Question::restore:
      if (!e.yes) return end({});
      if (!connected_) return end({Report{failure(Step::restore, Problem::not_connected)}});
      // Written only over the file the preview showed: a change made meanwhile is asked about again.
      return start_write(pending_.controller_now, ChangeKind::restore);
    case Question::install_firmware:
      if (!e.yes) return end({});
      if (!connected_) return end({Report{failure(Step::install_firmware, Problem::not_connected)}});
      state_ = State::installing;
      return {Install{next_ticket(), pending_.path}};
    case Question::restart:
      if (!e.yes) return end({});
      return end({Restart{}, Note{Happening::restarting, pending_.serial, {}}});
  }
  return {};
}

// ----- What the controller answers

Effects ControllerSession::shown_read(const FileBytes& bytes) {
  // Another document was opened while the file was read: the read does not replace it.
  if (pending_.generation != generation_) return {};
  std::string reason;
  std::optional<Json> document = document_of(bytes, &reason);
  // The page keeps its document, and with it the file it was read from.
  if (!document) return {ConfigUnreadable{reason}};
  baseline_ = Baseline{pending_.serial, bytes};
  source_ = controller_source(pending_.serial);
  document_loaded_ = true;
  confirmed_target_.clear();
  ++generation_;
  return {ShowDocument{std::move(*document), source_}, Note{Happening::read_from, pending_.serial, {}},
          RequestStates{}};
}

Effects ControllerSession::on(const event::FileRead& e) {
  if (state_ != State::reading || !current(e.ticket)) return {};
  switch (purpose_) {
    case ReadPurpose::show:
      return end(shown_read(e.bytes));
    case ReadPurpose::save_to_disk:
      return end(join(shown_read(e.bytes), {SaveToDisk{e.bytes, pending_.serial}}));
    case ReadPurpose::compare: {
      std::string reason;
      const std::optional<Json> controller = document_of(e.bytes, &reason);
      if (!controller) return end({ConfigUnreadable{reason}});
      return end({ShowComparison{diff::entries_to_json(diff::diff(*controller, pending_.page_document)),
                                 Comparison::with_controller, *controller}});
    }
    case ReadPurpose::copy_source: {
      std::string reason;
      std::optional<Json> controller = document_of(e.bytes, &reason);
      if (!controller) return end({ConfigUnreadable{reason}});
      return end({ShowCopySource{std::move(*controller), pending_.serial}});
    }
    case ReadPurpose::check_before_apply: {
      // A file as read that is no configuration gives nothing to compare against, as for a write.
      const std::optional<diff::ControllerChanges> changes =
          diff::changes_since_read(decoded(baseline_ ? baseline_->bytes : FileBytes()), decoded(e.bytes));
      if (changes && changes->changed) {
        return join(
            {ShowComparison{diff::entries_to_json(changes->entries), Comparison::changed_on_controller,
                            document_of(e.bytes).value_or(Json())}},
            ask(Question::apply_over_changed));
      }
      return send_objects();
    }
    case ReadPurpose::rebase_after_apply:
      // The controller rewrote its file with the lines: the next write is compared with it as it is now.
      baseline_ = Baseline{pending_.serial, e.bytes};
      return end({});
    case ReadPurpose::preview_restore: {
      pending_.controller_now = e.bytes;
      Effects effects;
      const std::optional<Json> now = document_of(e.bytes);
      const std::optional<Json> backup = document_of(pending_.bytes);
      if (now && backup)
        effects.push_back(ShowComparison{diff::entries_to_json(diff::diff(*now, *backup)),
                                         Comparison::restore_preview, Json()});
      return join(std::move(effects), ask(Question::restore, pending_.label));
    }
  }
  return {};
}

Effects ControllerSession::written() {
  Effects effects;
  baseline_ = Baseline{pending_.serial, pending_.bytes};
  if (pending_.op == Pending::Op::restore) {
    // The editor holds what the controller now holds: the next write must not undo the restore.
    source_ = controller_source(pending_.serial);
    document_loaded_ = true;
    confirmed_target_.clear();
    ++generation_;
    if (std::optional<Json> document = document_of(pending_.bytes))
      effects.push_back(ShowDocument{std::move(*document), source_});
    effects.push_back(Note{Happening::restored, pending_.serial, pending_.label});
  } else {
    if (pending_.generation == generation_) {
      // What was written is the new baseline of the page's changes.
      source_ = controller_source(pending_.serial);
      confirmed_target_.clear();
      effects.push_back(DocumentWritten{});
      effects.push_back(SourceChanged{source_});
    }
    effects.push_back(Note{Happening::written_to, pending_.serial, std::to_string(pending_.bytes.size())});
  }
  if (!pending_.commands.empty()) effects.push_back(SendCommands{pending_.commands});
  return join(std::move(effects), ask(Question::restart));
}

Effects ControllerSession::on(const event::Written& e) {
  if (state_ != State::writing || !current(e.ticket)) return {};
  ticket_ = 0;
  return written();
}

Effects ControllerSession::on(const event::ChangedSinceRead& e) {
  if (state_ != State::writing || !current(e.ticket)) return {};
  ticket_ = 0;
  return join({ShowComparison{e.entries, Comparison::changed_on_controller, Json()}},
              ask(Question::overwrite_changed));
}

Effects ControllerSession::on(const event::FirmwareInstalled& e) {
  if (state_ != State::installing || !current(e.ticket)) return {};
  return end({Note{Happening::firmware_installed, pending_.serial, pending_.label}, FirmwareConfirmed{}});
}

Effects ControllerSession::on(const event::ObjectsSent& e) {
  if (state_ != State::sending_objects || !current(e.ticket)) return {};
  // The page journals the Apply itself once it hears that the lines went.
  Effects effects{AnswerApply{true}};
  if (!baseline_ || baseline_->serial != pending_.serial) return end(std::move(effects));
  // The controller rewrites its file with the lines: it is read again, to be what the next write is
  // compared with.
  purpose_ = ReadPurpose::rebase_after_apply;
  state_ = State::reading;
  effects.push_back(Read{next_ticket()});
  return effects;
}

Effects ControllerSession::on(const event::Failed& e) {
  if (!current(e.ticket)) return {};
  const Failure& f = e.failure;
  switch (state_) {
    case State::reading:
      if (purpose_ == ReadPurpose::check_before_apply) return end({Report{f}, AnswerApply{false}});
      if (purpose_ == ReadPurpose::rebase_after_apply) {
        // The Apply stands; without the file as it is after it, the next write cannot be compared with
        // anything and goes unguarded, as after a file.
        baseline_.reset();
        Failure unread = f;
        unread.outcome = Outcome::objects_sent_unread;
        return end({Report{unread}});
      }
      return end({Report{f}});
    case State::writing: {
      Effects effects{Report{f}};
      // A write that left the controller untouched keeps the guard: a retry must still find a change
      // made meanwhile. One that changed it left a file nobody read.
      if (controller_may_have_changed(f)) baseline_.reset();
      if (!pending_.commands.empty())
        effects.push_back(Report{failure(Step::write_config, Problem::commands_not_sent), false});
      return end(std::move(effects));
    }
    case State::installing:
      return end({Report{f}});
    case State::sending_objects:
      return end({Report{f}, AnswerApply{false}});
    case State::idle:
    case State::asking:
      break;
  }
  return {};
}

Effects ControllerSession::on(const event::BackupTaken& e) {
  if (!current(e.ticket)) return {};
  return {
      Note{e.path.empty() ? Happening::no_backup_needed : Happening::backup_taken, pending_.serial, e.path}};
}

}  // namespace velk::session
