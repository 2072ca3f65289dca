// Texts of the page in Russian, with English for technicians who prefer it.
import { ENGLISH } from './i18n_en';

const TEXTS = {
  title: ['Конфигурация контроллера', 'Controller configuration'],
  noConfig: ['Конфигурация не загружена. Откройте файл или прочитайте её из контроллера.', 'No configuration loaded. Open a file or read it from the controller.'],
  search: ['Поиск: имя, номер, поле, значение', 'Search: name, id, field, value'],
  undo: ['Отменить', 'Undo'],
  redo: ['Повторить', 'Redo'],
  changed: ['Изменено', 'Changed'],
  noChanges: ['Без изменений', 'No changes'],
  compareWithController: ['Сравнить с контроллером', 'Compare with controller'],
  compareWithFile: ['Сравнить с файлом…', 'Compare with file…'],
  badComparison: ['Получено сравнение неверного вида', 'The comparison received has the wrong form'],
  apply: ['Применить в контроллере', 'Apply to controller'],
  applyShort: ['Применить', 'Apply'],
  errors: ['Ошибки', 'Errors'],
  warnings: ['Предупреждения', 'Warnings'],
  add: ['Добавить', 'Add'],
  duplicate: ['Копировать', 'Duplicate'],
  remove: ['Удалить', 'Delete'],
  cancel: ['Отмена', 'Cancel'],
  confirm: ['Подтвердить', 'Confirm'],
  name: ['Название', 'Name'],
  state: ['Состояние', 'State'],
  commands: ['Команды', 'Commands'],
  send: ['Отправить', 'Send'],
  log: ['Журнал', 'Log'],
  copy: ['Копировать', 'Copy'],
  clear: ['Очистить', 'Clear'],
  settings: ['Настройки устройства', 'Device settings'],
  unknownLines: ['Нераспознанные строки', 'Unrecognised lines'],
  unknownLinesHint: ['Строки файла, которые утилита не читает. Записываются обратно без изменений.', 'Lines of the file the utility does not read. Written back unchanged.'],
  unknownKeys: ['Значения, неизвестные редактору (сохраняются без изменений)', 'Values the editor does not know (kept unchanged)'],
  notSet: ['не задано', 'not set'],
  absent: ['нет в объекте', 'absent'],
  setValue: ['Задать', 'Set'],
  unset: ['Убрать', 'Remove'],
  choose: ['Выбрать…', 'Choose…'],
  notFound: ['не найден', 'not found'],
  specialValue: ['особое значение', 'special value'],
  noObjects: ['Объектов этого типа нет', 'No objects of this type'],
  selectObject: ['Выберите объект в списке', 'Select an object in the list'],
  newObject: ['новый', 'new'],
  newObjectName: ['Новый объект', 'New object'],
  objectWord: ['объект', 'object'],
  theController: ['контроллер', 'the controller'],
  jSent: ['{0}: отправлено', '{0}: sent'],
  jNotSent: ['{0}: не отправлено, нет связи с программой', '{0}: not sent, no connection to the program'],
  jCancelled: ['{0}: отменено', '{0}: cancelled'],
  jLoaded: ['Конфигурация загружена: объектов {0}{1}', 'Configuration loaded: {0} objects{1}'],
  jSaveGiven: ['Конфигурация передана программе для сохранения', 'Configuration handed to the program for saving'],
  jSaveStopped: ['Сохранение остановлено: ошибок {0}', 'Saving stopped: {0} errors'],
  jApplied: ['Применено в контроллере: отправлено объектов {0}, удалено {1}; счётчик изменений {2}', 'Applied to the controller: {0} objects sent, {1} removed; change counter {2}'],
  jApplyFailed: ['Применение не выполнено: нет связи с программой', 'Apply not done: no connection to the program'],
  jApplyNotSent: ['Применение не выполнено: объекты в контроллер не отправлены', 'Apply not done: no objects were sent to the controller'],
  jApplyPending: ['Предыдущее применение ещё не завершено', 'The previous apply has not finished yet'],
  jOutside: ['Страница открыта вне программы: команды не отправляются', 'The page is open outside the program: commands are not sent'],
  jBadConfig: ['Получена конфигурация неверного вида', 'A configuration of the wrong shape was received'],
  modified: ['изменён', 'changed'],
  removed: ['удалён', 'deleted'],
  lastUpdate: ['Обновлено', 'Updated'],
  stale: ['нет обновлений больше 30 с', 'no update for over 30 s'],
  noState: ['Состояние ещё не получено', 'No state received yet'],
  noData: ['нет данных', 'no data'],
  noReading: ['нет показания', 'no reading'],
  none: ['нет', 'none'],
  bitsSet: ['биты {0}', 'bits {0}'],
  thresholds: ['Пороги', 'Thresholds'],
  rawScaled: ['сырое значение {0} / {1}', 'raw value {0} / {1}'],
  typeVersion: ['тип {0}, версия {1}', 'type {0}, version {1}'],
  sinceTime: ['так с {0}', 'so since {0}'],
  boilerNormal: ['связь с адаптером и котлом есть, аварии нет', 'adapter and boiler connected, no failure'],
  results: ['Найдено', 'Found'],
  fieldsFound: ['Поля', 'Fields'],
  nothingFound: ['Ничего не найдено', 'Nothing found'],
  deleteTitle: ['Удалить объект?', 'Delete the object?'],
  referencedBy: ['На этот объект ссылаются:', 'This object is referenced by:'],
  applyTitle: ['Применить изменения в контроллере?', 'Apply the changes to the controller?'],
  toSend: ['Будут отправлены объекты', 'Objects to send'],
  toRemove: ['Будут удалены объекты', 'Objects to remove'],
  noObjectChanges: ['Изменённых объектов нет: отправлять нечего.', 'No changed objects: nothing to send.'],
  settingsNotApplied: ['Изменённые настройки устройства так не передаются: запишите конфигурацию в контроллер целиком.', 'Changed device settings are not sent this way: write the whole configuration to the controller.'],
  noHandler: ['Нет связи с программой: команда не отправлена', 'No connection to the program: command not sent'],
  showPassword: ['Показать', 'Show'],
  hidePassword: ['Скрыть', 'Hide'],
  deviceCommands: ['Команды контроллеру', 'Controller commands'],
  counters: ['Счётчики изменений', 'Change counters'],
  item: ['Элемент', 'Item'],
  bits: ['Число', 'Value'],
  issues: ['Проверка', 'Check'],
  noIssues: ['Ошибок нет', 'No problems'],
  close: ['Закрыть', 'Close'],
  yes: ['да', 'yes'],
  objectTypes: ['Типы объектов', 'Object types'],
  switchLanguage: ['Переключить на английский (English)', 'Switch to Russian'],
  pieces: ['шт.', 'items'],
  no: ['нет', 'no'],
  // What is wrong with a value: the end of a sentence about the field. {0}, {1}... are filled in.
  vRequired: ['обязательное значение не задано', 'a required value is not set'],
  vEmpty: ['текст не может быть пустым', 'the text must not be empty'],
  vNumber: ['нужно число', 'a number is needed'],
  vInteger: ['нужно целое число', 'a whole number is needed'],
  vBelow: ['значение {0} меньше допустимого {1}', 'the value {0} is below the least allowed {1}'],
  vAbove: ['значение {0} больше допустимого {1}', 'the value {0} is above the largest allowed {1}'],
  vText: ['нужен текст', 'a text is needed'],
  vBoolean: ['нужно «да» или «нет»', 'yes or no is needed'],
  vObjectId: ['нужен номер объекта', 'an object id is needed'],
  vObjectList: ['нужен список объектов', 'a list of objects is needed'],
  vNumberList: ['нужен список чисел через запятую', 'a list of numbers separated by commas is needed'],
  vIntegerList: ['нужен список целых чисел', 'a list of whole numbers is needed'],
  vTextList: ['нужен список текстов', 'a list of texts is needed'],
  vMap: ['нужен набор значений', 'a set of values is needed'],
  vList: ['нужен список', 'a list is needed'],
  vJson: ['нужен текст в формате JSON', 'JSON text is needed'],
  vMissing: ['объект {0} не существует', 'object {0} does not exist'],
  vMissingMany: ['объекты {0} не существуют', 'objects {0} do not exist'],
  vWrongType: ['объект {0} не подходит по типу', 'object {0} is of the wrong type'],
  vWrongTypeMany: ['объекты {0} не подходят по типу', 'objects {0} are of the wrong type'],
  vOrder: ['должно быть меньше, чем «{0}» ({1})', 'must be below "{0}" ({1})'],
  vTyped: ['введено «{0}»: {1}', 'typed "{0}": {1}'],
  vIdNotInteger: ['номер объекта должен быть целым числом', 'the object id must be a whole number'],
  vIdTaken: ['номер #{0} занят несколькими объектами', 'id #{0} is used by several objects'],
  vField: ['поле «{0}» — {1}', 'field "{0}": {1}'],
  vNotSaved: ['Конфигурация не сохранена: исправьте ошибки.', 'The configuration was not saved: correct the errors.'],
  vMore: ['…и ещё {0}', '…and {0} more'],
  vPrepareFailed: ['Не удалось подготовить конфигурацию к сохранению: {0}', 'The configuration could not be prepared for saving: {0}'],
  notInList: ['нет в списке', 'not in the list'],
  // Values that no installation has: warnings that say why. {0} the value, {1} the usual limit, {2} why.
  uAbove: ['значение {0} выше {1}: {2}', 'the value {0} is above {1}: {2}'],
  uBelow: ['значение {0} ниже {1}: {2}', 'the value {0} is below {1}: {2}'],
  uTemperature: ['таких температур не бывает ни в отоплении, ни на улице; проверьте, нет ли опечатки', 'neither heating nor the weather reaches such a temperature; check for a typing mistake'],
  uTemperatureTenths: ['значение задаётся в десятых долях градуса (200 — это 20.0 °C), а таких температур не бывает ни в отоплении, ни на улице', 'the value is in tenths of a degree (200 is 20.0 °C), and neither heating nor the weather reaches such a temperature'],
  uKelvinTenths: ['значение задаётся в десятых долях кельвина (2930 — это 20.0 °C), а таких температур не бывает ни в отоплении, ни на улице', 'the value is in tenths of a kelvin (2930 is 20.0 °C), and neither heating nor the weather reaches such a temperature'],
  uPressure: ['такого давления не бывает ни в отоплении, ни в водопроводе дома; давление задаётся в барах, а не в кПа или десятых долях', 'neither heating nor a building\'s water supply holds such a pressure; it is set in bar, not in kPa or tenths'],
  uCurve: ['значение {0} контроллер прочтёт обратно как кривую {1}: номера кривых — от 0.1 до 10.0, как есть хранятся числа от 101', 'the controller reads {0} back as curve {1}: curve numbers run from 0.1 to 10.0, and numbers from 101 up are kept as they are'],
} as const;

export type TextKey = keyof typeof TEXTS;

let english = false;
export const setEnglish = (on: boolean): void => { english = on; };
export const isEnglish = (): boolean => english;
export const t = (key: TextKey): string => TEXTS[key][english ? 1 : 0];
/** A text with its {0}, {1}... filled in. */
export const tf = (key: TextKey, ...args: (string | number)[]): string =>
  t(key).replace(/\{(\d)\}/g, (_, i: string) => String(args[Number(i)] ?? ''));
/**
 * A number in a message. Both languages write the decimal point, as every field shows and takes it
 * (a comma typed into a field is read as the point): a message quoting a field's value looks like the
 * field. Reals read from tenths lose their binary noise (25.100000000000023 is 25.1).
 */
export const num = (n: number): string => (Number.isInteger(n) ? String(n) : String(Number(n.toPrecision(15))));
export const label = (x: { label: string; labelEn?: string }): string => (english ? x.labelEn ?? ENGLISH[x.label] ?? x.label : x.label);
export const optionLabel = label;
export const hintOf = (x: { hint?: string; hintEn?: string }): string | undefined =>
  (english && x.hint ? x.hintEn ?? ENGLISH[x.hint] ?? x.hint : x.hint);

// Units as the field tables write them (in Russian) and in English.
const UNITS: Record<string, string> = {
  'с': 's', 'мин': 'min', 'мс': 'ms', 'ч': 'h', 'бар': 'bar', 'кОм': 'kΩ', 'Ом': 'Ω', 'В': 'V', 'дБм': 'dBm',
  'л/мин': 'l/min', 'кВт': 'kW', 'бит/с': 'bit/s',
};
export const unitLabel = (unit: string | undefined): string | undefined => (english && unit ? UNITS[unit] ?? unit : unit);
