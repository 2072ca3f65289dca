// Output actions, scenarios and the building blocks of scenario logic.
import type { TypeSchema } from './types';
import {
  ANY, NAME, REST, WEEKDAY_BITS, channel, field, flags, int, optRef, real, ref, refList, seconds, settingRegister,
  text, timetable, enumOf, milliseconds,
} from './common';

const CONDITIONS = ['comparators', 'logic_expressions', 'time_comparators'];
const STATEMENTS = ['output_actions', 'commands', 'scenarios', 'pauses', 'conditional_operators', 'stop_scenarios', 'object_arrays'];
const kind = (extra = {}) => int('type', 'Тип', 'Type', { min: 0, required: true, ...extra });

export const outputActions: TypeSchema = {
  type: 'output_actions', typeId: 5, label: 'Действия выходов', labelEn: 'Output actions', group: 'automation',
  fields: [
    NAME,
    channel('physical_output', 'Физический выход', 'Physical output'),
    field('action', 'Действие', 'Action', 'object', {
      required: true, default: { type: 1, duration: 0.5 },
      fields: [
        enumOf('type', 'Вид действия', 'Kind', [
          { value: 0, label: 'Выключить' },
          { value: 1, label: 'Переключить' },
          { value: 2, label: 'Включить на время' },
          { value: 3, label: 'Включить без ограничения времени' },
        ], { required: true }),
        real('duration', 'Длительность', 'Duration', { unit: 'с', min: 0.002, step: 0.001, default: 0.5, hint: 'Только для включения на время' }),
      ],
    }),
    seconds('turn_on_delay', 'Задержка включения', 'Turn-on delay'),
    seconds('blink_pulses_len', 'Длительность импульса мигания', 'Blink pulse length'),
    refList('lower_priority_actions_output_list', 'Отменяемые действия (ниже приоритетом)', 'Lower-priority actions', ['output_actions'], { required: true }),
    timetable(true),
    seconds('blink_pulses_period', 'Период мигания', 'Blink period'),
    int('analog_value', 'Аналоговое значение', 'Analog value'),
    REST,
  ],
  listKeys: ['physical_output', 'action'], commands: [],
};

export const commands: TypeSchema = {
  type: 'commands', typeId: 9, label: 'Команды', labelEn: 'Commands', group: 'automation',
  fields: [
    NAME,
    ref('objectid', 'Объект', 'Object', ANY),
    text('cmd', 'Команда', 'Command', { required: true, nonEmpty: true, hint: 'Например ON или OFF' }),
    REST,
  ],
  listKeys: ['objectid', 'cmd'], commands: [],
};

export const scenarios: TypeSchema = {
  type: 'scenarios', typeId: 11, label: 'Сценарии', labelEn: 'Scenarios', group: 'automation',
  fields: [
    NAME,
    refList('links', 'Шаги сценария', 'Steps', STATEMENTS, { required: true }),
    timetable(false),
    settingRegister(),
    int('loop_time', 'Период повтора', 'Loop time', { min: 0 }),
    REST,
  ],
  listKeys: ['links'], commands: ['RunScenario'],
};

export const objectArrays: TypeSchema = {
  type: 'object_arrays', typeId: 43, label: 'Массивы объектов', labelEn: 'Object arrays', group: 'automation',
  fields: [
    refList('objects_links', 'Объекты', 'Objects', ANY, { required: true }),
    settingRegister({ required: true }),
    REST,
  ],
  listKeys: ['objects_links', 'setting_register'], commands: [],
};

export const pauses: TypeSchema = {
  type: 'pauses', typeId: 45, label: 'Паузы', labelEn: 'Pauses', group: 'automation',
  fields: [milliseconds('time', 'Длительность', 'Duration', { default: 1000 }), REST],
  listKeys: ['time'], commands: [],
};

export const conditionalOperators: TypeSchema = {
  type: 'conditional_operators', typeId: 46, label: 'Условия', labelEn: 'Conditional operators', group: 'automation',
  fields: [
    kind(),
    ref('comparator_id', 'Условие', 'Condition', CONDITIONS),
    refList('statementThen', 'Если да', 'Then', STATEMENTS, { required: true }),
    refList('statementElse', 'Иначе', 'Else', STATEMENTS, { required: true }),
    REST,
  ],
  listKeys: ['type', 'comparator_id'], commands: [],
};

export const comparators: TypeSchema = {
  type: 'comparators', typeId: 47, label: 'Сравнения', labelEn: 'Comparators', group: 'automation',
  fields: [
    kind({ hint: 'Вид сравнения' }),
    ref('left_object_id', 'Левая часть', 'Left operand', ['sensor_readings', '*']),
    optRef('right_object_id', 'Правая часть (объект)', 'Right operand object', ['sensor_readings', '*'], null, { hint: 'Не задано — сравнение с константой' }),
    real('right_const', 'Правая часть (константа)', 'Right constant', { required: true }),
    REST,
  ],
  listKeys: ['type', 'left_object_id', 'right_const'], commands: [],
};

export const logicExpressions: TypeSchema = {
  type: 'logic_expressions', typeId: 48, label: 'Логические выражения', labelEn: 'Logic expressions', group: 'automation',
  fields: [
    kind({ hint: 'Вид операции' }),
    refList('conditions', 'Условия', 'Conditions', CONDITIONS, { required: true }),
    REST,
  ],
  listKeys: ['type', 'conditions'], commands: [],
};

export const sensorReadings: TypeSchema = {
  type: 'sensor_readings', typeId: 49, label: 'Показания датчиков', labelEn: 'Sensor readings', group: 'automation',
  fields: [
    ref('obj_id', 'Объект', 'Object', ANY),
    kind({ hint: 'Какое показание объекта' }),
    int('argument', 'Аргумент', 'Argument'),
    REST,
  ],
  listKeys: ['obj_id', 'type'], commands: [],
};

export const timeComparators: TypeSchema = {
  type: 'time_comparators', typeId: 50, label: 'Сравнения времени', labelEn: 'Time comparators', group: 'automation',
  fields: [
    kind(),
    int('comparator_type', 'Вид сравнения', 'Comparator type', { min: 0, required: true }),
    int('time', 'Время суток', 'Time of day', { unit: 'мин', min: 0, max: 1439, required: true, hint: 'Минуты от полуночи: 480 = 08:00' }),
    flags('daysOfTheWeek', 'Дни недели', 'Weekdays', WEEKDAY_BITS, { max: 127, required: true, default: 127 }),
    REST,
  ],
  listKeys: ['comparator_type', 'time'], commands: [],
};

export const stopScenarios: TypeSchema = {
  type: 'stop_scenarios', typeId: 56, label: 'Остановки сценариев', labelEn: 'Scenario stops', group: 'automation',
  fields: [
    kind(),
    optRef('return_id', 'Вернуться к', 'Return to', STATEMENTS),
    REST,
  ],
  listKeys: ['type', 'return_id'], commands: [],
};

export const AUTOMATION_TYPES: TypeSchema[] = [
  outputActions, commands, scenarios, objectArrays, pauses, conditionalOperators, comparators,
  logicExpressions, sensorReadings, timeComparators, stopScenarios,
];
