/*
 * Picks the wording of a failure by language and, for whole reports, puts the step's prefix in
 * front of it; the prefix is the same in both languages.
 */
#include "session/failure_words.h"

namespace velk::session {

std::string_view step_prefix(Step step) {
  switch (step) {
    case Step::connect:
      return "CONNECT_TO_DEVICE: ";
    case Step::send_text:
      return "SEND TEXT MESSAGE: ";
    case Step::command:
      return "SEND COMMAND: ";
    case Step::change_objects:
      return "CHANGE OBJECTS: ";
    case Step::remove_objects:
      return "REMOVE OBJECTS: ";
    case Step::receive:
      return "RECEIVE DATA: ";
    case Step::read_config:
      return "LOAD FROM DEVICE: ";
    case Step::write_config:
      return "SAVE TO DEVICE: ";
    case Step::install_firmware:
      return "PROGRAM FIRMWARE: ";
    case Step::restart:
      return "REBOOT: ";
    case Step::compare:
      return "COMPARE: ";
    case Step::restore:
      return "RESTORE: ";
    case Step::ports:
      return "PORTS: ";
  }
  // Reached only by a value outside the listed steps; the report then starts directly with the
  // words.
  return "";
}

std::string failure_words(const Failure& failure, Language language) {
  // Every value other than english gets the Russian words, so a third language needs its own
  // branch here.
  return language == Language::english ? words::english(failure) : words::russian(failure);
}

std::string failure_text(const Failure& failure, Language language) {
  return std::string(step_prefix(failure.step)) + failure_words(failure, language);
}

}  // namespace velk::session
