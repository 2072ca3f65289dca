// Wired inputs and outputs of the controller and its I/O extensions.
import type { TypeSchema } from './types';
import {
  NAME, POSITION, REST, SERIAL, calibrationShift, channel, colourBits, field, hysteresis, int,
  noConnectionTimeout, optRef, optTemperature, reactions, real, refList, rolConnectionLost, seconds, settingFlags,
  settingRegister, text, ANY, fixed, enumOf,
} from './common';

// Fixed reference types (see `fixed`), each named by its key: an analog input's calibration table,
// a wired sensor's I/O extension, an analog temperature sensor's NTC curve.
const temperatureReactions = [
  rolConnectionLost(),
  reactions('rol_temperature_upper_threshold', 'Реакции на превышение верхнего порога', 'Reactions: above upper threshold', { required: true }),
  reactions('rol_temperature_lower_threshold', 'Реакции на снижение ниже нижнего порога', 'Reactions: below lower threshold', { required: true }),
];
const recoveryList = reactions('recovery_list', 'Реакции на возврат в норму', 'Reactions: back to normal');
const IS_OUTSIDE = { bit: 0, label: 'Уличный датчик' };

export const analogInputs: TypeSchema = {
  type: 'analog_inputs', typeId: 0, label: 'Аналоговые входы', labelEn: 'Analog inputs', group: 'inputs',
  fields: [
    channel('physical_input_num', 'Номер физического входа', 'Physical input'),
    NAME,
    real('upper_threshold', 'Верхний порог', 'Upper threshold', { required: true, step: 0.001, hint: 'Для входа напряжения — в вольтах' }),
    real('lower_threshold', 'Нижний порог', 'Lower threshold', { required: true, step: 0.001, below: 'upper_threshold', hint: 'Для входа напряжения — в вольтах' }),
    seconds('active_level_timeout', 'Время удержания активного уровня', 'Active level timeout'),
    seconds('inactive_level_timeout', 'Время удержания пассивного уровня', 'Inactive level timeout'),
    settingFlags([{ bit: 2, label: 'Пороги с точностью до 0.001 В (вход напряжения)' }], { required: true }),
    reactions('notification_list', 'Реакции на срабатывание', 'Reactions: triggered', { required: true }),
    enumOf('sensor_type', 'Тип датчика', 'Sensor type', [{ value: 0, label: 'Вход напряжения', labelEn: 'Voltage input' }],
      { required: true, open: true, min: 0, hint: 'Другие типы — по номеру', hintEn: 'Other types by their number' }),
    recoveryList,
    reactions('upper_notification_list', 'Реакции на превышение верхнего порога', 'Reactions: above upper threshold'),
    int('impulse_frequency', 'Частота импульсов', 'Impulse frequency', { min: 0, default: 1 }),
    fixed(optRef('calibration', 'Таблица калибровки', 'Calibration table', ['calibration_tables'])),
    POSITION,
    int('units', 'Единицы измерения', 'Units', { min: 0 }),
    REST,
    int('voltage', 'Напряжение (служебное)', 'Voltage (internal)', { readOnly: true, default: -1, hint: 'Не записывается в контроллер' }),
  ],
  listKeys: ['physical_input_num', 'sensor_type'], commands: [], stateKind: 'analog_inputs',
};

export const wiredTemperatureSensors: TypeSchema = {
  type: 'wired_temperature_sensors', typeId: 1, label: 'Проводные датчики температуры', labelEn: 'Wired temperature sensors', group: 'inputs',
  fields: [
    SERIAL, NAME,
    optTemperature('upper_threshold', 'Верхний порог', 'Upper threshold'),
    optTemperature('lower_threshold', 'Нижний порог', 'Lower threshold', { below: 'upper_threshold' }),
    hysteresis(),
    noConnectionTimeout(),
    ...temperatureReactions,
    fixed(optRef('io_extension_id', 'Модуль расширения', 'I/O extension', ['io_extensions'])),
    recoveryList,
    settingFlags([
      IS_OUTSIDE, ...colourBits(6, 1),
      { bit: 7, label: 'Аппаратный слот, бит 0' }, { bit: 8, label: 'Аппаратный слот, бит 1' }, { bit: 9, label: 'Аппаратный слот, бит 2' },
      { bit: 10, label: 'Инвертировать отправку событий на сервер' },
    ]),
    POSITION,
    calibrationShift(),
    REST,
  ],
  listKeys: ['serial', 'upper_threshold', 'lower_threshold'], commands: [], stateKind: 'wired_temperature_sensors',
};

export const ioExtensions: TypeSchema = {
  type: 'io_extensions', typeId: 24, label: 'Модули расширения', labelEn: 'I/O extensions', group: 'inputs',
  fields: [
    SERIAL, NAME,
    rolConnectionLost(),
    text('device_version', 'Версия устройства', 'Device version', { hint: 'Сообщает само устройство' }),
    int('bus_address', 'Адрес на шине', 'Bus address', { min: 0, max: 255 }),
    int('type', 'Тип', 'Type', { min: 0 }),
    refList('related_list', 'Связанные объекты', 'Related objects', ANY),
    settingRegister(),
    REST,
  ],
  listKeys: ['serial', 'bus_address'], commands: [],
};

export const analogTemperatureSensors: TypeSchema = {
  type: 'analog_temperature_sensors', typeId: 27, label: 'Аналоговые датчики температуры', labelEn: 'Analog temperature sensors', group: 'inputs',
  fields: [
    channel('physical_input_num', 'Номер физического входа', 'Physical input'),
    NAME,
    int('type', 'Тип датчика', 'Sensor type', { min: 0, required: true }),
    optTemperature('upper_threshold', 'Верхний порог', 'Upper threshold'),
    optTemperature('lower_threshold', 'Нижний порог', 'Lower threshold', { below: 'upper_threshold' }),
    hysteresis(),
    noConnectionTimeout(),
    ...temperatureReactions,
    fixed(optRef('ntc', 'Кривая NTC', 'NTC curve', ['ntc_temperature_curves'], null, { required: true })),
    real('pull_up', 'Подтягивающий резистор', 'Pull-up resistor', { unit: 'кОм', step: 0.001, min: 0, required: true, default: 10 }),
    calibrationShift({ required: true }),
    recoveryList,
    settingFlags([IS_OUTSIDE]),
    POSITION,
    REST,
  ],
  listKeys: ['physical_input_num', 'type', 'ntc'], commands: [], stateKind: 'analog_temperature_sensors',
};

export const ntcTemperatureCurves: TypeSchema = {
  type: 'ntc_temperature_curves', typeId: 28, label: 'Кривые NTC', labelEn: 'NTC curves', group: 'inputs',
  fields: [
    field('x', 'Сопротивление в точках', 'Resistance points', 'integer_list', {
      unit: 'Ом', min: 0, max: 4294967295, required: true, default: [],
      hint: 'По одному значению на точку кривой; число точек как у температур',
    }),
    field('y', 'Температура в точках', 'Temperature points', 'real_list', {
      unit: '°C', step: 1, required: true, default: [], hint: 'Целые градусы: дробная часть не сохраняется',
    }),
    REST,
  ],
  listKeys: ['x'], commands: [],
};

export const analogOutputs: TypeSchema = {
  type: 'analog_outputs', typeId: 53, label: 'Аналоговые выходы', labelEn: 'Analog outputs', group: 'inputs',
  fields: [
    NAME,
    int('min_value', 'Минимальное значение', 'Minimum', { required: true, below: 'max_value' }),
    int('max_value', 'Максимальное значение', 'Maximum', { required: true, default: 100 }),
    int('step', 'Шаг', 'Step', { required: true, min: 0, default: 1 }),
    int('unit', 'Единица измерения', 'Unit', { required: true, min: 0 }),
    int('mult', 'Множитель', 'Multiplier', { required: true, default: 1 }),
    settingRegister({ required: true }),
    int('physical_output', 'Физический выход', 'Physical output', { required: true, min: -1, max: 255, default: -1, hint: '-1 — не назначен' }),
    REST,
  ],
  listKeys: ['physical_output', 'min_value', 'max_value'], commands: ['ChangeAnalogOutputValue'], stateKind: 'analog_outputs',
};

export const INPUT_TYPES: TypeSchema[] = [
  analogInputs, wiredTemperatureSensors, ioExtensions, analogTemperatureSensors, ntcTemperatureCurves, analogOutputs,
];
