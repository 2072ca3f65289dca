/*
 * Drives a ControllerSession by hand in tests and sorts the effects it gives back. A SessionRig
 * hands the session one event at a time and keeps the returned effects until the next call through
 * the rig. The free functions then look into that list, either by the names of the kinds or by the
 * type of one effect. The functions and the constants are inline or templates, so several test
 * sources can include them without clashing at link time.
 */
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/text/cp1251.h"
#include "session/controller_session.h"

namespace velk::session::test {

// A configuration with one object, and the same with that object renamed, as a controller keeps them.
inline FileBytes controller_file(const std::string& name = "Гараж") {
  // The name is pasted between the quotes without escaping, and the whole line is then encoded, so
  // two calls with different names give files that differ just in those bytes.
  return text::cp1251_encode("#Z2=2,'" + name + "',0,0,[103],[],[],[],[],[],0\r\n");
}

inline const std::string SERIAL = "A-1";
inline const std::string OTHER_SERIAL = "B-2";

// Gathers the call operators of the lambdas it inherits from, so std::visit can choose by the
// alternative held. With no catch-all lambda in kind_of(), a new alternative in Effect stops the
// build until it gets a name there.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
// Lets Overloaded{...} take its base types from the lambdas in the braces, whose types can't be
// written out.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// The name of an effect's kind, for tables.
inline std::string kind_of(const Effect& effect) {
  // Two kinds put a flag into the name: AnswerApply tells whether it was sent, and a Report with
  // `shown` false reads "Journal". An expected list has to use these forms.
  return std::visit(Overloaded{[](const effect::Read&) { return "Read"; },
                               [](const effect::Write&) { return "Write"; },
                               [](const effect::Install&) { return "Install"; },
                               [](const effect::SendObjects&) { return "SendObjects"; },
                               [](const effect::SendCommands&) { return "SendCommands"; },
                               [](const effect::Restart&) { return "Restart"; },
                               [](const effect::Cancel&) { return "Cancel"; },
                               [](const effect::RequestStates&) { return "RequestStates"; },
                               [](const effect::ShowDocument&) { return "ShowDocument"; },
                               [](const effect::ShowComparison&) { return "ShowComparison"; },
                               [](const effect::ShowCopySource&) { return "ShowCopySource"; },
                               [](const effect::Ask&) { return "Ask"; },
                               [](const effect::AnswerApply& a) {
                                 return a.sent ? "AnswerApply(sent)" : "AnswerApply(not sent)";
                               },
                               [](const effect::Report& r) { return r.shown ? "Report" : "Journal"; },
                               [](const effect::Note&) { return "Note"; },
                               [](const effect::SaveToDisk&) { return "SaveToDisk"; },
                               [](const effect::DocumentWritten&) { return "DocumentWritten"; },
                               [](const effect::SourceChanged&) { return "SourceChanged"; },
                               [](const effect::ConfigUnreadable&) { return "ConfigUnreadable"; },
                               [](const effect::FirmwareConfirmed&) { return "FirmwareConfirmed"; }},
                    effect);
}

// Keeps order and repeats, so comparing with a list also checks the sequence and the count.
inline std::vector<std::string> kinds(const Effects& effects) {
  std::vector<std::string> names;
  for (const Effect& effect : effects) names.push_back(kind_of(effect));
  return names;
}

// Gives the first effect of type T, or nullptr when there is none. The pointer leads into the
// vector passed in, so it must not outlive that vector or a change to it.
template <class T>
const T* find(const Effects& effects) {
  for (const Effect& effect : effects) {
    if (const T* found = std::get_if<T>(&effect)) return found;
  }
  return nullptr;
}

// A session whose clock stands still, with the chosen controller connected, driven step by step.
struct SessionRig {
  // The clock gives the same time point on each call. The two events go straight to the session,
  // so their effects are dropped and `last` starts out empty.
  SessionRig() : session([] { return std::chrono::system_clock::time_point(std::chrono::hours(1000)); }) {
    session.handle(event::ControllerChosen{SERIAL});
    session.handle(event::ControllerConnected{SERIAL});
  }

  // The effects stay in `last` until the next event: what find() points into lives as long.
  const Effects& operator()(const Event& event) {
    last = session.handle(event);
    return last;
  }

  // Asked afresh on each call: read_document() needs the ticket as it stands after ReadRequested
  // was handled, and passes that one on with FileRead.
  Ticket ticket() const { return session.ticket(); }

  // The page shows the controller's file, read from it: the guard's baseline.
  void read_document(const FileBytes& bytes = controller_file()) {
    (*this)(event::ReadRequested{});
    (*this)(event::FileRead{ticket(), bytes});
  }
  void open_file(const std::string& path = "/home/tech/plant.txt") {
    DocumentSource source;
    source.kind = DocumentSource::Kind::file;
    source.path = path;
    (*this)(event::DocumentOpened{source});
  }

  ControllerSession session;
  Effects last;
};

// The problem is fixed to `silent`; a test varies the outcome and, if it matters, the step.
inline Failure failed_with(Outcome outcome, Step step = Step::write_config) {
  Failure f;
  f.step = step;
  f.problem = Problem::silent;
  f.outcome = outcome;
  return f;
}

}  // namespace velk::session::test
