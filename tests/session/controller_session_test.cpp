// The controller session as a table: every state a workflow can be in, every event that can reach it,
// and what it must do then.
#include <functional>
#include <map>

#include "core/parser/config_document.h"
#include "session/session_rig.h"

namespace velk::session::test {
namespace {

using State = ControllerSession::State;
using Kinds = std::vector<std::string>;

// These files carry different names, so a test can tell by the bytes alone which of them was kept,
// written or compared.
const FileBytes NEW_DOCUMENT = controller_file("Новое");
const FileBytes CHANGED_ON_CONTROLLER = controller_file("Подвал");
const FileBytes BACKUP = controller_file("Из копии");

// One changed zone and a counter. The Apply test compares the whole struct with what SendObjects
// carries, so both must come through unaltered.
Objects one_object() {
  Objects objects;
  objects.changes = Json::array({Json{{"type", "zones"}, {"value", Json{{"id", 2}}}}});
  objects.counter = 4097;
  return objects;
}

// The defaults make a request that leads to a question: a name ending in .enc and a size above
// zero. The empty last member is where an error text goes when the file could not be read.
event::FirmwareRequested firmware(const std::string& name = "fw_2.enc", std::uint64_t size = 4096) {
  return {"/images/" + name, name, size, {}};
}

// The states a workflow can be in, each reached the way a technician gets there.
struct Start {
  // rows() refers to a start by this text, so the two must match letter for letter.
  const char* name;
  State state;
  // Expects a fresh rig and feeds it events until the state is reached.
  std::function<void(SessionRig&)> reach;
};

// The read leaves a baseline, the file as the controller held it, so the write goes out guarded by
// it and without a question.
void writing_guarded(SessionRig& s) {
  s.read_document();
  s(event::WriteRequested{NEW_DOCUMENT});
}
// An Apply of a document read from the controller first reads the file again, to see whether it is
// still the same; the session is left waiting for that answer.
void reading_before_apply(SessionRig& s) {
  s.read_document();
  s(event::ApplyRequested{one_object()});
}
// A restore reads before it asks, because its question comes together with a comparison of the
// controller's file and the backup.
void previewing_restore(SessionRig& s) {
  s.read_document();
  s(event::RestoreRequested{BACKUP, "2026-12-15 10:00"});
}
// The answer must carry the ticket in flight; with another one it would be ignored and the session
// would stay in reading.
void asking_restore(SessionRig& s) {
  previewing_restore(s);
  s(event::FileRead{s.ticket(), controller_file()});
}
// Needs neither a document nor a read: the question comes at once, even in a new session.
void asking_firmware(SessionRig& s) {
  s(firmware());
}

// Built on the first call and shared by the tests. That is harmless because the entries hold
// functions and no session. The names must be unique, since named() returns the first match.
const std::vector<Start>& starts() {
  static const std::vector<Start> all = {
      {"idle, nothing loaded", State::idle, [](SessionRig&) {}},
      {"idle, read from the controller", State::idle, [](SessionRig& s) { s.read_document(); }},
      {"idle, a file's document", State::idle, [](SessionRig& s) { s.open_file(); }},
      {"reading to show", State::reading, [](SessionRig& s) { s(event::ReadRequested{}); }},
      {"reading to compare", State::reading,
       [](SessionRig& s) {
         s.read_document();
         s(event::CompareRequested{Json::object()});
       }},
      {"reading to copy from", State::reading,
       [](SessionRig& s) {
         s.read_document();
         s(event::CopySourceRequested{});
       }},
      {"reading before an Apply", State::reading, reading_before_apply},
      {"reading after an Apply", State::reading,
       [](SessionRig& s) {
         // The file matches the one read_document loaded, so the objects go out without a
         // question. ObjectsSent then starts one more read, to learn what the controller holds
         // after them, and that read is the state wanted here.
         reading_before_apply(s);
         s(event::FileRead{s.ticket(), controller_file()});
         s(event::ObjectsSent{s.ticket()});
       }},
      {"reading to save to disk", State::reading, [](SessionRig& s) { s(event::SaveToDiskRequested{}); }},
      {"reading a restore's preview", State::reading, previewing_restore},
      {"writing, guarded", State::writing, writing_guarded},
      {"writing a restore", State::writing,
       [](SessionRig& s) {
         // The yes turns the restore's question into its write.
         asking_restore(s);
         s(event::Answered{true});
       }},
      {"asking: write over changes", State::asking,
       [](SessionRig& s) {
         // The guard has found another file on the controller than the one that was read, so the
         // session asks whether to write over it.
         writing_guarded(s);
         s(event::ChangedSinceRead{s.ticket(), Json::array()});
       }},
      {"asking: apply over changes", State::asking,
       [](SessionRig& s) {
         // This file differs from the one read_document loaded, so the check before the Apply ends
         // in a question and not in sending.
         reading_before_apply(s);
         s(event::FileRead{s.ticket(), CHANGED_ON_CONTROLLER});
       }},
      {"asking: write an empty document", State::asking,
       [](SessionRig& s) {
         s.read_document();
         // The last member marks the document as empty. That alone brings the question; with
         // content, the same write would go straight out.
         s(event::WriteRequested{text::cp1251_encode("\r\n"), Json::array(), true});
       }},
      {"asking: write a file's document", State::asking,
       [](SessionRig& s) {
         // A document opened from a file has no baseline to guard its write, so the technician is
         // asked instead.
         s.open_file();
         s(event::WriteRequested{NEW_DOCUMENT});
       }},
      {"asking: restore", State::asking, asking_restore},
      {"asking: install firmware", State::asking, asking_firmware},
      {"asking: restart", State::asking,
       [](SessionRig& s) {
         // A write that succeeded ends in a question as well, whether to restart, so the session
         // is not idle after Written.
         writing_guarded(s);
         s(event::Written{s.ticket()});
       }},
      {"installing", State::installing,
       [](SessionRig& s) {
         asking_firmware(s);
         s(event::Answered{true});
       }},
      {"sending objects", State::sending_objects,
       [](SessionRig& s) {
         // For a file's document the Apply asks at once, without reading first, and the yes leads
         // directly to sending.
         s.open_file();
         s(event::ApplyRequested{one_object()});
         s(event::Answered{true});
       }},
  };
  return all;
}

// Events, made for the session as it is: "current" answers carry the ticket of the transfer in flight.
struct Stimulus {
  // Besides rows(), WhatHoldsAfterEveryEventInEveryState picks stimuli by this text: those
  // beginning with "late" and the eight requests. Renaming one would drop it from those checks
  // without a failure there.
  const char* name;
  // Takes the rig because an answer needs the ticket of that moment, so it is to be called after
  // the start has been reached.
  std::function<Event(SessionRig&)> make;
};

const std::vector<Stimulus>& stimuli() {
  static const std::vector<Stimulus> all = {
      {"read", [](SessionRig&) { return event::ReadRequested{}; }},
      {"write", [](SessionRig&) { return event::WriteRequested{NEW_DOCUMENT}; }},
      {"apply", [](SessionRig&) { return event::ApplyRequested{one_object()}; }},
      {"compare", [](SessionRig&) { return event::CompareRequested{Json::object()}; }},
      {"copy from", [](SessionRig&) { return event::CopySourceRequested{}; }},
      {"save to disk", [](SessionRig&) { return event::SaveToDiskRequested{}; }},
      {"restore",
       [](SessionRig&) {
         return event::RestoreRequested{BACKUP, "copy"};
       }},
      {"firmware", [](SessionRig&) { return firmware(); }},
      {"cancel", [](SessionRig&) { return event::CancelRequested{}; }},
      {"yes", [](SessionRig&) { return event::Answered{true}; }},
      {"no", [](SessionRig&) { return event::Answered{false}; }},
      {"file read",
       [](SessionRig& s) {
         // In idle the ticket is 0, so there the same stimulus is a stray answer that must be
         // ignored.
         return event::FileRead{s.ticket(), controller_file()};
       }},
      {"file read, changed",
       [](SessionRig& s) {
         return event::FileRead{s.ticket(), CHANGED_ON_CONTROLLER};
       }},
      {"file read, unreadable",
       [](SessionRig& s) {
         // The transfer itself succeeds and its ticket is right, but the text does not convert to
         // a document.
         return event::FileRead{s.ticket(), text::cp1251_encode("#Z2=oops\r\n")};
       }},
      {"late file read",
       [](SessionRig& s) {
         // ticket() + 100 cannot equal the ticket in flight, so the answer belongs to no current
         // transfer.
         return event::FileRead{s.ticket() + 100, controller_file()};
       }},
      {"written", [](SessionRig& s) { return event::Written{s.ticket()}; }},
      {"late written", [](SessionRig& s) { return event::Written{s.ticket() + 100}; }},
      {"changed since read",
       [](SessionRig& s) {
         return event::ChangedSinceRead{s.ticket(), Json::array()};
       }},
      {"refused, unchanged",
       [](SessionRig& s) {
         // This failure and the next give the same state and effects in the writing rows. What
         // sets them apart is whether the baseline survives, which
         // AFailedWriteKeepsTheGuardOnlyWhereTheControllerIsUntouched checks.
         return event::Failed{s.ticket(), failed_with(Outcome::unchanged)};
       }},
      {"failed, changed",
       [](SessionRig& s) {
         return event::Failed{s.ticket(), failed_with(Outcome::config_incomplete)};
       }},
      {"late failure",
       [](SessionRig& s) {
         return event::Failed{s.ticket() + 100, failed_with(Outcome::unchanged)};
       }},
      {"installed", [](SessionRig& s) { return event::FirmwareInstalled{s.ticket()}; }},
      {"objects sent", [](SessionRig& s) { return event::ObjectsSent{s.ticket()}; }},
      {"unplugged", [](SessionRig&) { return event::ControllerLost{SERIAL}; }},
  };
  return all;
}

// One expected step: the start and the stimulus by name, then the state and the effects that must
// follow. Only selected pairs have a row; the rules for all pairs are checked separately.
struct Row {
  const char* start;
  const char* stimulus;
  State next;
  // The order counts, and an empty list demands that nothing happens at all. AnswerApply carries
  // its result in brackets, so a row can tell an Apply that was sent from one that was not.
  Kinds effects;
};

// Some rules that the rows share. A request made while another workflow runs leaves a Journal
// entry and nothing more, but an Apply is also answered as not sent. Cancelling a read, a write or
// an installation only passes Cancel on: the state stays until the transfer's own answer ends it.
// While objects are being sent, cancel does nothing. Unplugging in the middle of a read or a write
// does not change the state either.
const std::vector<Row>& rows() {
  // Two pairs of rows are easily confused. A write from the editor ends in DocumentWritten,
  // whereas a restore ends in ShowDocument, since the page does not have the restored document
  // yet. A file read for saving to disk is saved even when it does not convert: ConfigUnreadable
  // comes first and SaveToDisk still follows.
  static const std::vector<Row> all = {
      // Idle: a workflow begins.
      {"idle, nothing loaded", "read", State::reading, {"Read"}},
      {"idle, nothing loaded", "write", State::idle, {"Report"}},
      {"idle, nothing loaded", "restore", State::reading, {"Read"}},
      {"idle, nothing loaded", "firmware", State::asking, {"Ask"}},
      {"idle, nothing loaded", "cancel", State::idle, {}},
      {"idle, nothing loaded", "yes", State::idle, {}},
      {"idle, nothing loaded", "file read", State::idle, {}},
      {"idle, read from the controller", "write", State::writing, {"Write"}},
      {"idle, read from the controller", "apply", State::reading, {"Read"}},
      {"idle, read from the controller", "compare", State::reading, {"Read"}},
      {"idle, read from the controller", "copy from", State::reading, {"Read"}},
      {"idle, nothing loaded", "copy from", State::reading, {"Read"}},
      {"idle, read from the controller", "save to disk", State::reading, {"Read"}},
      {"idle, read from the controller", "late file read", State::idle, {}},
      {"idle, read from the controller", "late written", State::idle, {}},
      {"idle, a file's document", "write", State::asking, {"Ask"}},
      {"idle, a file's document", "apply", State::asking, {"Ask"}},
      // Reading: the answer goes where the read was for, and nowhere else.
      {"reading to show", "file read", State::idle, {"ShowDocument", "Note", "RequestStates"}},
      {"reading to show", "file read, unreadable", State::idle, {"ConfigUnreadable"}},
      {"reading to show", "late file read", State::reading, {}},
      {"reading to show", "refused, unchanged", State::idle, {"Report"}},
      {"reading to show", "late failure", State::reading, {}},
      {"reading to show", "read", State::reading, {"Journal"}},
      {"reading to show", "write", State::reading, {"Journal"}},
      {"reading to show", "apply", State::reading, {"Journal", "AnswerApply(not sent)"}},
      {"reading to show", "cancel", State::reading, {"Cancel"}},
      {"reading to show", "written", State::reading, {}},
      {"reading to show", "unplugged", State::reading, {}},
      {"reading to compare", "file read", State::idle, {"ShowComparison"}},
      // The controller's file to copy from goes to the page as a source; the page's document stays.
      {"reading to copy from", "file read", State::idle, {"ShowCopySource"}},
      {"reading to copy from", "file read, unreadable", State::idle, {"ConfigUnreadable"}},
      {"reading to copy from", "refused, unchanged", State::idle, {"Report"}},
      {"reading to copy from", "unplugged", State::reading, {}},
      {"reading to compare", "file read, unreadable", State::idle, {"ConfigUnreadable"}},
      {"reading to compare", "refused, unchanged", State::idle, {"Report"}},
      {"reading before an Apply", "file read", State::sending_objects, {"SendObjects"}},
      {"reading before an Apply", "file read, changed", State::asking, {"ShowComparison", "Ask"}},
      {"reading before an Apply", "refused, unchanged", State::idle, {"Report", "AnswerApply(not sent)"}},
      {"reading after an Apply", "file read", State::idle, {}},
      {"reading after an Apply", "refused, unchanged", State::idle, {"Report"}},
      {"reading to save to disk",
       "file read",
       State::idle,
       {"ShowDocument", "Note", "RequestStates", "SaveToDisk"}},
      {"reading to save to disk", "file read, unreadable", State::idle, {"ConfigUnreadable", "SaveToDisk"}},
      {"reading to save to disk", "refused, unchanged", State::idle, {"Report"}},
      {"reading a restore's preview", "file read", State::asking, {"ShowComparison", "Ask"}},
      {"reading a restore's preview", "refused, unchanged", State::idle, {"Report"}},
      // Writing.
      {"writing, guarded", "written", State::asking, {"DocumentWritten", "SourceChanged", "Note", "Ask"}},
      {"writing, guarded", "late written", State::writing, {}},
      {"writing, guarded", "changed since read", State::asking, {"ShowComparison", "Ask"}},
      {"writing, guarded", "refused, unchanged", State::idle, {"Report"}},
      {"writing, guarded", "failed, changed", State::idle, {"Report"}},
      {"writing, guarded", "file read", State::writing, {}},
      {"writing, guarded", "cancel", State::writing, {"Cancel"}},
      {"writing, guarded", "firmware", State::writing, {"Journal"}},
      {"writing, guarded", "unplugged", State::writing, {}},
      {"writing a restore", "written", State::asking, {"ShowDocument", "Note", "Ask"}},
      {"writing a restore", "changed since read", State::asking, {"ShowComparison", "Ask"}},
      {"writing a restore", "failed, changed", State::idle, {"Report"}},
      // Questions.
      {"asking: write over changes", "yes", State::writing, {"Write"}},
      {"asking: write over changes", "no", State::idle, {"Journal"}},
      {"asking: write over changes", "late written", State::asking, {}},
      {"asking: write over changes", "late failure", State::asking, {}},
      {"asking: apply over changes", "yes", State::sending_objects, {"SendObjects"}},
      {"asking: apply over changes", "no", State::idle, {"Journal", "AnswerApply(not sent)"}},
      {"asking: write an empty document", "yes", State::writing, {"Write"}},
      {"asking: write an empty document", "no", State::idle, {}},
      {"asking: write a file's document", "yes", State::writing, {"Write"}},
      {"asking: write a file's document", "no", State::idle, {}},
      {"asking: restore", "yes", State::writing, {"Write"}},
      {"asking: restore", "no", State::idle, {}},
      {"asking: install firmware", "yes", State::installing, {"Install"}},
      {"asking: install firmware", "no", State::idle, {}},
      {"asking: restart", "yes", State::idle, {"Restart", "Note"}},
      {"asking: restart", "no", State::idle, {}},
      {"asking: restart", "read", State::asking, {"Journal"}},
      // Installing and sending.
      {"installing", "installed", State::idle, {"Note", "FirmwareConfirmed"}},
      {"installing", "refused, unchanged", State::idle, {"Report"}},
      {"installing", "cancel", State::installing, {"Cancel"}},
      {"installing", "written", State::installing, {}},
      {"sending objects", "objects sent", State::idle, {"AnswerApply(sent)"}},
      {"sending objects", "refused, unchanged", State::idle, {"Report", "AnswerApply(not sent)"}},
      {"sending objects", "cancel", State::sending_objects, {}},
  };
  return all;
}

// Serves both starts() and stimuli(). A misspelt name in a row is recorded as a failure, and the
// first item is returned just so that there is something to return; further mismatches of that row
// are then only a consequence. The list must not be empty.
template <class Item>
const Item& named(const std::vector<Item>& items, const std::string& name) {
  for (const Item& item : items) {
    // One side is a std::string, so the texts are compared and not the addresses.
    if (name == item.name) return item;
  }
  ADD_FAILURE() << "no " << name;
  return items.front();
}

// The other table tests build on this one: if a start misses its state, their failures speak of a
// different state than their names say.
TEST(ControllerSession, EveryStateIsReachedAsNamed) {
  for (const Start& start : starts()) {
    SessionRig rig;
    start.reach(rig);
    EXPECT_EQ(rig.session.state(), start.state) << start.name;
  }
}

// For example, "reading to show" with "late file read": ReadRequested puts the session into
// reading, the answer comes with ticket() + 100, and the row expects reading again and no effects.
TEST(ControllerSession, StateByEvent) {
  for (const Row& row : rows()) {
    SessionRig rig;
    named(starts(), row.start).reach(rig);
    // The stimulus is made after the start has been reached and before it is delivered, as it
    // reads the ticket in flight.
    const Effects effects = rig(named(stimuli(), row.stimulus).make(rig));
    EXPECT_EQ(rig.session.state(), row.next) << row.start << " + " << row.stimulus;
    EXPECT_EQ(kinds(effects), row.effects) << row.start << " + " << row.stimulus;
  }
}

// What must hold whatever the state and the event: every pair is tried.
TEST(ControllerSession, WhatHoldsAfterEveryEventInEveryState) {
  // 21 starts and 24 stimuli give 504 pairs, each on a rig of its own so that no pair inherits
  // anything from another. Many pairs have no row in the table, such as "installed" while reading,
  // and are tried only here.
  for (const Start& start : starts()) {
    for (const Stimulus& stimulus : stimuli()) {
      SessionRig rig;
      start.reach(rig);
      const State before = rig.session.state();
      // A copy, so that the comparison further down is with the baseline as it was before the
      // event.
      const std::optional<Baseline> baseline_before = rig.session.baseline();
      const Event event = stimulus.make(rig);
      const Effects effects = rig(event);
      const std::string where = std::string(start.name) + " + " + stimulus.name;
      // A question is the last thing a step does: its answer is the next event.
      for (std::size_t i = 0; i + 1 < effects.size(); ++i) EXPECT_NE(kind_of(effects[i]), "Ask") << where;
      // Tests for an empty list first, because back() needs an element. With the loop above, this
      // allows at most one Ask, in the last place.
      const bool asked = !effects.empty() && kind_of(effects.back()) == "Ask";
      if (asked) {
        EXPECT_EQ(rig.session.state(), State::asking) << where;
      }
      // The other direction: a session that comes into asking must have put a question. One that
      // was asking already is left out, because an ignored event keeps it there without a new Ask.
      if (rig.session.state() == State::asking && before != State::asking) {
        EXPECT_TRUE(asked) << where;
      }
      // The answer of a transfer that is over changes nothing at all.
      const std::string name = stimulus.name;
      if (name.starts_with("late")) {
        EXPECT_TRUE(effects.empty()) << where;
        EXPECT_EQ(rig.session.state(), before) << where;
        EXPECT_EQ(rig.session.baseline(), baseline_before) << where;
      }
      // Nothing new begins while something runs or waits for an answer.
      const bool request = name == "read" || name == "write" || name == "apply" || name == "compare" ||
                           name == "copy from" || name == "save to disk" || name == "restore" ||
                           name == "firmware";
      // Idle is excluded, since there these requests are exactly what starts a workflow.
      if (request && before != State::idle) {
        EXPECT_EQ(rig.session.state(), before) << where;
        for (const Effect& effect : effects) {
          const std::string kind = kind_of(effect);
          // These three only tell something. A Read, a Write or an Ask here would mean that a
          // second workflow had begun on top of the first.
          EXPECT_TRUE(kind == "Report" || kind == "Journal" || kind == "AnswerApply(not sent)")
              << where << ": " << kind;
        }
      }
      // Idle means no transfer is owed: every later answer is a late one.
      if (rig.session.state() == State::idle) {
        // 0 is the ticket of no transfer.
        EXPECT_EQ(rig.session.ticket(), 0u) << where;
      }
      // No write ever carries an empty file unless the technician said so for an empty document.
      if (const auto* write = find<effect::Write>(effects)) {
        // Empty means zero bytes here. A document confirmed as empty is still written as an
        // encoded line break, so it passes.
        EXPECT_FALSE(write->bytes.empty()) << where;
      }
    }
  }
}

TEST(ControllerSession, AWriteOfADocumentReadFromTheControllerIsGuardedByTheFileAsRead) {
  SessionRig rig;
  // A name used nowhere else in this test, so the guard compared below can come only from this
  // read.
  rig.read_document(controller_file("Как прочитано"));
  const auto* write = find<effect::Write>(rig(event::WriteRequested{NEW_DOCUMENT}));
  ASSERT_NE(write, nullptr);
  EXPECT_EQ(write->bytes, NEW_DOCUMENT);
  EXPECT_EQ(write->unless_changed_from, controller_file("Как прочитано"));

  // Written over the change only once the technician said so, and then without the guard.
  rig(event::ChangedSinceRead{rig.ticket(), Json::array()});
  const auto* over = find<effect::Write>(rig(event::Answered{true}));
  ASSERT_NE(over, nullptr);
  EXPECT_EQ(over->bytes, NEW_DOCUMENT);
  EXPECT_FALSE(over->unless_changed_from);

  // A file's document goes unguarded, once confirmed.
  SessionRig from_file;
  from_file.open_file();
  from_file(event::WriteRequested{NEW_DOCUMENT});
  const auto* unguarded = find<effect::Write>(from_file(event::Answered{true}));
  ASSERT_NE(unguarded, nullptr);
  EXPECT_FALSE(unguarded->unless_changed_from);
}

TEST(ControllerSession, AfterAVerifiedWriteTheWrittenFileIsTheBaselineAndTheSource) {
  SessionRig rig;
  rig.read_document();
  rig(event::WriteRequested{NEW_DOCUMENT});
  const Effects effects = rig(event::Written{rig.ticket()});
  EXPECT_NE(find<effect::DocumentWritten>(effects), nullptr);
  // The bytes that were sent become the baseline on Written itself, without another read.
  EXPECT_EQ(rig.session.baseline(), (Baseline{SERIAL, NEW_DOCUMENT}));
  EXPECT_EQ(rig.session.source().kind, DocumentSource::Kind::controller);
  // Declines the restart. Without an answer the session would still be asking and would refuse the
  // next write.
  rig(event::Answered{false});
  // The next write is compared with what was written, not with the file first read.
  const auto* next = find<effect::Write>(rig(event::WriteRequested{controller_file("Ещё")}));
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->unless_changed_from, NEW_DOCUMENT);
}

TEST(ControllerSession, AFailedWriteKeepsTheGuardOnlyWhereTheControllerIsUntouched) {
  struct Case {
    Outcome outcome;
    bool guard_kept;
  };
  // Only unchanged states that the controller still holds the file that was read. After the other
  // four the baseline may describe a file that is no longer there, so it has to go.
  const std::vector<Case> cases = {
      {Outcome::unchanged, true},
      {Outcome::may_have_changed, false},
      {Outcome::config_incomplete, false},
      {Outcome::config_unverified, false},
      {Outcome::config_not_verified, false},
  };
  for (const Case& c : cases) {
    SessionRig rig;
    rig.read_document();
    rig(event::WriteRequested{NEW_DOCUMENT});
    rig(event::Failed{rig.ticket(), failed_with(c.outcome)});
    EXPECT_EQ(rig.session.baseline().has_value(), c.guard_kept) << static_cast<int>(c.outcome);
    // The retry goes out as a Write in all five cases, without a question first, even where the
    // guard is lost.
    const auto* retry = find<effect::Write>(rig(event::WriteRequested{NEW_DOCUMENT}));
    ASSERT_NE(retry, nullptr);
    // A retry after a refusal must still notice a change made on the controller meanwhile.
    EXPECT_EQ(retry->unless_changed_from.has_value(), c.guard_kept) << static_cast<int>(c.outcome);
  }
}

// The document and the baseline must stay together. If the unreadable bytes became the baseline
// while the page kept the old document, the next write would pass its guard and replace a file the
// technician has never seen as a document.
TEST(ControllerSession, AReadThatDoesNotConvertLeavesTheDocumentAndItsBaseline) {
  SessionRig rig;
  rig.read_document(controller_file("Первое"));
  rig(event::ReadRequested{});
  const Effects effects = rig(event::FileRead{rig.ticket(), text::cp1251_encode("#Z5=broken\r\n")});
  EXPECT_EQ(kinds(effects), Kinds{"ConfigUnreadable"});
  EXPECT_EQ(rig.session.baseline(), (Baseline{SERIAL, controller_file("Первое")}));
}

TEST(ControllerSession, NothingIsWrittenWithoutADocumentAndAnEmptyOneAsksNamingTheController) {
  SessionRig rig;
  // In a new session the missing document decides: the write is refused as no_document and no
  // question is asked about its being empty.
  const auto* nothing =
      find<effect::Report>(rig(event::WriteRequested{text::cp1251_encode("\r\n"), {}, true}));
  ASSERT_NE(nothing, nullptr);
  EXPECT_EQ(nothing->failure.problem, Problem::no_document);

  // The page was loaded anew: its document is gone.
  rig.read_document();
  // After this even a write with content is refused, just as in a new session.
  rig(event::DocumentClosed{});
  EXPECT_EQ(find<effect::Report>(rig(event::WriteRequested{NEW_DOCUMENT}))->failure.problem,
            Problem::no_document);

  rig.read_document();
  // The same empty write as at the start, but with a document loaded it leads to a question and
  // not to a refusal.
  const auto* question = find<effect::Ask>(rig(event::WriteRequested{text::cp1251_encode("\r\n"), {}, true}));
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(question->question, Question::write_empty);
  EXPECT_EQ(question->serial, SERIAL);
}

TEST(ControllerSession, OnlyAnImageInstallsAsFirmwareAndTheTechnicianIsAskedFirst) {
  struct Case {
    event::FirmwareRequested request;
    std::optional<Problem> refused;
  };
  // The name has to end in lower-case .enc with something before it; the first four names each
  // break that in their own way. A size of 0 counts as an empty image, while a missing size with
  // an error text is reported as Problem::other.
  const std::vector<Case> cases = {
      {firmware("config.txt"), Problem::not_an_image},
      {firmware("FW.ENC"), Problem::not_an_image},
      {firmware(".enc"), Problem::not_an_image},
      {firmware("fw.enc.txt"), Problem::not_an_image},
      {firmware("fw.enc", 0), Problem::empty_image},
      {{"/x/fw.enc", "fw.enc", std::nullopt, "no such file"}, Problem::other},
      {firmware("fw_2.enc"), std::nullopt},
  };
  for (const Case& c : cases) {
    SessionRig rig;
    const Effects effects = rig(c.request);
    if (c.refused) {
      // A refused image brings the Report alone, with no question. ASSERT protects the access to
      // effects[0] on the next line.
      ASSERT_EQ(kinds(effects), Kinds{"Report"}) << c.request.file_name;
      EXPECT_EQ(std::get<effect::Report>(effects[0]).failure.problem, *c.refused) << c.request.file_name;
      EXPECT_TRUE(rig.session.idle());
      continue;
    }
    const auto* question = find<effect::Ask>(effects);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->question, Question::install_firmware);
    EXPECT_EQ(question->serial, SERIAL);
    EXPECT_EQ(question->other, "fw_2.enc");
    const auto* install = find<effect::Install>(rig(event::Answered{true}));
    ASSERT_NE(install, nullptr);
    // The question shows the file name, but the installation gets the full path from the request.
    EXPECT_EQ(install->path, "/images/fw_2.enc");
  }
}

// A guarded write abandoned before its comparison leaves nothing behind that a later workflow could
// stumble on: its late answers are ignored, and the next question writes only what it was asked for.
TEST(ControllerSession, AnAbandonedWriteLeavesNoStaleComparisonOrBytes) {
  SessionRig rig;
  rig.read_document();
  rig(event::WriteRequested{NEW_DOCUMENT});
  // Kept in a variable, because the failure on the next line ends the transfer and ticket() no
  // longer returns this value.
  const Ticket abandoned = rig.ticket();
  rig(event::Failed{abandoned, failed_with(Outcome::unchanged)});
  rig(firmware());
  rig(event::Answered{true});
  ASSERT_EQ(rig.session.state(), State::installing);
  // If it were accepted, this answer would turn the running installation into a question about
  // writing over changes.
  EXPECT_TRUE(rig(event::ChangedSinceRead{abandoned, Json::array()}).empty());
  EXPECT_EQ(rig.session.state(), State::installing);
  EXPECT_EQ(kinds(rig(event::FirmwareInstalled{rig.ticket()})), (Kinds{"Note", "FirmwareConfirmed"}));
}

TEST(ControllerSession, ARestoreShowsWhatChangesAsksAndLeavesTheEditorWithWhatTheControllerHolds) {
  SessionRig rig;
  rig.read_document(controller_file("Сейчас"));
  rig(event::RestoreRequested{BACKUP, "2026-12-15 10:00"});
  // The controller still holds the file read at the start, so the comparison shows what the backup
  // alone would change.
  const Effects preview = rig(event::FileRead{rig.ticket(), controller_file("Сейчас")});
  const auto* comparison = find<effect::ShowComparison>(preview);
  ASSERT_NE(comparison, nullptr);
  EXPECT_EQ(comparison->kind, Comparison::restore_preview);
  // From the controller as it is to the backup: the object's name goes from "Сейчас" to "Из копии".
  ASSERT_EQ(comparison->entries.size(), 1u);
  EXPECT_EQ(comparison->entries[0]["changes"][0]["old"], "Сейчас");
  EXPECT_EQ(comparison->entries[0]["changes"][0]["new"], "Из копии");
  // The text given with the request returns in the question, so the technician sees which copy is
  // meant.
  EXPECT_EQ(find<effect::Ask>(preview)->other, "2026-12-15 10:00");

  const auto* write = find<effect::Write>(rig(event::Answered{true}));
  ASSERT_NE(write, nullptr);
  EXPECT_EQ(write->bytes, BACKUP);
  EXPECT_EQ(write->kind, ChangeKind::restore);
  // Written only over the file the preview showed.
  EXPECT_EQ(write->unless_changed_from, controller_file("Сейчас"));

  const Effects written = rig(event::Written{rig.ticket()});
  const auto* shown = find<effect::ShowDocument>(written);
  ASSERT_NE(shown, nullptr);
  // The expected document is made from the backup's bytes in two steps, decoding Windows-1251 and
  // then parsing the text. The session shows what it has written and does not need another read
  // for it.
  EXPECT_EQ(shown->document,
            parser::config_dict_from_text(text::cp1251_decode(BACKUP, text::UndefinedByte::drop)).document);
  EXPECT_EQ(shown->source.serial, SERIAL);
  EXPECT_EQ(rig.session.baseline(), (Baseline{SERIAL, BACKUP}));
  EXPECT_EQ(find<effect::Note>(written)->what, Happening::restored);

  SessionRig broken;
  // Bytes that are no configuration are refused at the request itself, so the technician gets no
  // preview or question for them.
  EXPECT_EQ(find<effect::Report>(broken(event::RestoreRequested{"\x01\x02", "broken"}))->failure.problem,
            Problem::not_a_configuration);
}

TEST(ControllerSession, AnApplyIsAnsweredOnlyOnceItsLinesWentAndTheFileIsReadAgainAfterThem) {
  SessionRig rig;
  rig.read_document();
  const Effects checked = rig(event::ApplyRequested{one_object()});
  // Nothing is sent yet: first the controller's file must prove to be the one the document was
  // read from.
  EXPECT_EQ(kinds(checked), Kinds{"Read"});
  const Effects sending = rig(event::FileRead{rig.ticket(), controller_file()});
  ASSERT_EQ(kinds(sending), Kinds{"SendObjects"});
  EXPECT_EQ(std::get<effect::SendObjects>(sending[0]).objects, one_object());
  // The answer and the next read come from the same step, the answer first. An Apply of a file's
  // document ends with the answer alone, as the "sending objects" row shows.
  EXPECT_EQ(kinds(rig(event::ObjectsSent{rig.ticket()})), (Kinds{"AnswerApply(sent)", "Read"}));
  rig(event::FileRead{rig.ticket(), CHANGED_ON_CONTROLLER});
  // The objects have altered the controller's file, so the baseline must come from this later
  // read. With the old one, the next guarded write would stumble over a change the session made
  // itself.
  EXPECT_EQ(rig.session.baseline(), (Baseline{SERIAL, CHANGED_ON_CONTROLLER}));
}

TEST(ControllerSession, AnAnswerGivenAfterTheControllerWentAwayChangesNothingOnIt) {
  SessionRig rig;
  rig.read_document();
  rig(event::WriteRequested{NEW_DOCUMENT});
  rig(event::ChangedSinceRead{rig.ticket(), Json::array()});
  // The controller goes away while the question is open, so the yes brings a Report with
  // not_connected in place of a Write.
  rig(event::ControllerLost{SERIAL});
  const Effects effects = rig(event::Answered{true});
  ASSERT_EQ(kinds(effects), Kinds{"Report"});
  EXPECT_EQ(std::get<effect::Report>(effects[0]).failure.problem, Problem::not_connected);
  EXPECT_TRUE(rig.session.idle());
}

TEST(ControllerSession, AFileOpenedWhileTheControllerIsReadIsNotReplacedByTheRead) {
  SessionRig rig;
  rig(event::ReadRequested{});
  rig.open_file();
  // The answer carries the session's current ticket and still must have no effect, not even
  // ShowDocument, as the read was begun for a document that the opened file has since replaced.
  EXPECT_TRUE(rig(event::FileRead{rig.ticket(), controller_file()}).empty());
  EXPECT_EQ(rig.session.source().kind, DocumentSource::Kind::file);
  // Nor may the bytes read become the baseline: they say nothing about a document that came from a
  // file.
  EXPECT_FALSE(rig.session.baseline());
}

TEST(ControllerSession, TheDocumentGoesToAnotherControllerOnlyOnceTheTechnicianSaidSo) {
  SessionRig rig;
  rig.read_document();
  rig(event::ControllerChosen{OTHER_SERIAL});
  rig(event::ControllerConnected{OTHER_SERIAL});
  // The document still comes from SERIAL while the target is now OTHER_SERIAL, so the target
  // counts as unconfirmed.
  EXPECT_FALSE(rig.session.target_confirmed());
  const auto* question = find<effect::Ask>(rig(event::WriteRequested{NEW_DOCUMENT}));
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(question->question, Question::write_other_controller);
  // other is the controller the document came from, serial the one it would be written to.
  EXPECT_EQ(question->other, SERIAL);
  EXPECT_EQ(question->serial, OTHER_SERIAL);
  const auto* write = find<effect::Write>(rig(event::Answered{true}));
  ASSERT_NE(write, nullptr);
  // Not guarded: the file as read is another controller's.
  EXPECT_FALSE(write->unless_changed_from);
  // The yes is remembered as soon as the write goes out, before Written arrives.
  EXPECT_TRUE(rig.session.target_confirmed());
}

}  // namespace
}  // namespace velk::session::test
