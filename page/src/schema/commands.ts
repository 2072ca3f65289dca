// Commands the page can send to the controller, with the arguments each one reads.
import type { CommandArg, CommandSchema } from './types';

const allow = (label: string): CommandArg => ({ key: 'shouldAllow', label, kind: 'boolean', required: true });

export const COMMANDS: CommandSchema[] = [
  {
    name: 'AddRadiosensors', label: 'Добавить радиодатчики',
    args: [{
      key: 'prevModuleId', label: 'Выключить добавление на радиомодуле', kind: 'reference', targets: ['radiomodules'],
      required: true, nullable: true, nullValue: 0, default: 0, hint: 'Радиомодуль, на котором добавление было включено раньше',
    }],
  },
  {
    name: 'ZoneOnGuard', label: 'Поставить на охрану / снять с охраны',
    args: [{ key: 'onguard', label: 'Охрана', kind: 'enum', required: true, options: [{ value: 1, label: 'Поставить на охрану' }, { value: 0, label: 'Снять с охраны' }] }],
  },
  {
    name: 'TargetTemperature', label: 'Задать целевую температуру',
    args: [{ key: 'value', label: 'Температура', kind: 'real', unit: '°C', min: 0, max: 95, step: 0.1, required: true, default: 20 }],
  },
  { name: 'AllowTMKeysAdd', label: 'Разрешить добавление ключей Touch Memory', args: [allow('Разрешить')] },
  { name: 'SelectHeatingMode', label: 'Включить режим отопления', args: [] },
  {
    name: 'SelectHeatingModeForCircuit', label: 'Выбрать режим для контура',
    args: [{ key: 'mode_id', label: 'Режим отопления', kind: 'reference', targets: ['heating_modes'], required: true }],
  },
  { name: 'RemoveObject', label: 'Удалить объект в контроллере', args: [] },
  { name: 'AddFob', label: 'Добавить брелок', args: [{ key: 'name', label: 'Название брелока', kind: 'text', required: true }] },
  { name: 'AllowFobButtonsAdd', label: 'Разрешить добавление кнопок брелока', args: [allow('Разрешить')] },
  { name: 'AllowSensors433Add', label: 'Разрешить добавление датчиков 433 МГц', args: [allow('Разрешить')] },
  {
    name: 'ChangeWebElementState', label: 'Изменить состояние элемента',
    args: [
      { key: 'state', label: 'Состояние', kind: 'integer', min: 0, required: true },
      { key: 'value', label: 'Значение (для состояний кроме 0 и 1)', kind: 'integer' },
    ],
  },
  { name: 'RestartDevice', label: 'Перезагрузить контроллер', args: [] },
  {
    name: 'StartStopCalibration', label: 'Калибровка',
    args: [{ key: 'toStart', label: 'Начать калибровку', kind: 'boolean', required: true }],
  },
  {
    name: 'UpdateT591DiagInterface', label: 'Задать диагностический интерфейс T591',
    args: [{ key: 'value', label: 'Интерфейс', kind: 'integer', min: 0, required: true }],
  },
  { name: 'LoadT591DiagAvailableParams', label: 'Запросить параметры диагностики T591', args: [] },
  { name: 'RunScenario', label: 'Запустить сценарий', args: [] },
  { name: 'ExternalPanel', label: 'Внешняя панель', args: [allow('Включить внешнюю панель')] },
  {
    name: 'SetTestPumpOrRelay', label: 'Тест выхода',
    args: [
      { key: 'isTest', label: 'Режим теста', kind: 'boolean', required: true },
      { key: 'isOn', label: 'Включить', kind: 'boolean', required: true },
    ],
  },
  {
    name: 'SetTestTap', label: 'Тест крана',
    args: [
      { key: 'isTest', label: 'Режим теста', kind: 'boolean', required: true },
      { key: 'isOn', label: 'Значение выходов в тесте', kind: 'integer', min: 0, max: 254, default: 0, hint: 'Нужно только в режиме теста' },
    ],
  },
  {
    name: 'ChangeAnalogOutputValue', label: 'Задать значение выхода',
    args: [{ key: 'value', label: 'Значение', kind: 'real', required: true }],
  },
  { name: 'ClearRadioModule', label: 'Очистить радиомодуль', args: [] },
];

/** Commands that concern the whole controller rather than one object. */
export const DEVICE_COMMANDS: string[] = ['RestartDevice', 'AllowTMKeysAdd', 'UpdateT591DiagInterface', 'LoadT591DiagAvailableParams'];
/** Commands offered for an object of any type. */
export const OBJECT_COMMANDS: string[] = ['RemoveObject'];

export function commandByName(name: string): CommandSchema | undefined {
  return COMMANDS.find((c) => c.name === name);
}
