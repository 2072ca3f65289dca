// The questions, journal lines and titles of the controller workflows in Russian. Where a text has
// always been the program's own, it stays word for word.
#include "session/controller_session.h"
#include "session/workflow_words.h"

namespace velk::session::words {

// Has the same questions as the English overload; a case missing here would show the technician an
// empty question.
std::string russian(const effect::Ask& ask) {
  const std::string& serial = ask.serial;
  switch (ask.question) {
    case Question::write_other_controller:
      return "Конфигурация прочитана из контроллера " + ask.other + ". Записать её в контроллер " + serial +
             "?";
    case Question::write_file:
      // file_name_of drops the folders, as in English; the restore and firmware questions insert
      // other unchanged.
      return "записать файл " + file_name_of(ask.other) + " в контроллер " + serial + "?";
    case Question::write_empty:
      // The promise in brackets that a backup remains holds only if the workflow keeps one before
      // it writes.
      return "В конфигурации нет ни объектов, ни настроек. Записать пустую конфигурацию в контроллер " +
             serial + "? Всё, что в нём настроено, будет удалено (резервная копия останется).";
    case Question::overwrite_changed:
      return "Конфигурация в контроллере " + serial +
             " изменилась после того, как её прочитали: кто-то изменил её через веб-интерфейс контроллера "
             "или записал другую. Записать поверх? Эти изменения будут потеряны (резервная копия останется).";
    case Question::apply_over_changed:
      return "Конфигурация в контроллере " + serial +
             " изменилась после того, как её прочитали: кто-то изменил её через веб-интерфейс контроллера "
             "или записал другую. Применить изменения поверх? Изменения в тех же объектах будут потеряны.";
    case Question::restore:
      // The controller comes before the backup here, the reverse of the English order, so serial
      // and other stand in different places in the two texts.
      return "Записать в контроллер " + serial + " резервную копию " + ask.other +
             "? Что изменится в контроллере, показано в окне сравнения; его нынешняя конфигурация "
             "сохранится как резервная копия.";
    case Question::install_firmware:
      return "Установить прошивку " + ask.other + " в контроллер " + serial +
             "? Образы прошивки в контроллере будут заменены, затем он перезагрузится. Не отключайте "
             "контроллер до конца установки.";
    case Question::restart:
      // This question names no controller, so serial goes unused.
      return "Настройки сохранены. Перезагрузить устройство?";
  }
  return {};
}

// Uses the same fields as the English overload for each note, so a change in what detail carries
// has to suit both languages.
std::string russian(const effect::Note& note) {
  switch (note.what) {
    case Happening::read_from:
      return "Прочитано из контроллера " + note.serial;
    case Happening::written_to:
      // The count follows "байт: ", which lets the word keep one form for any number.
      return "Записано в контроллер " + note.serial + " и проверено чтением, байт: " + note.detail;
    case Happening::restarting:
      return "Перезагрузка контроллера " + note.serial;
    case Happening::firmware_installed:
      return "Прошивка установлена в контроллер " + note.serial + ": " + note.detail;
    case Happening::restored:
      return "Контроллер " + note.serial + " восстановлен из резервной копии " + note.detail;
    case Happening::backup_taken:
      return "резервная копия конфигурации: " + note.detail;
    case Happening::no_backup_needed:
      // Carries neither serial nor detail; it takes the place of the backup_taken line when there
      // was no file to copy.
      return "в контроллере нет файла конфигурации: резервной копии нет";
  }
  return {};
}

// The titles keep the same distinction as in English: a plain comparison, changes made since the
// read, and a preview of a restore.
std::string russian(Comparison kind) {
  switch (kind) {
    case Comparison::with_controller:
      return "Сравнение с контроллером";
    case Comparison::changed_on_controller:
      return "Изменено в контроллере после чтения";
    case Comparison::restore_preview:
      return "Что изменит в контроллере восстановление";
  }
  return {};
}

}  // namespace velk::session::words
