// The words of failures, questions and journal lines: the texts the program has always shown stay word
// for word, every failure says what it leaves on the controller, and no language leaks into the other.
#include "session/failure_words.h"

#include <gtest/gtest.h>

#include "core/protocol/file_codes.h"
#include "session/workflow_words.h"

namespace velk::session {
namespace {

// Builds a failure where the controller turned down a file request. The code is a plain byte, and
// the expected texts show it by name: FileError::DENIED appears as "DENIED" in both languages.
// Outcome has no default here, so each case must state what is left on the controller. An empty
// backup adds no backup clause to the text.
Failure refused(Step step, Request request, std::string file, std::uint8_t code, Outcome outcome,
                std::string backup = {}) {
  Failure f;
  f.step = step;
  f.problem = Problem::refused;
  f.request = request;
  f.file = std::move(file);
  f.code = code;
  f.outcome = outcome;
  f.backup = std::move(backup);
  return f;
}

// Builds a failure that needs no file, request or code; those keep the defaults of Failure. What
// detail becomes depends on the problem: for gone it goes in parentheses after the lost
// connection, for not_an_image it is the file name that opens the sentence.
Failure of(Step step, Problem problem, Outcome outcome = Outcome::unchanged, std::string detail = {}) {
  Failure f;
  f.step = step;
  f.problem = problem;
  f.outcome = outcome;
  f.detail = std::move(detail);
  return f;
}

using protocol::FileError;

// One failure with its complete expected text in both languages. The step title, such as "SAVE TO
// DEVICE", stays in English in the Russian text too.
struct Worded {
  Failure failure;
  std::string russian;
  std::string english;
};

TEST(FailureWords, EachFailureInBothLanguages) {
  // The clauses come in a fixed order, joined by "; ": the problem, the outcome, the backup, then
  // the advice. Outcome::unchanged is worded by step: read_config speaks of the configuration,
  // install_firmware of the firmware. With changed_since_read, busy and not_connected the usual
  // "is unchanged" clause does not appear.
  const std::vector<Worded> cases = {
      {refused(Step::write_config, Request::write, "0:config.txt", FileError::DENIED,
               Outcome::config_incomplete, "/b/1.txt"),
       "SAVE TO DEVICE: контроллер отказал при записи 0:config.txt: DENIED; файл конфигурации в контроллере "
       "неполный; резервная копия: /b/1.txt; запишите конфигурацию снова",
       "SAVE TO DEVICE: the controller refused to write 0:config.txt: DENIED; the configuration file on the "
       "controller is incomplete; backup: /b/1.txt; write the configuration again"},
      {refused(Step::read_config, Request::open_read, "0:config.txt", FileError::NO_FILE, Outcome::unchanged),
       "LOAD FROM DEVICE: контроллер отказал при открытии 0:config.txt: NO_FILE; конфигурация в контроллере "
       "не "
       "изменена",
       "LOAD FROM DEVICE: the controller refused to open 0:config.txt: NO_FILE; the configuration on the "
       "controller is unchanged"},
      {refused(Step::install_firmware, Request::list, "0:", FileError::DISK_ERR, Outcome::unchanged),
       "PROGRAM FIRMWARE: контроллер отказал при получении списка файлов (0:): DISK_ERR; прошивка в "
       "контроллере не изменена",
       "PROGRAM FIRMWARE: the controller refused to list its files (0:): DISK_ERR; the firmware on the "
       "controller is unchanged"},
      {of(Step::write_config, Problem::changed_since_read),
       "SAVE TO DEVICE: конфигурация в контроллере изменилась после чтения; ничего не записано",
       "SAVE TO DEVICE: the configuration on the controller changed since it was read; nothing was written"},
      {of(Step::change_objects, Problem::declined),
       "CHANGE OBJECTS: не отправлено; конфигурация в контроллере не изменена",
       "CHANGE OBJECTS: not sent; the configuration on the controller is unchanged"},
      {of(Step::command, Problem::busy),
       "SEND COMMAND: идёт передача файла; команда не отправлена, повторите её после передачи",
       "SEND COMMAND: a file transfer is running; the command was not sent, send it again after it"},
      {[] {
         // The helper has no backup parameter, so a lambda called on the spot fills the field in
         // and keeps the case inside the initializer list. The path must come out between the
         // outcome and the advice.
         Failure f = of(Step::write_config, Problem::silent, Outcome::may_have_changed);
         f.backup = "/b/2.txt";
         return f;
       }(),
       "SAVE TO DEVICE: контроллер не отвечает, передача прервана; ответа на удаление или создание файла "
       "нет: "
       "конфигурация в контроллере могла измениться; резервная копия: /b/2.txt; прочитайте конфигурацию из "
       "контроллера и проверьте её",
       "SAVE TO DEVICE: the controller does not answer; the transfer was stopped; a delete or create went "
       "unanswered: the configuration on the controller may have changed; backup: /b/2.txt; read the "
       "configuration from the controller and check it"},
      {[] {
         Failure f = of(Step::write_config, Problem::cancelled, Outcome::config_not_verified);
         // This flag, not an empty backup path, brings in the clause saying that no backup exists.
         // The changed_since_read case also has an empty path, and its text says nothing of a
         // backup.
         f.no_config_to_back_up = true;
         return f;
       }(),
       "SAVE TO DEVICE: передача отменена; файл конфигурации записан, но не проверен чтением; резервной "
       "копии "
       "нет: в контроллере не было файла конфигурации; прочитайте конфигурацию из контроллера и сравните",
       "SAVE TO DEVICE: the transfer was cancelled; the configuration file was written but not checked by "
       "reading it back; no backup: the controller had no configuration file; read the configuration from "
       "the "
       "controller and compare"},
      {of(Step::install_firmware, Problem::gone, Outcome::firmware_not_restarted,
          "the controller was unplugged"),
       "PROGRAM FIRMWARE: связь с контроллером потеряна (the controller was unplugged); образ прошивки "
       "записан "
       "полностью, но перезапуск не запрошен; если контроллер не перезапустился сам, перезапустите его",
       "PROGRAM FIRMWARE: the connection to the controller was lost (the controller was unplugged); the "
       "firmware image is written completely, but the restart was not requested; if the controller did not "
       "restart by itself, restart it"},
      {of(Step::install_firmware, Problem::not_an_image, Outcome::unchanged, "config.txt"),
       "PROGRAM FIRMWARE: config.txt не образ прошивки: образы прошивки — файлы .enc; прошивка в контроллере "
       "не изменена",
       "PROGRAM FIRMWARE: config.txt is no firmware image: firmware images are .enc files; the firmware on "
       "the "
       "controller is unchanged"},
      {of(Step::send_text, Problem::not_connected), "SEND TEXT MESSAGE: контроллер не подключён",
       "SEND TEXT MESSAGE: no controller is connected"},
  };
  for (const Worded& c : cases) {
    // The comparison is exact, so a changed space or punctuation mark fails it. EXPECT does not
    // stop the test, and one run reports every case that differs.
    EXPECT_EQ(failure_text(c.failure, Language::russian), c.russian);
    EXPECT_EQ(failure_text(c.failure, Language::english), c.english);
  }
}

bool has_cyrillic(const std::string& text) {
  // Cyrillic letters are two-byte UTF-8 sequences led by 0xD0 or 0xD1.
  for (const char c : text) {
    // Where plain char is signed, the byte 0xD0 reads as -48 and would never equal 208; the cast
    // makes the comparison work on every platform.
    const auto byte = static_cast<unsigned char>(c);
    // In valid UTF-8 these two values can only be lead bytes, since continuation bytes lie between
    // 0x80 and 0xBF. Other non-ASCII characters, such as the long dash, do not count as Cyrillic.
    if (byte == 0xD0 || byte == 0xD1) return true;
  }
  return false;
}

// Whatever a failure holds, its English has no Russian in it and every outcome is said in both.
TEST(FailureWords, NoOutcomeOrProblemIsLeftUnsaidOrHalfTranslated) {
  // This list is kept by hand: a new Outcome is tested only once it is added here.
  const std::vector<Outcome> outcomes = {Outcome::unchanged,
                                         Outcome::may_have_changed,
                                         Outcome::config_incomplete,
                                         Outcome::config_unverified,
                                         Outcome::config_not_verified,
                                         Outcome::no_firmware_image,
                                         Outcome::firmware_not_restarted,
                                         Outcome::objects_partly_sent};
  // Walks the enum by number, which needs other to stay the first and commands_not_sent the last
  // enumerator, with no gaps between. A problem added after commands_not_sent is not reached until
  // this bound moves.
  for (int p = static_cast<int>(Problem::other); p <= static_cast<int>(Problem::commands_not_sent); ++p) {
    for (const Outcome outcome : outcomes) {
      // The detail is a Latin letter on purpose. It can end up in the text, where a Cyrillic one
      // would fail the English check and satisfy the Russian one without any translated words.
      Failure f = of(Step::write_config, static_cast<Problem>(p), outcome, "x");
      // Request, file and code are set for every problem, so that refused has all it needs to
      // build its sentence.
      f.request = Request::write;
      f.file = "0:config.txt";
      f.code = FileError::DENIED;
      const std::string english = failure_words(f, Language::english);
      const std::string russian = failure_words(f, Language::russian);
      EXPECT_FALSE(english.empty()) << p;
      EXPECT_FALSE(has_cyrillic(english)) << english;
      // One Cyrillic letter is enough to pass, and an empty Russian text fails here. Problems
      // other and bad_input are exempt, so their Russian words may consist of Latin text alone.
      EXPECT_TRUE(has_cyrillic(russian) || f.problem == Problem::other || f.problem == Problem::bad_input)
          << russian;
    }
  }
}

TEST(WorkflowWords, QuestionsNameTheControllerAndKeepTheProgramsOwnTexts) {
  // The restart question does not name the controller, so "A-1" is absent from the expected text
  // and restart is left out of the loop below.
  EXPECT_EQ(question_text({Question::restart, "A-1", {}}, Language::russian),
            "Настройки сохранены. Перезагрузить устройство?");
  EXPECT_EQ(question_text({Question::write_file, "A-1", "/home/tech/Объект 5.txt"}, Language::russian),
            "записать файл Объект 5.txt в контроллер A-1?");
  // Only the last part of the path is shown, and a backslash must separate as well as a slash.
  // std::filesystem::path does not split at backslashes on POSIX systems, so relying on it alone
  // would fail there.
  EXPECT_EQ(question_text({Question::write_file, "A-1", "C:\\files\\plant.txt"}, Language::english),
            "Write the file plant.txt to controller A-1?");
  for (const Question q : {Question::write_other_controller, Question::write_file, Question::write_empty,
                           Question::overwrite_changed, Question::apply_over_changed, Question::restore,
                           Question::install_firmware}) {
    // The same file name goes to every question, whether or not its text uses one. It is plain
    // ASCII, because a Cyrillic name shown in the English question would trip the has_cyrillic
    // check.
    const effect::Ask ask{q, "SER-77", "other.enc"};
    EXPECT_NE(question_text(ask, Language::russian).find("SER-77"), std::string::npos) << static_cast<int>(q);
    EXPECT_NE(question_text(ask, Language::english).find("SER-77"), std::string::npos) << static_cast<int>(q);
    EXPECT_FALSE(has_cyrillic(question_text(ask, Language::english)));
  }
  EXPECT_NE(question_text({Question::install_firmware, "S", "fw_2.enc"}, Language::russian).find("fw_2.enc"),
            std::string::npos);
}

}  // namespace
}  // namespace velk::session
