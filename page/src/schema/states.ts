// Readable names of the live state fields, per kind of state record.
import type { StateField } from './types';
import {
  OPENTHERM_CAPACITY_FIELDS, OPENTHERM_CONFIGURATION_FIELDS, OPENTHERM_FAULT_FIELDS, OPENTHERM_STATE_FIELDS,
} from './opentherm';

const ok = (key: string, label = 'Датчик исправен'): StateField => ({ key, label });

export const STATE_FIELDS: Record<string, StateField[]> = {
  analog_inputs: [
    { key: 'voltage', label: 'Показание (для входа напряжения — В)' },
    { key: 'flag', label: 'Флаги состояния' },
    { key: 'value', label: 'Сырое значение' },
  ],
  wired_temperature_sensors: [
    { key: 'curr_temp', label: 'Температура', unit: '°C' },
    { key: 'prev_temp', label: 'Предыдущая температура', unit: '°C' },
    { key: 'flag', label: 'Флаги состояния' },
    ok('sensor_ok'),
  ],
  guard_zones: [
    { key: 'onguard', label: 'Охрана', options: [{ value: 0, label: 'Снята с охраны' }, { value: 1, label: 'Под охраной' }] },
  ],
  boiler_adapters: [
    { key: 'ot', label: 'Данные OpenTherm' },
    { key: 'status', label: 'Состояние адаптера' },
    { key: 'mode', label: 'Режим адаптера' },
    { key: 'flags', label: 'Флаги режима' },
  ],
  'boiler_adapters.ot': OPENTHERM_STATE_FIELDS,
  'boiler_adapters.ot.ff': OPENTHERM_FAULT_FIELDS,
  'boiler_adapters.ot.sc': OPENTHERM_CONFIGURATION_FIELDS,
  'boiler_adapters.ot.bcml': OPENTHERM_CAPACITY_FIELDS,
  'boiler_adapters.status': [
    { key: 'no_adapter_connection', label: 'Нет связи с адаптером' },
    { key: 'no_boiler_connection', label: 'Нет связи с котлом' },
    { key: 'event_connection_lost', label: 'Событие: потеря связи' },
    { key: 'boiler_fail', label: 'Авария котла' },
    { key: 'event_boiler_fail', label: 'Событие: авария котла' },
    { key: 'no_valid_params', label: 'Нет достоверных параметров' },
  ],
  'boiler_adapters.mode': [
    { key: 'protocol', label: 'Протокол обмена с котлом' },
    { key: 'boiler_presence_emulation', label: 'Эмуляция присутствия котла' },
    { key: 'gate', label: 'Шлюз OpenTherm (внешняя панель)' },
    { key: 'logging', label: 'Запись журнала' },
    { key: 'ot_packet_identificator', label: 'Идентификатор пакетов OpenTherm' },
    { key: 'no_connection_with_boiler_ebus', label: 'Нет связи с котлом по eBus' },
  ],
  'boiler_adapters.flags': [
    { key: 'MODE_AUTO_BIT', label: 'Автоматический режим' },
    { key: 'MODE_OPENTHERM_GATEWAY_BIT', label: 'Шлюз OpenTherm' },
  ],
  radiomodules: [
    { key: 'no_connection', label: 'Нет связи' },
    { key: 'add_enable', label: 'Добавление датчиков включено' },
    { key: 'no_connect_event', label: 'Событие: потеря связи' },
    { key: 'sensor_ids', label: 'Привязанные датчики' },
    { key: 'last_connect', label: 'Последняя связь' },
  ],
  radiosensors: [
    { key: 'temperature', label: 'Температура', unit: '°C' },
    { key: 'humidity', label: 'Влажность', unit: '%' },
    { key: 'battery', label: 'Батарея', unit: 'В' },
    { key: 'rssi', label: 'Уровень сигнала', unit: 'дБм' },
    { key: 'state_time', label: 'Время состояния' },
    { key: 'state_flags', label: 'Флаги состояния' },
    ok('sensor_ok'),
  ],
  web_elements: [{ key: 'state', label: 'Состояние' }],
  relay_controls: [
    { key: 'active', label: 'Включено' },
    { key: 'set_failed', label: 'Ошибка включения' },
    { key: 'test_mode', label: 'Режим теста' },
    { key: 'test_pending', label: 'Ожидает теста' },
  ],
  threeway_taps: [
    { key: 'direction', label: 'Направление движения' },
    { key: 'fully_open', label: 'Полностью открыт' },
    { key: 'fully_closed', label: 'Полностью закрыт' },
    { key: 'full_turn', label: 'Полный ход' },
    { key: 'open_direction', label: 'Открывается' },
    { key: 'period_ready', label: 'Период готов' },
    { key: 'sensor_fault', label: 'Неисправность датчика' },
    { key: 'set_output_fault', label: 'Ошибка управления выходом' },
    { key: 'set_failed', label: 'Ошибка установки' },
    { key: 'test_mode', label: 'Режим теста' },
    { key: 'test_calibration', label: 'Калибровка' },
  ],
  heating_circuits: [
    { key: 'setpoint_temp', label: 'Уставка', unit: '°C' },
    { key: 'target_temp', label: 'Целевая температура', unit: '°C' },
    { key: 'mode_id', label: 'Режим отопления' },
    { key: 'target_sensor_id', label: 'Ведущий датчик' },
    { key: 'status', label: 'Состояние контура' },
  ],
  pumps: [
    { key: 'run', label: 'Работает' },
    { key: 'turn_on', label: 'Включается' },
    { key: 'turn_off', label: 'Выключается' },
    { key: 'request', label: 'Есть запрос' },
    { key: 'lock', label: 'Заблокирован' },
    { key: 'state_switched', label: 'Состояние переключено' },
    { key: 'summer_mode', label: 'Летний режим' },
    { key: 'summer_turnover', label: 'Летняя прокрутка' },
    { key: 'test_mode', label: 'Режим теста' },
  ],
  analog_temperature_sensors: [
    { key: 'curr_temp', label: 'Температура', unit: '°C' },
    { key: 'prev_temp', label: 'Предыдущая температура', unit: '°C' },
    { key: 'flag', label: 'Флаги состояния' },
    ok('sensor_ok'),
  ],
  radiosensors433: [{ key: 'status', label: 'Состояние' }],
  analog_duts: [
    { key: 'fuel_level', label: 'Уровень' },
    { key: 'raw_acp', label: 'Сигнал АЦП' },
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
    { key: 'flags', label: 'Флаги' },
  ],
};
