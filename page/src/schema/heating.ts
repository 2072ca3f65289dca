// Boilers, circuits and the devices that heat the building.
import type { TypeSchema, Usual } from './types';
import { BOILER_MODEL_OPTIONS } from './boiler_models';
import {
  NAME, POSITION, REST, TEMPERATURE_SENSORS, bool, channel, enumOf, field, flags, hysteresis, int, minutes,
  optRef, optTemperature, reactions, real, ref, refList, seconds, settingFlags, settingRegister, temperature, text, fixed,
  USUAL_TENTHS,
} from './common';

// Fixed reference types (see `fixed`): the air, hot-water and water sensors of circuits, modes and
// cascades measure a temperature, so they are temperature sensors; a mode's zone names a heating
// circuit; the boilers of a group or cascade and its lead boiler are boiler adapters.
const BOILERS = ['boiler_adapters'];
const HEAT_SOURCES = ['boiler_adapters', 'boiler_groups', 'boiler_cascades', 'heating_circuits'];
const CONTROL_DEVICES = ['boiler_adapters', 'boiler_groups', 'boiler_cascades', 'relay_controls', 'threeway_taps', 'pumps', 'analog_outputs'];
const pumpOrRelayCommands = ['SetTestPumpOrRelay'];
// Heating systems run at 1 to 3 bar and a building's water supply below 10; their fittings are made
// for 16 at most. More is a pressure typed in kPa or in tenths.
const USUAL_PRESSURE: Usual = { why: 'pressure', max: 16 };

export const boilerAdapters: TypeSchema = {
  type: 'boiler_adapters', typeId: 6, label: 'Адаптеры котлов', labelEn: 'Boiler adapters', group: 'heating',
  fields: [
    bool('isManual', 'Добавлен вручную', 'Added manually', { readOnly: true, hint: 'Не записывается в контроллер' }),
    field('serial', 'Серийный номер', 'Serial number', 'object', {
      required: true, default: { builtIn: false, value: '' },
      fields: [
        bool('builtIn', 'Встроенный адаптер', 'Built-in adapter', { readOnly: true, hint: 'Номера 0000, 0001, 0002' }),
        text('value', 'Номер', 'Number', { required: true }),
      ],
    }),
    NAME,
    flags('type', 'Тип и флаги адаптера', 'Type and flags', [
      { bit: 7, label: 'Уличный датчик адаптера' },
      { bit: 9, label: 'Внешняя панель' },
      { bit: 10, label: 'Адаптер отключён' },
    ], { required: true, hint: 'Младшие биты — тип адаптера' }),
    int('max_modulation_level', 'Максимальный уровень модуляции', 'Maximum modulation level', { unit: '%', min: 0, max: 100, default: 100 }),
    int('logged_parameter_register', 'Регистр записываемых параметров', 'Logged parameter register', { min: 0, required: true }),
    enumOf('boiler_model', 'Модель котла', 'Boiler model', BOILER_MODEL_OPTIONS, { required: true, default: '' }),
    reactions('rol_connection_lost', 'Реакции на потерю связи', 'Reactions: connection lost', { required: true }),
    reactions('rol_boiler_failure', 'Реакции на аварию котла', 'Reactions: boiler failure', { required: true }),
    int('slot', 'Слот', 'Slot', { min: 0 }),
    POSITION,
    reactions('rol_connection_found', 'Реакции на восстановление связи', 'Reactions: connection restored'),
    reactions('rol_boiler_restore', 'Реакции на устранение аварии котла', 'Reactions: boiler restored'),
    REST,
  ],
  listKeys: ['serial', 'boiler_model'], commands: ['ExternalPanel'], stateKind: 'boiler_adapters',
};

export const relayControls: TypeSchema = {
  type: 'relay_controls', typeId: 14, label: 'Релейные выходы', labelEn: 'Relay controls', group: 'heating',
  fields: [
    NAME,
    channel('physical_output', 'Физический выход', 'Physical output'),
    settingRegister({ hint: 'Бит 3 при записи повторяет бит 0' }),
    REST,
  ],
  listKeys: ['physical_output'], commands: pumpOrRelayCommands, stateKind: 'relay_controls',
};

export const threewayTaps: TypeSchema = {
  type: 'threeway_taps', typeId: 15, label: 'Трёхходовые краны', labelEn: 'Three-way taps', group: 'heating',
  fields: [
    NAME,
    channel('physical_output1', 'Физический выход 1', 'Physical output 1'),
    channel('physical_output2', 'Физический выход 2', 'Physical output 2'),
    seconds('step_time', 'Время шага', 'Step time', { default: 1 }),
    seconds('closing_time', 'Время полного хода', 'Closing time', { default: 120 }),
    real('coefficient', 'Коэффициент', 'Coefficient', { step: 0.001 }),
    settingFlags([{ bit: 0, label: 'Период шага всегда 10 с' }]),
    seconds('step_period', 'Период шага', 'Step period', { default: 10, required: false }),
    REST,
  ],
  listKeys: ['physical_output1', 'physical_output2'], commands: ['SetTestTap'], stateKind: 'threeway_taps',
};

export const heatingCircuits: TypeSchema = {
  type: 'heating_circuits', typeId: 16, label: 'Контуры отопления', labelEn: 'Heating circuits', group: 'heating',
  fields: [
    NAME,
    // Type 1 reads the hot-water sensors; every other type the air sensors; types above 1 switch
    // between winter and summer.
    enumOf('type', 'Тип контура', 'Circuit type', [
      { value: 0, label: 'Отопление по датчикам воздуха', labelEn: 'Heating by air sensors' },
      { value: 1, label: 'ГВС (датчики ГВС)', labelEn: 'Hot water (hot-water sensors)' },
      { value: 2, label: 'Отопление с переключением зима/лето', labelEn: 'Heating with winter/summer switch' },
    ], { required: true, open: true, min: 0, default: 2, hint: 'Номер типа выше 2 тоже переключает зиму и лето', hintEn: 'Type numbers above 2 also switch between winter and summer' }),
    optTemperature('water_min_temperature', 'Минимальная температура теплоносителя', 'Minimum water temperature', { nullValue: null, default: 30, below: 'water_max_temperature', hint: 'Не используется для ГВС' }),
    optTemperature('water_max_temperature', 'Максимальная температура теплоносителя', 'Maximum water temperature', { nullValue: null, default: 80, hint: 'Не используется для ГВС' }),
    fixed(optRef('air_temp_sensor', 'Датчик температуры воздуха', 'Air temperature sensor', TEMPERATURE_SENSORS)),
    fixed(optRef('air_temp_sensor_reserve', 'Резервный датчик воздуха', 'Reserve air sensor', TEMPERATURE_SENSORS, null, { required: true })),
    fixed(optRef('dhw_temp_sensor', 'Датчик температуры ГВС', 'DHW temperature sensor', TEMPERATURE_SENSORS, null, { required: true })),
    fixed(optRef('dhw_temp_sensor_reserve', 'Резервный датчик ГВС', 'Reserve DHW sensor', TEMPERATURE_SENSORS, null, { required: true })),
    fixed(optRef('water_temp_sensor', 'Датчик температуры теплоносителя', 'Water temperature sensor', TEMPERATURE_SENSORS, null, { required: true })),
    fixed(optRef('water_temp_sensor_reserve', 'Резервный датчик теплоносителя', 'Reserve water sensor', TEMPERATURE_SENSORS, null, { required: true })),
    hysteresis(),
    refList('control_devices', 'Исполнительные устройства', 'Control devices', CONTROL_DEVICES, { required: true }),
    settingRegister(),
    seconds('turn_off_delay', 'Задержка выключения', 'Turn-off delay'),
    optRef('external_thermostat', 'Внешний термостат', 'External thermostat', ['analog_inputs'], null, { required: true }),
    int('heat_request', 'Запрос тепла', 'Heat request', { min: 0, required: true }),
    real('pza', 'Кривая ПЗА', 'Weather curve', { min: 0, step: 0.1, usual: { why: 'curveNumber' }, hint: '0.1–10.0 — номер кривой; больше 100 — как хранит контроллер; 0 — без ПЗА' }),
    optRef('heat_source', 'Источник тепла', 'Heat source', HEAT_SOURCES),
    field('antileg_mode_options', 'Антилегионелла', 'Anti-legionella', 'object', {
      default: { m: 0, h: 0, days: 0 },
      fields: [
        int('m', 'Минуты', 'Minutes', { min: 0, max: 59, required: true }),
        int('h', 'Часы', 'Hours', { min: 0, max: 23, required: true }),
        int('days', 'Период, дней', 'Period, days', { min: 0, max: 255, required: true }),
      ],
    }),
    optTemperature('summer_threshold', 'Порог перехода на летний режим', 'Summer threshold', { nullValue: null, required: false, default: null }),
    bool('winter_summer_switch', 'Переключение зима/лето', 'Winter/summer switch'),
    POSITION,
    optRef('locker_id', 'Блокирующий объект', 'Locker', ['*'], 0),
    real('delta_temp', 'Разница температур', 'Temperature delta', { unit: '°C', step: 0.1 }),
    temperature('air_alarm_temp', 'Аварийная температура воздуха', 'Air alarm temperature', { default: 50, required: false }),
    real('pid_prop_koef', 'Пропорциональный коэффициент ПИД', 'PID proportional', { step: 0.1, default: 10 }),
    real('pid_integral_koef', 'Интегральный коэффициент ПИД', 'PID integral', { step: 0.1, default: 1 }),
    int('off_to_start_delay', 'Задержка от выключения до пуска', 'Off-to-start delay', { min: 0 }),
    int('start_to_off_delay', 'Задержка от пуска до выключения', 'Start-to-off delay', { min: 0 }),
    REST,
  ],
  listKeys: ['type', 'water_temp_sensor'],
  commands: ['TargetTemperature', 'SelectHeatingModeForCircuit'],
  stateKind: 'heating_circuits',
};

export const pumps: TypeSchema = {
  type: 'pumps', typeId: 17, label: 'Насосы', labelEn: 'Pumps', group: 'heating',
  fields: [
    NAME,
    channel('physical_output', 'Физический выход', 'Physical output'),
    minutes('delay', 'Задержка выключения', 'Delay'),
    settingRegister(),
    optRef('pressure_sensor', 'Датчик давления', 'Pressure sensor', ['analog_inputs']),
    real('pressure_threshold', 'Порог давления', 'Pressure threshold', { unit: 'бар', step: 0.1, min: 0, usual: USUAL_PRESSURE }),
    REST,
  ],
  listKeys: ['physical_output', 'delay'], commands: pumpOrRelayCommands, stateKind: 'pumps',
};

export const heatingModes: TypeSchema = {
  type: 'heating_modes', typeId: 20, label: 'Режимы отопления', labelEn: 'Heating modes', group: 'heating',
  fields: [
    NAME,
    field('heating_zones', 'Зоны', 'Zones', 'object_list', {
      required: true, default: [],
      fields: [
        fixed(ref('heating_circuit', 'Контур отопления', 'Heating circuit', ['heating_circuits'])),
        int('temperature_setting', 'Уставка температуры', 'Temperature setting', { unit: '0.1 °C', required: true, default: 200, usual: USUAL_TENTHS, hint: '200 = 20.0 °C' }),
        fixed(optRef('adjusting_sensor', 'Корректирующий датчик', 'Adjusting sensor', TEMPERATURE_SENSORS, null, { required: true })),
        real('pza', 'Кривая ПЗА', 'Weather curve', { nullable: true, nullValue: null, default: null, min: 0 }),
      ],
    }),
    settingRegister({ required: true }),
    int('start_reserve_delay', 'Задержка пуска резерва', 'Reserve start delay', { min: 0, default: 10 }),
    fixed(optRef('water_sensor', 'Датчик теплоносителя', 'Water sensor', TEMPERATURE_SENSORS)),
    hysteresis({ required: false }),
    POSITION,
    REST,
  ],
  listKeys: ['heating_zones'], commands: ['SelectHeatingMode'],
};

const rotationPeriod = int('rotation_period', 'Период ротации котлов', 'Rotation period', { unit: 'ч', min: 0, required: true, default: 168 });
const boilerList = fixed(refList('boiler_list', 'Котлы', 'Boilers', BOILERS, { required: true }));

export const boilerGroups: TypeSchema = {
  type: 'boiler_groups', typeId: 26, label: 'Группы котлов', labelEn: 'Boiler groups', group: 'heating',
  fields: [
    NAME,
    fixed(optRef('lead_boiler_id', 'Ведущий котёл', 'Lead boiler', BOILERS)),
    rotationPeriod,
    settingRegister({ required: true }),
    int('slave_boiler_switch_delay', 'Задержка переключения ведомого котла', 'Slave switch delay', { unit: 'с', min: 0, required: true }),
    boilerList,
    refList('timetables', 'Расписания', 'Timetables', ['interval_timetables', 'week_timetables', 'day_timetables']),
    REST,
  ],
  listKeys: ['lead_boiler_id', 'boiler_list'], commands: [],
};

export const boilerCascades: TypeSchema = {
  type: 'boiler_cascades', typeId: 40, label: 'Каскады котлов', labelEn: 'Boiler cascades', group: 'heating',
  fields: [
    NAME,
    boilerList,
    rotationPeriod,
    int('slave_boiler_start_delay', 'Задержка пуска ведомого котла', 'Slave start delay', { unit: 'с', min: 0, required: true }),
    int('slave_boiler_finish_delay', 'Задержка остановки ведомого котла', 'Slave finish delay', { unit: 'с', min: 0, required: true }),
    fixed(optRef('water_sensor', 'Датчик теплоносителя', 'Water sensor', TEMPERATURE_SENSORS)),
    settingRegister({ required: true }),
    int('lead_boiler_switch_delay', 'Задержка смены ведущего котла', 'Lead switch delay', { unit: 'с', min: 0, required: true }),
    hysteresis({ required: false }),
    REST,
  ],
  listKeys: ['boiler_list', 'water_sensor'], commands: [],
};

// Weather-compensation curves live with the heating objects: circuits refer to them.
export const pzas: TypeSchema = {
  type: 'pzas', typeId: 25, label: 'Кривые ПЗА', labelEn: 'Weather curves', group: 'heating',
  fields: [
    NAME,
    real('x', 'Параметр X', 'X', { required: true }),
    real('y', 'Параметр Y', 'Y', { required: true }),
    { ...REST, readOnly: true, hint: 'Не записывается в контроллер' },
  ],
  listKeys: ['x', 'y'], commands: [],
};

export const HEATING_TYPES: TypeSchema[] = [
  boilerAdapters, relayControls, threewayTaps, heatingCircuits, pumps, heatingModes, boilerGroups, boilerCascades, pzas,
];
