// OpenTherm data items a boiler adapter reports, under the short keys of its
// state record, with readable names and units for the state panel.
import type { Option, StateField } from './types';

export interface OpenThermItem { id: number; name: string; varname: string; label: string; unit?: string }

export const OPENTHERM_ITEMS: OpenThermItem[] = [
  { id: 0, name: 'Status', varname: 's', label: 'Состояние котла' },
  { id: 1, name: 'Control setpoint', varname: 'cs', label: 'Заданная температура теплоносителя', unit: '°C' },
  { id: 5, name: 'Application-specific fault flags', varname: 'ff', label: 'Флаги неисправностей' },
  { id: 6, name: 'Remote boiler parameter', varname: 'rbp', label: 'Удалённые параметры котла' },
  { id: 8, name: 'Control setpoint 2', varname: 'cs2', label: 'Заданная температура контура 2', unit: '°C' },
  { id: 115, name: 'OEM diagnostic code', varname: 'odc', label: 'Диагностический код производителя' },
  { id: 3, name: 'Slave configuration', varname: 'sc', label: 'Конфигурация котла' },
  { id: 126, name: 'Master product version', varname: 'mv', label: 'Версия адаптера (тип, версия)' },
  { id: 127, name: 'Slave product version', varname: 'sv', label: 'Версия котла (тип, версия)' },
  { id: 16, name: 'Room setpoint', varname: 'rp', label: 'Заданная температура в помещении', unit: '°C' },
  { id: 17, name: 'Relative Modulation Level', varname: 'rml', label: 'Уровень модуляции', unit: '%' },
  { id: 18, name: 'CH water pressure', varname: 'wp', label: 'Давление в системе отопления', unit: 'бар' },
  { id: 19, name: 'DHW flow rate', varname: 'fr', label: 'Расход ГВС', unit: 'л/мин' },
  { id: 23, name: 'Room setpoint CH2', varname: 'rsp2', label: 'Заданная температура в помещении, контур 2', unit: '°C' },
  { id: 24, name: 'Room temperature', varname: 'rt', label: 'Температура в помещении', unit: '°C' },
  { id: 25, name: 'Boiler water temperature', varname: 'bt', label: 'Температура теплоносителя', unit: '°C' },
  { id: 26, name: 'DHW temperature', varname: 'dt', label: 'Температура ГВС', unit: '°C' },
  { id: 27, name: 'Outside temperature', varname: 'ot', label: 'Температура на улице', unit: '°C' },
  { id: 28, name: 'Return water temperature', varname: 'rwt', label: 'Температура обратки', unit: '°C' },
  { id: 29, name: 'Solar storage temperature', varname: 'sst', label: 'Температура солнечного бака', unit: '°C' },
  { id: 30, name: 'Solar collector temperature', varname: 'sct', label: 'Температура солнечного коллектора', unit: '°C' },
  { id: 31, name: 'Flow temperature CH2', varname: 'ft2', label: 'Температура подачи, контур 2', unit: '°C' },
  { id: 32, name: 'DHW2 temperature', varname: 'dt2', label: 'Температура ГВС 2', unit: '°C' },
  { id: 33, name: 'Exhaust temperature', varname: 'et', label: 'Температура уходящих газов', unit: '°C' },
  { id: 116, name: 'Burner starts', varname: 'bs', label: 'Пусков горелки' },
  { id: 117, name: 'CH pump starts', varname: 'ps', label: 'Пусков насоса отопления' },
  { id: 118, name: 'DHW pump/valve starts', varname: 'dps', label: 'Пусков насоса/клапана ГВС' },
  { id: 119, name: 'DHW burder starts', varname: 'dbs', label: 'Пусков горелки на ГВС' },
  { id: 120, name: 'Burner operation hours', varname: 'bh', label: 'Наработка горелки', unit: 'ч' },
  { id: 121, name: 'CH pump operation hours', varname: 'ph', label: 'Наработка насоса отопления', unit: 'ч' },
  { id: 122, name: 'DHW pump/valve operation hours', varname: 'dph', label: 'Наработка насоса/клапана ГВС', unit: 'ч' },
  { id: 123, name: 'DHW burner operation hours', varname: 'dbh', label: 'Наработка горелки на ГВС', unit: 'ч' },
  { id: 48, name: 'Bounds for adjustment of DHW setpoint', varname: 'db', label: 'Пределы уставки ГВС (мин., макс.)', unit: '°C' },
  { id: 49, name: 'Bounds for adjustment of CH setpoint', varname: 'b', label: 'Пределы уставки отопления (мин., макс.)', unit: '°C' },
  { id: 14, name: 'Maximum relative modulation level', varname: 'mrml', label: 'Максимальный уровень модуляции', unit: '%' },
  { id: 15, name: 'Maximum boiler capacity & minimum modulation level', varname: 'bcml', label: 'Мощность котла и минимальная модуляция' },
  { id: 56, name: 'DHW setpoint', varname: 'ds', label: 'Уставка ГВС', unit: '°C' },
  { id: 57, name: 'max CH water setpoint', varname: 'ms', label: 'Максимальная уставка отопления', unit: '°C' },
  { id: 7, name: 'Cooling control signal', varname: 'cc', label: 'Сигнал управления охлаждением', unit: '%' },
  { id: 9, name: 'Remote override room setpoint', varname: 'rors', label: 'Внешняя уставка температуры помещения', unit: '°C' },
  { id: 100, name: 'Remote override function', varname: 'rof', label: 'Функции внешней уставки' },
];

const names = (pairs: [string, string][]): Option[] => pairs.map(([value, label]) => ({ value, label }));

const STATUS_FLAGS = names([
  ['f', 'Неисправность'], ['ch', 'Отопление'], ['dhw', 'ГВС'], ['fl', 'Горелка включена'],
  ['cl', 'Охлаждение'], ['ch2', 'Отопление, контур 2'], ['di', 'Диагностика'],
]);
const FAULT_FLAGS = names([
  ['sr', 'Требуется обслуживание'], ['lr', 'Блокировка, нужен сброс'], ['wp', 'Низкое давление воды'],
  ['gf', 'Нет пламени/газа'], ['ap', 'Ошибка давления воздуха'], ['wot', 'Перегрев воды'],
]);
const CONFIGURATION_FLAGS = names([
  ['dhw', 'Есть ГВС'], ['ct', 'Управление вкл./выкл.'], ['cc', 'Есть охлаждение'], ['dhwc', 'ГВС с бойлером'],
  ['mpf', 'Управление насосом запрещено'], ['ch2', 'Есть контур 2'],
]);
const OVERRIDE_FLAGS = names([['mcp', 'Ручное изменение уставки'], ['pcp', 'Изменение уставки программой']]);

/** Flag names of the items whose values are lists of flags (or hold one under `f`). */
export const OPENTHERM_FLAGS: Record<string, Option[]> = { s: STATUS_FLAGS, ff: FAULT_FLAGS, sc: CONFIGURATION_FLAGS, rof: OVERRIDE_FLAGS };
// How the items whose values are no plain numbers read: lists of flags, maps, pairs.
const SHOWN_AS: Record<string, Partial<StateField>> = {
  s: { show: 'flaglist', options: STATUS_FLAGS, alarmFlags: ['f'] },
  rof: { show: 'flaglist', options: OVERRIDE_FLAGS },
  ff: { show: 'values' }, sc: { show: 'values' }, bcml: { show: 'values' },
  rbp: { show: 'pair' }, mv: { show: 'version' }, sv: { show: 'version' },
  b: { show: 'bounds' }, db: { show: 'bounds' },
};

/** Readable fields of the `ot` map of a boiler adapter's state. */
export const OPENTHERM_STATE_FIELDS: StateField[] = OPENTHERM_ITEMS.map(({ varname, label, name, unit }) => {
  const item: StateField = { key: varname, label, labelEn: name };
  if (unit) item.unit = unit;
  return { ...item, ...SHOWN_AS[varname] };
});

/** Members of the map-shaped items. */
export const OPENTHERM_FAULT_FIELDS: StateField[] = [
  { key: 'f', label: 'Неисправности', show: 'flaglist', options: FAULT_FLAGS, alarmFlags: FAULT_FLAGS.map((o) => String(o.value)) },
  { key: 'c', label: 'Код ошибки производителя' },
];
export const OPENTHERM_CONFIGURATION_FIELDS: StateField[] = [
  { key: 'f', label: 'Возможности котла', show: 'flaglist', options: CONFIGURATION_FLAGS }, { key: 'm', label: 'Код производителя' },
];
export const OPENTHERM_CAPACITY_FIELDS: StateField[] = [
  { key: 'bc', label: 'Максимальная мощность', unit: 'кВт' }, { key: 'mml', label: 'Минимальная модуляция', unit: '%' },
];
