// The controller's web interface and the timetables it follows.
import type { TypeSchema } from './types';
import {
  ANY, NAME, POSITION, REST, SERIAL, USUAL_KELVIN_TENTHS, USUAL_TENTHS, field, int, optRef, refList, settingRegister, text, fixed,
} from './common';

// Fixed reference types (see `fixed`), each named by its key: a week timetable's day timetables, an
// interval timetable's intervals, a panel's heating circuit.
const hour = (key: string, label: string, labelEn: string) => int(key, label, labelEn, { min: 0, max: 24, required: true });
const minute = (key: string, label: string, labelEn: string) => int(key, label, labelEn, { min: 0, max: 59, required: true });
const kelvinTenths = (key: string, label: string, labelEn: string) =>
  int(key, label, labelEn, { unit: '0.1 K', min: 0, max: 65535, default: 2730, required: true, usual: USUAL_KELVIN_TENTHS, hint: 'Десятые доли кельвина: 2730 = 0 °C, 2930 = 20 °C; 0 записывается как 2730' });

export const webElements: TypeSchema = {
  type: 'web_elements', typeId: 10, label: 'Элементы веб-интерфейса', labelEn: 'Web elements', group: 'web',
  fields: [
    NAME,
    int('type', 'Тип элемента', 'Element type', { min: 0, required: true }),
    text('label1', 'Надпись во включённом состоянии', 'Label when on', { required: true }),
    text('label2', 'Надпись в выключенном состоянии', 'Label when off', { required: true }),
    settingRegister({ required: true }),
    optRef('id_active', 'Объект при включении', 'Object when on', ANY, null, { required: true, special: [-1, 255], hint: '-1 и 255 — особые значения контроллера' }),
    optRef('id_passive', 'Объект при выключении', 'Object when off', ANY, null, { required: true }),
    POSITION,
    REST,
  ],
  listKeys: ['type', 'label1', 'label2'], commands: ['ChangeWebElementState'], stateKind: 'web_elements',
};

export const dayTimetables: TypeSchema = {
  type: 'day_timetables', typeId: 21, label: 'Суточные расписания', labelEn: 'Day timetables', group: 'web',
  fields: [
    field('temp24', 'Температура по часам', 'Hourly temperatures', 'integer_list', {
      unit: '0.1 °C', required: true, default: Array(24).fill(200), usual: USUAL_TENTHS, hint: '24 значения, с 0 до 23 часов; 200 = 20.0 °C',
    }),
  ],
  listKeys: ['temp24'], commands: [],
};

export const weekTimetables: TypeSchema = {
  type: 'week_timetables', typeId: 22, label: 'Недельные расписания', labelEn: 'Week timetables', group: 'web',
  fields: [
    fixed(refList('temp7', 'Суточные расписания по дням', 'Day timetables by weekday', ['day_timetables'], {
      required: true, hint: '7 суточных расписаний, с понедельника по воскресенье',
    })),
  ],
  listKeys: ['temp7'], commands: [],
};

export const timeIntervals: TypeSchema = {
  type: 'time_intervals', typeId: 33, label: 'Интервалы времени', labelEn: 'Time intervals', group: 'web',
  fields: [
    minute('sm', 'Начало: минуты', 'Start minute'),
    hour('sh', 'Начало: часы', 'Start hour'),
    minute('em', 'Конец: минуты', 'End minute'),
    hour('eh', 'Конец: часы', 'End hour'),
    kelvinTenths('temperature', 'Температура', 'Temperature'),
    int('action_register', 'Регистр действий', 'Action register', { min: 0, required: true }),
    REST,
  ],
  listKeys: ['sh', 'eh', 'temperature'], commands: [],
};

export const intervalTimetables: TypeSchema = {
  type: 'interval_timetables', typeId: 34, label: 'Интервальные расписания', labelEn: 'Interval timetables', group: 'web',
  fields: [
    fixed(refList('time_intervals', 'Интервалы', 'Intervals', ['time_intervals'], { required: true })),
    kelvinTenths('outside_default', 'Температура вне интервалов', 'Temperature outside intervals'),
    settingRegister({ required: true }),
    REST,
  ],
  listKeys: ['time_intervals', 'outside_default'], commands: [],
};

export const graphPanels: TypeSchema = {
  type: 'graph_panels', typeId: 39, label: 'Графические панели', labelEn: 'Graph panels', group: 'web',
  fields: [
    SERIAL, NAME,
    int('recipient_address', 'Адрес получателя', 'Recipient address', { min: 0, required: true }),
    fixed(optRef('circuit_id_in_main_panel', 'Контур на главном экране', 'Circuit on main screen', ['heating_circuits'], null, { required: true })),
    int('type', 'Тип панели', 'Panel type', { min: 0, nullable: true, nullValue: null, default: null, required: true }),
    REST,
  ],
  listKeys: ['serial', 'circuit_id_in_main_panel'], commands: [],
};

export const uiGroups: TypeSchema = {
  type: 'ui_groups', typeId: 42, label: 'Группы интерфейса', labelEn: 'Interface groups', group: 'web',
  fields: [
    NAME,
    int('icon', 'Значок', 'Icon', { min: 0, max: 255, required: true }),
    refList('items', 'Элементы', 'Items', ['web_elements', 'heating_circuits', 'guard_zones', 'scenarios', 'graph_panels'], { required: true }),
    POSITION,
    REST,
  ],
  listKeys: ['icon', 'items'], commands: [],
};

export const WEB_TYPES: TypeSchema[] = [
  webElements, dayTimetables, weekTimetables, timeIntervals, intervalTimetables, graphPanels, uiGroups,
];
