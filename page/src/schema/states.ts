// Readable names of the live state fields, per kind of state record, and how each value reads in
// words. Only what the controller's formats say is named: a code or a bit whose meaning they do not
// give stays a number (a register's set bits are shown by number).
import type { StateField } from './types';
import {
  OPENTHERM_CAPACITY_FIELDS, OPENTHERM_CONFIGURATION_FIELDS, OPENTHERM_FAULT_FIELDS, OPENTHERM_STATE_FIELDS,
} from './opentherm';

const ok = (key: string, label = 'Датчик исправен'): StateField => ({ key, label, truth: true, whenClear: 'alarm' });
const flagWord = (key: string, label: string): StateField => ({ key, label, show: 'flagword' });
const fault = (key: string, label: string): StateField => ({ key, label, truth: true, whenSet: 'alarm' });
const flag = (key: string, label: string, extra: Partial<StateField> = {}): StateField => ({ key, label, truth: true, ...extra });
const reading = (key: string, label: string, unit: string | undefined, validKey?: string): StateField => {
  const f: StateField = { key, label, show: 'reading' };
  if (unit) f.unit = unit;
  if (validKey) f.validKey = validKey;
  return f;
};
const notSet = { empty: 'не задана', emptyEn: 'not set' };

export const STATE_FIELDS: Record<string, StateField[]> = {
  analog_inputs: [
    // The controller keeps the reading and the thresholds in one scale; the record's own `voltage` is
    // rounded to tenths and, for some sensor types, in another scale than the thresholds.
    { key: 'voltage', label: 'Показание', labelEn: 'Reading', show: 'analog' },
    flagWord('flag', 'Флаги состояния'),
    { key: 'value', label: 'Сырое значение' },
  ],
  wired_temperature_sensors: [
    reading('curr_temp', 'Температура', '°C', 'sensor_ok'),
    reading('prev_temp', 'Предыдущая температура', '°C'),
    flagWord('flag', 'Флаги состояния'),
    ok('sensor_ok'),
  ],
  guard_zones: [
    { key: 'onguard', label: 'Охрана', options: [{ value: 0, label: 'Снята с охраны' }, { value: 1, label: 'Под охраной' }] },
  ],
  // The link and the faults first: the boiler's own values mean little without them.
  boiler_adapters: [
    { key: 'status', label: 'Состояние адаптера', show: 'flagmap', empty: 'в норме', emptyEn: 'normal' },
    { key: 'mode', label: 'Режим адаптера', show: 'flagmap', empty: 'нет', emptyEn: 'none' },
    { key: 'flags', label: 'Флаги режима', show: 'flagmap', empty: 'нет', emptyEn: 'none' },
    { key: 'ot', label: 'Данные OpenTherm', show: 'values', empty: 'нет данных от котла', emptyEn: 'no data from the boiler' },
  ],
  'boiler_adapters.ot': OPENTHERM_STATE_FIELDS,
  'boiler_adapters.ot.ff': OPENTHERM_FAULT_FIELDS,
  'boiler_adapters.ot.sc': OPENTHERM_CONFIGURATION_FIELDS,
  'boiler_adapters.ot.bcml': OPENTHERM_CAPACITY_FIELDS,
  'boiler_adapters.status': [
    fault('no_adapter_connection', 'Нет связи с адаптером'),
    fault('no_boiler_connection', 'Нет связи с котлом'),
    flag('event_connection_lost', 'Событие: потеря связи', { whenSet: 'warn' }),
    fault('boiler_fail', 'Авария котла'),
    flag('event_boiler_fail', 'Событие: авария котла', { whenSet: 'warn' }),
    flag('no_valid_params', 'Нет достоверных параметров', { whenSet: 'warn' }),
  ],
  'boiler_adapters.mode': [
    flag('protocol', 'Протокол обмена с котлом'),
    flag('boiler_presence_emulation', 'Эмуляция присутствия котла'),
    flag('gate', 'Шлюз OpenTherm (внешняя панель)'),
    flag('logging', 'Запись журнала'),
    flag('ot_packet_identificator', 'Идентификатор пакетов OpenTherm'),
    flag('no_connection_with_boiler_ebus', 'Нет связи с котлом по eBus'),
  ],
  'boiler_adapters.flags': [
    flag('MODE_AUTO_BIT', 'Автоматический режим'),
    flag('MODE_OPENTHERM_GATEWAY_BIT', 'Шлюз OpenTherm'),
  ],
  radiomodules: [
    fault('no_connection', 'Нет связи'),
    flag('add_enable', 'Добавление датчиков включено'),
    flag('no_connect_event', 'Событие: потеря связи', { whenSet: 'warn' }),
    { key: 'sensor_ids', label: 'Привязанные датчики', show: 'references' },
    { key: 'last_connect', label: 'Последняя связь' },
  ],
  radiosensors: [
    reading('temperature', 'Температура', '°C', 'sensor_ok'),
    { key: 'humidity', label: 'Влажность', unit: '%' },
    { key: 'battery', label: 'Батарея', unit: 'В' },
    { key: 'rssi', label: 'Уровень сигнала', unit: 'дБм' },
    { key: 'state_time', label: 'Время состояния' },
    flagWord('state_flags', 'Флаги состояния'),
    ok('sensor_ok'),
  ],
  web_elements: [{ key: 'state', label: 'Состояние' }],
  relay_controls: [
    flag('active', 'Включено'),
    fault('set_failed', 'Ошибка включения'),
    flag('test_mode', 'Режим теста'),
    flag('test_pending', 'Ожидает теста'),
  ],
  threeway_taps: [
    { key: 'direction', label: 'Направление движения' },
    flag('fully_open', 'Полностью открыт'),
    flag('fully_closed', 'Полностью закрыт'),
    flag('full_turn', 'Полный ход'),
    flag('open_direction', 'Открывается'),
    flag('period_ready', 'Период готов'),
    fault('sensor_fault', 'Неисправность датчика'),
    fault('set_output_fault', 'Ошибка управления выходом'),
    fault('set_failed', 'Ошибка установки'),
    flag('test_mode', 'Режим теста'),
    flag('test_calibration', 'Калибровка'),
  ],
  heating_circuits: [
    { key: 'setpoint_temp', label: 'Уставка', unit: '°C', ...notSet },
    { key: 'target_temp', label: 'Целевая температура', unit: '°C', ...notSet },
    // The id of the heating mode the circuit follows: the one SelectHeatingModeForCircuit chooses.
    { key: 'mode_id', label: 'Режим отопления', show: 'reference' },
    { key: 'target_sensor_id', label: 'Ведущий датчик', show: 'reference' },
    { key: 'status', label: 'Состояние контура' },
  ],
  pumps: [
    flag('run', 'Работает'),
    flag('turn_on', 'Включается'),
    flag('turn_off', 'Выключается'),
    flag('request', 'Есть запрос'),
    flag('lock', 'Заблокирован'),
    flag('state_switched', 'Состояние переключено'),
    flag('summer_mode', 'Летний режим'),
    flag('summer_turnover', 'Летняя прокрутка'),
    flag('test_mode', 'Режим теста'),
  ],
  analog_temperature_sensors: [
    reading('curr_temp', 'Температура', '°C', 'sensor_ok'),
    reading('prev_temp', 'Предыдущая температура', '°C'),
    flagWord('flag', 'Флаги состояния'),
    ok('sensor_ok'),
  ],
  radiosensors433: [{ key: 'status', label: 'Состояние' }],
  analog_duts: [
    reading('fuel_level', 'Уровень', undefined, 'fuel_level_ok'),
    reading('raw_acp', 'Сигнал АЦП', undefined, 'raw_acp_ok'),
    { key: 'status', label: 'Состояние' },
    ok('fuel_level_ok', 'Уровень достоверен'),
    ok('raw_acp_ok', 'Сигнал достоверен'),
  ],
  digital_duts: [
    { key: 'fuel_level', label: 'Уровень' },
    { key: 'raw_acp', label: 'Сырое значение' },
    { key: 'status', label: 'Состояние' },
  ],
  analog_outputs: [
    { key: 'value', label: 'Значение' },
    flagWord('flags', 'Флаги'),
  ],
};
