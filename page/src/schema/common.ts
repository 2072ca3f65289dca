// Builders for the fields that recur across object types, so that each type
// file reads like the controller's own field list and the value rules
// (channels, optional references, temperatures, time units) are stated once.
import type { Bit, FieldKind, FieldSchema, Option, Usual } from './types';

export type Extra = Omit<Partial<FieldSchema>, 'key' | 'label' | 'labelEn' | 'kind'>;

export function field(key: string, label: string, labelEn: string, kind: FieldKind, extra: Extra = {}): FieldSchema {
  return { key, label, labelEn, kind, ...extra };
}

// The configuration format says nothing about which types a reference may hold: a reference is a bare
// object id. Targets therefore only order the reference picker, and a reference to another type is
// accepted. Only where the field's own meaning names the kind of object (a circuit's temperature
// sensors, a group's boilers, a user's roles...) does `fixed` make another type a fault; each such
// field says so where it is defined.
export const fixed = (f: FieldSchema): FieldSchema => ({ ...f, fixedTargets: true });

// What the controller usually runs when an event fires (output actions, notifications, scenarios,
// commands): a suggestion for the picker, not a rule.
export const REACTIONS = ['output_actions', 'notifications', 'scenarios', 'commands'];
export const TEMPERATURE_SENSORS = ['wired_temperature_sensors', 'analog_temperature_sensors', 'radiosensors'];
export const SENSORS = [
  'analog_inputs', 'wired_temperature_sensors', 'analog_temperature_sensors',
  'radiosensors', 'radiosensors433', 'analog_duts', 'digital_duts', 'radio_duts',
];
export const ANY = ['*'];

export const text = (key: string, label: string, labelEn: string, extra: Extra = {}): FieldSchema =>
  field(key, label, labelEn, 'text', { default: '', ...extra });
export const int = (key: string, label: string, labelEn: string, extra: Extra = {}): FieldSchema =>
  field(key, label, labelEn, 'integer', { step: 1, default: 0, ...extra });
export const real = (key: string, label: string, labelEn: string, extra: Extra = {}): FieldSchema =>
  field(key, label, labelEn, 'real', { default: 0, ...extra });
export const bool = (key: string, label: string, labelEn: string, extra: Extra = {}): FieldSchema =>
  field(key, label, labelEn, 'boolean', { default: false, ...extra });
export const enumOf = (key: string, label: string, labelEn: string, options: Option[], extra: Extra = {}): FieldSchema =>
  field(key, label, labelEn, 'enum', { options, default: options[0]?.value, ...extra });
export const flags = (key: string, label: string, labelEn: string, bits: Bit[], extra: Extra = {}): FieldSchema =>
  field(key, label, labelEn, 'flags', { bits, min: 0, default: 0, ...extra });
export const json = (key: string, label: string, labelEn: string, extra: Extra = {}): FieldSchema =>
  field(key, label, labelEn, 'json', extra);

/** A required id of one object. */
export const ref = (key: string, label: string, labelEn: string, targets: string[], extra: Extra = {}): FieldSchema =>
  field(key, label, labelEn, 'reference', { targets, required: true, ...extra });
/** An id that may be absent; the document stores "none" as null (0 in the text) or as 0 itself. */
export const optRef = (key: string, label: string, labelEn: string, targets: string[], nullValue: null | 0 = null, extra: Extra = {}): FieldSchema =>
  field(key, label, labelEn, 'reference', { targets, nullable: true, nullValue, default: nullValue, ...extra });
export const refList = (key: string, label: string, labelEn: string, targets: string[], extra: Extra = {}): FieldSchema =>
  field(key, label, labelEn, 'reference_list', { targets, default: [], ...extra });
export const reactions = (key: string, label: string, labelEn: string, extra: Extra = {}): FieldSchema =>
  refList(key, label, labelEn, REACTIONS, { hint: 'Что выполнить при событии: действия выходов, оповещения, сценарии, команды', ...extra });

export const NAME: FieldSchema = text('name', 'Название', 'Name', { required: true, nonEmpty: true });
export const SERIAL: FieldSchema = text('serial', 'Серийный номер', 'Serial number', { required: true, nonEmpty: true });
export const POSITION: FieldSchema = int('position', 'Порядок в списке', 'Position', { min: 0, hint: '0 — после упорядоченных объектов' });
export const REST: FieldSchema = json('rest', 'Дополнительные аргументы', 'Extra arguments', {
  hint: 'Аргументы, которые утилита не знает (новая прошивка); записываются обратно без изменений',
});
export const settingRegister = (extra: Extra = {}): FieldSchema =>
  int('setting_register', 'Регистр настроек', 'Setting register', { min: 0, ...extra });
export const settingFlags = (bits: Bit[], extra: Extra = {}): FieldSchema =>
  flags('setting_register', 'Регистр настроек', 'Setting register', bits, extra);

/** A hardware channel number; 255 in the text is "not assigned", shown as -1. */
export const channel = (key: string, label: string, labelEn: string, extra: Extra = {}): FieldSchema =>
  int(key, label, labelEn, { min: -1, max: 254, default: -1, required: true, hint: '-1 — не назначен', ...extra });

// Storage limits. A temperature is kept in tenths of a kelvin in 16 bits (0 to 65535 tenths: -273.0 to
// 6280.5 °C); seconds and minutes as milliseconds in 32 bits.
export const TEMPERATURE_MIN = -273;
export const TEMPERATURE_MAX = 6280.5;
const MS_MAX = 4294967295;
// Neither a heating system nor the weather it answers goes beyond these: a temperature outside them is
// a typing mistake or a value in the wrong unit. The ends of the storage range are the text's 0 and
// 65535, which the controller writes for "no value" (a circuit's water limits read -273 that way).
export const USUAL_LOWEST = -60;
export const USUAL_HIGHEST = 150;
export const USUAL_TEMPERATURE: Usual = { why: 'temperature', min: USUAL_LOWEST, max: USUAL_HIGHEST, markers: [TEMPERATURE_MIN, TEMPERATURE_MAX] };
/** The same limits for temperatures kept in tenths of a degree (200 = 20.0 °C). */
export const USUAL_TENTHS: Usual = { why: 'temperatureTenths', min: USUAL_LOWEST * 10, max: USUAL_HIGHEST * 10 };
/** The same limits for temperatures kept in tenths of a kelvin (2930 = 20.0 °C); 0 is written as 2730. */
export const USUAL_KELVIN_TENTHS: Usual = {
  why: 'kelvinTenths', min: (USUAL_LOWEST + 273) * 10, max: (USUAL_HIGHEST + 273) * 10, markers: [0, 65535],
};
export const temperature = (key: string, label: string, labelEn: string, extra: Extra = {}): FieldSchema =>
  real(key, label, labelEn, { unit: '°C', step: 0.1, min: TEMPERATURE_MIN, max: TEMPERATURE_MAX, required: true, usual: USUAL_TEMPERATURE, ...extra });
/** A temperature whose absence is the empty text (0 in the text). */
export const optTemperature = (key: string, label: string, labelEn: string, extra: Extra = {}): FieldSchema =>
  real(key, label, labelEn, { unit: '°C', step: 0.1, min: TEMPERATURE_MIN, max: TEMPERATURE_MAX, nullable: true, nullValue: '', default: '', required: true, usual: USUAL_TEMPERATURE, ...extra });
export const hysteresis = (extra: Extra = {}): FieldSchema =>
  real('hysteresis', 'Гистерезис', 'Hysteresis', { unit: '°C', step: 0.1, min: 0, required: true, ...extra });
/** Seconds in the document, milliseconds in the text. */
export const seconds = (key: string, label: string, labelEn: string, extra: Extra = {}): FieldSchema =>
  real(key, label, labelEn, { unit: 'с', step: 0.001, min: 0, max: MS_MAX / 1000, required: true, ...extra });
/** Minutes in the document, milliseconds in the text. */
export const minutes = (key: string, label: string, labelEn: string, extra: Extra = {}): FieldSchema =>
  real(key, label, labelEn, { unit: 'мин', step: 0.1, min: 0, max: Math.floor(MS_MAX / 60) / 1000, required: true, ...extra });
/** Milliseconds as the text holds them, in 32 bits. */
export const milliseconds = (key: string, label: string, labelEn: string, extra: Extra = {}): FieldSchema =>
  int(key, label, labelEn, { unit: 'мс', min: 0, max: MS_MAX, required: true, ...extra });
/** Signed tenths in one byte. */
export const calibrationShift = (extra: Extra = {}): FieldSchema =>
  real('calibration_shift', 'Поправка показаний', 'Calibration shift', { unit: '°C', min: -12.8, max: 12.7, step: 0.1, ...extra });
export const noConnectionTimeout = (extra: Extra = {}): FieldSchema =>
  minutes('no_connection_timeout', 'Время до потери связи', 'No-connection timeout', extra);
export const rolConnectionLost = (extra: Extra = {}): FieldSchema =>
  reactions('rol_connection_lost', 'Реакции на потерю связи', 'Reactions: connection lost', { required: true, ...extra });

/** Bits 0..6 of a weekday register: Monday first. */
const WEEKDAYS_EN = ['Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat', 'Sun'];
export const WEEKDAY_BITS: Bit[] = ['Пн', 'Вт', 'Ср', 'Чт', 'Пт', 'Сб', 'Вс'].map((label, bit) => ({ bit, label, labelEn: WEEKDAYS_EN[bit] }));
export const colourBits = (count: number, first: number): Bit[] =>
  Array.from({ length: count }, (_, i) => ({ bit: first + i, label: `Цвет, бит ${i}`, labelEn: `Colour, bit ${i}` }));

/** A timetable switch with the days and the time of day (minutes after midnight). */
export const timetable = (required: boolean): FieldSchema =>
  field('timetable', 'Расписание', 'Timetable', 'object', {
    required,
    default: { checked: false, weekday_register: 0, time: 0 },
    fields: [
      bool('checked', 'По расписанию', 'Scheduled', { required }),
      flags('weekday_register', 'Дни недели', 'Weekdays', WEEKDAY_BITS, { max: 127 }),
      int('time', 'Время суток', 'Time of day', { unit: 'мин', min: 0, max: 1439, hint: 'Минуты от полуночи: 480 = 08:00' }),
    ],
  });
