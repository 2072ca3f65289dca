// Every failure in Russian: the words the journal, the message boxes and velk use.
#include <string>

#include "session/failure_kinds.h"
#include "session/failure_words.h"

namespace velk::session::words {
namespace in_russian {

using kinds::code_name;
using kinds::is_objects_step;
using kinds::is_page_step;
using kinds::since_read;

// "при открытии 0:config.txt": the request in the prepositional case, with its file.
std::string request_words(const Failure& f) {
  // Each phrase is placed after "при " in problem() and so carries no preposition of its own; a
  // new request has to fit there in the same case.
  switch (f.request) {
    case Request::open_read:
    case Request::open_write:
      return "открытии " + f.file;
    case Request::read:
      return "чтении " + f.file;
    case Request::close_read:
    case Request::close_write:
      return "закрытии " + f.file;
    case Request::list:
      return "получении списка файлов (" + f.file + ")";
    case Request::remove:
      return "удалении " + f.file;
    case Request::create:
      return "создании " + f.file;
    case Request::write:
      return "записи " + f.file;
    case Request::none:
      break;
  }
  // Request::none lands here too, and the refusal then reads "контроллер отказал при запросе"
  // followed by the file.
  return "запросе " + f.file;
}

// The result stands alone as the whole problem text. Steps are grouped as in the English function,
// and default gives "не записано" to write_config and to the steps without a case.
std::string declined(Step step) {
  switch (step) {
    case Step::change_objects:
    case Step::remove_objects:
    case Step::command:
      return "не отправлено";
    case Step::restore:
      return "не восстановлено";
    case Step::install_firmware:
      return "не установлено";
    default:
      return "не записано";
  }
}

// Has the same cases as the English problem(); a new Problem needs words in both, or this language
// shows only the bare detail from the last line.
std::string problem(const Failure& f) {
  switch (f.problem) {
    case Problem::other:
    case Problem::bad_input:
      // Not translated: a detail built in another language appears in the Russian text as it is.
      return f.detail;
    case Problem::busy:
      return is_page_step(f.step) ? "идёт передача файла; команда не отправлена, повторите её после передачи"
                                  : "идёт другая передача; дождитесь её конца или отмените её";
    case Problem::not_connected:
      return "контроллер не подключён";
    case Problem::refused:
      // Request::list with file "0:" and code DENIED gives "контроллер отказал при получении
      // списка файлов (0:): DENIED".
      return "контроллер отказал при " + request_words(f) + ": " + code_name(f);
    case Problem::wrong_position:
      return "контроллер подтвердил запись не того места в " + f.file;
    case Problem::refuses_data:
      return "контроллер не принимает данные";
    case Problem::lost_packet:
      return "При чтении из устройства пропал пакет данных";
    case Problem::silent:
      return "контроллер не отвечает, передача прервана";
    case Problem::gone:
      return "связь с контроллером потеряна (" + f.detail + ")";
    case Problem::cancelled:
      return "передача отменена";
    case Problem::read_back_differs:
      // The offset is printed as stored, without adding one: 512 gives "с байта 512".
      return "прочитанный обратно " + f.file + " отличается от записанного с байта " +
             std::to_string(f.offset);
    case Problem::backup_failed:
      return "резервная копия не сохранена: " + f.detail;
    case Problem::changed_since_read:
      return "конфигурация в контроллере изменилась после чтения";
    case Problem::config_gone_since_read:
      return "конфигурация в контроллере изменилась после чтения; в контроллере нет файла конфигурации";
    case Problem::config_unreadable_since_read:
      return "конфигурация в контроллере изменилась после чтения; её файл не читается";
    case Problem::declined:
      // The same problem reads differently by step: a declined restore gives "не восстановлено", a
      // declined firmware installation "не установлено".
      return declined(f.step);
    case Problem::no_document:
      return "конфигурация не загружена: прочитайте её из контроллера или откройте файл";
    case Problem::not_a_configuration:
      return f.detail.empty() ? "файл не читается как конфигурация"
                              : f.detail + " не читается как конфигурация";
    case Problem::not_an_image:
      return f.detail + " не образ прошивки: образы прошивки — файлы .enc";
    case Problem::commands_not_sent:
      return "команды страницы не отправлены";
    case Problem::empty_image:
      return "образ " + f.detail + " пуст";
  }
  return f.detail;
}

std::string backup(const Failure& f) {
  // The path is tested first, then the known reason for having none; the last line is left for a
  // failure that carries neither.
  if (!f.backup.empty()) return "резервная копия: " + f.backup;
  if (f.no_config_to_back_up) return "резервной копии нет: в контроллере не было файла конфигурации";
  return "резервная копия не делалась";
}

// What the failure leaves on the controller; empty for steps that change nothing.
std::string outcome(const Failure& f) {
  switch (f.outcome) {
    case Outcome::unchanged:
      // Has to come before the switch on the step. changed_since_read with write_config gives
      // "конфигурация в контроллере изменилась после чтения; ничего не записано"; without this
      // test the same text would end in "не изменена".
      if (since_read(f.problem))
        return is_objects_step(f.step) ? "ничего не отправлено" : "ничего не записано";
      switch (f.step) {
        case Step::install_firmware:
          return "прошивка в контроллере не изменена";
        case Step::read_config:
        case Step::write_config:
        case Step::restore:
        case Step::compare:
        case Step::change_objects:
        case Step::remove_objects:
          return "конфигурация в контроллере не изменена";
        // Connecting, texts, commands, receiving, restarts and ports come here; the empty string
        // makes russian() show the problem alone.
        default:
          return "";
      }
    case Outcome::may_have_changed:
      // Only the configuration variant below mentions a backup; the firmware variant asks for a
      // new installation instead.
      if (f.step == Step::install_firmware)
        return "ответа на удаление или создание файла нет: прошивка в контроллере могла быть удалена; "
               "установите прошивку снова";
      return "ответа на удаление или создание файла нет: конфигурация в контроллере могла измениться; " +
             backup(f) + "; прочитайте конфигурацию из контроллера и проверьте её";
    case Outcome::config_incomplete:
      // backup() returns a non-empty text on each of its paths, so the semicolons on both sides of
      // it always enclose something.
      return "файл конфигурации в контроллере неполный; " + backup(f) + "; запишите конфигурацию снова";
    case Outcome::config_unverified:
      return "файл конфигурации в контроллере не совпадает с отправленным; " + backup(f) +
             "; запишите конфигурацию снова";
    case Outcome::config_not_verified:
      return "файл конфигурации записан, но не проверен чтением; " + backup(f) +
             "; прочитайте конфигурацию из контроллера и сравните";
    case Outcome::no_firmware_image:
      return "в контроллере нет полного образа прошивки; установите прошивку снова";
    case Outcome::firmware_not_restarted:
      return "образ прошивки записан полностью, но перезапуск не запрошен; если контроллер не "
             "перезапустился сам, перезапустите его";
    case Outcome::objects_sent_unread:
      return "объекты отправлены в контроллер, но его файл после них не прочитан: следующая запись не будет "
             "сверена с ним";
    case Outcome::objects_partly_sent:
      return "отправлена только часть строк: конфигурация в контроллере изменена не полностью; прочитайте её "
             "из контроллера и проверьте";
  }
  return "";
}

}  // namespace in_russian

// A silent controller during a firmware installation, with outcome no_firmware_image, gives
// "контроллер не отвечает, передача прервана; в контроллере нет полного образа прошивки;
// установите прошивку снова". The "; " is added only when there is an outcome text, so no report
// ends in a dangling separator.
std::string russian(const Failure& failure) {
  std::string text = in_russian::problem(failure);
  const std::string left = in_russian::outcome(failure);
  if (!left.empty()) text += "; " + left;
  return text;
}

}  // namespace velk::session::words
