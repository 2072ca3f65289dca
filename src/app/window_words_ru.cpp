// What the window says in Russian. Where a text has always been the program's own, it stays word for word.
#include "app/window_words.h"

namespace velk::app::window_words {

// Gives the Russian text for one Say value through a single switch that keeps no state, so the
// result depends on the argument alone. Besides finished texts there are patterns, where %1, %2 or
// %3 mark the places for values, and openings that end in a space and need the value appended.
// Which shape a text has is part of its contract with the callers: if a placeholder is lost, the
// value has nowhere to go, and if a closing space is lost, the words run together.
QString russian(Say what) {
  switch (what) {
    case Say::config_unreadable:
      return QStringLiteral("Не могу прочитать конфигурационный файл. Возможно он устарел.");
    case Say::settings_saved:
      return QStringLiteral("Настройки сохранены");
    // %1 is the place that QString::arg fills: with "a.txt" the text becomes "Сохранено в файл
    // a.txt".
    case Say::saved_to_file:
      return QStringLiteral("Сохранено в файл %1");
    case Say::file_opened:
      return QStringLiteral("Открыт файл %1");
    case Say::controller_file_saved:
      return QStringLiteral("Конфигурация контроллера сохранена в файл %1");
    // Unlike saved_to_file, this has no %1 and ends in a space, so the file name has to be
    // appended; arg would find no place to put it.
    case Say::settings_saved_to_file:
      return QStringLiteral("Настройки сохранены в файл ");
    // Two values, the file in %1 and the reason in %2. QString::arg replaces the lowest number
    // still present, so in a chain of single calls the file goes first. A file name that itself
    // contains "%2" stays whole only when both values are given in one arg call.
    case Say::cannot_read_file:
      return QStringLiteral("Не удалось прочитать файл %1: %2");
    case Say::cannot_write_file:
      return QStringLiteral("Не удалось записать файл %1: %2");
    case Say::not_in_windows_1251:
      return QStringLiteral("Настройки содержат знак, которого нет в кодировке Windows-1251: %1");
    case Say::cannot_convert:
      return QStringLiteral("Не могу преобразовать настройки в текст: %1");
    case Say::unsaved_question:
      return QStringLiteral("В конфигурации есть несохранённые изменения. Сохранить их в файл?");
    case Say::save_choice:
      return QStringLiteral("Сохранить");
    case Say::discard_choice:
      return QStringLiteral("Не сохранять");
    case Say::cancel_choice:
      return QStringLiteral("Отмена");
    case Say::overwrite_choice:
      return QStringLiteral("Записать поверх");
    // The compiler joins the two literals with nothing between them, so the space closing the
    // first one is what separates the words.
    case Say::close_during_write:
      return QStringLiteral(
          "Идёт запись в контроллер. Если закрыть программу сейчас, файл в контроллере "
          "останется неполным. Всё равно закрыть?");
    case Say::firmware_installed:
      return QStringLiteral("Устройство перепрошито. Перезагружается.");
    case Say::comparison_with_file:
      return QStringLiteral("Сравнение с файлом ");
    case Say::no_controller:
      return QStringLiteral("Контроллер не подключён");
    case Say::no_serial_number:
      return QStringLiteral(
          "У контроллера нет серийного номера: его резервные копии не отличить от копий "
          "других контроллеров");
    case Say::no_backups:
      return QStringLiteral("Резервных копий контроллера %1 нет");
    case Say::restore_title:
      return QStringLiteral("Восстановить из резервной копии");
    // The text promises two things, newest copies first and a look at the changes before writing,
    // so the order of the list and the steps of a restore have to stay in line with it.
    case Say::restore_label:
      return QStringLiteral(
          "Резервные копии контроллера %1, новые первыми. Перед записью будет показано, что "
          "изменится.");
    // With the number after the colon the noun keeps one form; before the noun, Russian would need
    // three (1 объект, 2 объекта, 5 объектов).
    case Say::backup_objects:
      return QStringLiteral("объектов: %1");
    case Say::not_a_configuration:
      return QStringLiteral("НЕ КОНФИГУРАЦИЯ");
    case Say::bytes:
      return QStringLiteral("байт");
    // The four reasons are lower-case phrases without a full stop, fit to stand inside a longer
    // line. reason_unknown has the same form, so it can take the place of the others.
    case Say::reason_write:
      return QStringLiteral("перед записью");
    case Say::reason_firmware:
      return QStringLiteral("перед установкой прошивки");
    case Say::reason_restore:
      return QStringLiteral("перед восстановлением");
    case Say::reason_unknown:
      return QStringLiteral("причина неизвестна");
    case Say::cannot_read:
      return QStringLiteral("не прочитать ");
    case Say::login_controller:
      return QStringLiteral("Контроллер: ");
    case Say::login_denied:
      return QStringLiteral("Неверный пароль");
    case Say::menu_cut:
      return QStringLiteral("Вырезать");
    case Say::menu_copy:
      return QStringLiteral("Копировать");
    case Say::menu_paste:
      return QStringLiteral("Вставить");
    case Say::menu_select_all:
      return QStringLiteral("Выделить всё");
    case Say::trends_notice:
      return QStringLiteral("Графики: ");
    case Say::copy_missing_objects:
      return QStringLiteral("В источнике нет объектов с номерами %1");
    case Say::copy_failed:
      return QStringLiteral("Не удалось скопировать объекты: %1");
    // One text covers three causes: an empty name, one that is too long and one that starts with a
    // dot. If the rules for names change, this list of causes has to change with them.
    case Say::template_bad_name:
      return QStringLiteral(
          "«%1» не годится как имя шаблона: оно пустое, слишком длинное или начинается с точки");
    case Say::template_exists:
      return QStringLiteral("Шаблон «%1» уже есть");
    case Say::template_missing:
      return QStringLiteral("Шаблона «%1» нет");
    case Say::template_saved:
      return QStringLiteral("Шаблон «%1» сохранён: %2");
    case Say::template_unchanged:
      return QStringLiteral("Шаблон не изменён: %1");
    case Say::nothing_to_report:
      return QStringLiteral("Нет конфигурации для отчёта: прочитайте её из контроллера или откройте файл");
    // Qt's file dialogs split such a text at ";;" and take the patterns from the brackets, so
    // ";;", (*.pdf) and (*.html) are syntax, while the words before them may be reworded.
    case Say::report_filters:
      return QStringLiteral("Документ PDF (*.pdf);;Страница HTML (*.html)");
    case Say::report_saved:
      return QStringLiteral("Отчёт для заказчика сохранён: %1");
    case Say::report_not_printed:
      return QStringLiteral("Отчёт не удалось напечатать в PDF: %1");
    case Say::bundle_title:
      return QStringLiteral("Пакет для поддержки");
    case Say::bundle_text:
      return QStringLiteral(
          "В пакет войдёт то, что ниже. Пароли и коды пользователей лучше скрыть: поддержке они не нужны.");
    // Three column titles in one text, parted by '|': file, size, what it is. A title therefore
    // cannot contain a bar itself, and the order of the three matters.
    case Say::bundle_headers:
      return QStringLiteral("Файл|Размер|Что это");
    case Say::bundle_hide_secrets:
      return QStringLiteral("Скрыть пароли и коды пользователей");
    case Say::bundle_save:
      return QStringLiteral("Сохранить…");
    case Say::bundle_filters:
      return QStringLiteral("Архив ZIP (*.zip)");
    case Say::bundle_saved:
      return QStringLiteral("Пакет для поддержки сохранён: %1");
    case Say::bundle_failed:
      return QStringLiteral("Пакет для поддержки не собран: %1");
    // From here to bundle_log stand the descriptions of the kinds of file in a bundle. The
    // configuration has two, because its text differs when passwords and codes are hidden.
    case Say::bundle_manifest:
      return QStringLiteral("опись пакета: версии программы, Qt и системы, контроллер");
    case Say::bundle_configuration:
      return QStringLiteral("конфигурация");
    case Say::bundle_configuration_redacted:
      return QStringLiteral("конфигурация, пароли и коды скрыты");
    case Say::bundle_comparison:
      return QStringLiteral("сравнение с последней записанной версией");
    case Say::bundle_states:
      return QStringLiteral("последние состояния объектов");
    // The 30 days are written out in words here, while the journal's span is computed from
    // JOURNAL_DAYS in bundle/site_facts.h. Change both together, or the window will describe
    // another period than the bundle holds.
    case Say::bundle_journal:
      return QStringLiteral("журнал и события контроллера за 30 дней");
    case Say::bundle_log:
      return QStringLiteral("журнал программы");
    case Say::history_unavailable:
      return QStringLiteral("История недоступна: %1");
    case Say::history_no_controller:
      return QStringLiteral("Нет контроллера: история ведётся по серийному номеру контроллера");
    case Say::versions_compared:
      return QStringLiteral("Версия %1 → версия %2");
    case Say::version_with_document:
      return QStringLiteral("Версия %1 → открытый документ");
    case Say::version_opened:
      return QStringLiteral("Открыта версия %1 из истории");
    // The order of the values carries the meaning: the version, the controller it was recorded
    // from, then the one connected now. Swapping the last two still gives a correct sentence, but
    // a false one.
    case Say::version_of_other_controller:
      return QStringLiteral("Версия %1 записана с контроллера %2, а подключён %3");
    case Say::technician_title:
      return QStringLiteral("Имя техника");
    case Say::technician_label:
      return QStringLiteral("Имя, которым подписаны версии в истории и отчёты для заказчика:");
    case Say::technician_saved:
      return QStringLiteral("Имя техника: %1");
    case Say::history_sync_failed:
      return QStringLiteral("Историю не удалось синхронизировать: %1");
    // These five words are for display. The search for the last written version in
    // bundle/site_facts.cpp compares history::action_word instead, so rewording them does not
    // affect it.
    case Say::history_read:
      return QStringLiteral("чтение");
    case Say::history_backup:
      return QStringLiteral("резервная копия");
    case Say::history_write:
      return QStringLiteral("запись");
    case Say::history_restore:
      return QStringLiteral("восстановление");
    case Say::history_firmware:
      return QStringLiteral("прошивка");
  }
  // Reached only by a value that matches no case, such as a number cast to Say; the result is a
  // null QString, which shows as no text. As the switch has no default, a compiler can warn when a
  // new Say value has no Russian text.
  return {};
}

}  // namespace velk::app::window_words
