// Radio modules and the radio devices that join them.
import type { TypeSchema } from './types';
import {
  NAME, POSITION, REST, SERIAL, colourBits, hysteresis, int, minutes, noConnectionTimeout, optTemperature,
  reactions, ref, rolConnectionLost, settingFlags, settingRegister, fixed,
} from './common';

// Fixed reference type (see `fixed`): a radio sensor's radio module, named by its key.
export const radiomodules: TypeSchema = {
  type: 'radiomodules', typeId: 7, label: 'Радиомодули', labelEn: 'Radio modules', group: 'radio',
  fields: [
    SERIAL, NAME,
    int('type', 'Тип', 'Type', { min: 0, required: true }),
    reactions('notification_list', 'Реакции на потерю связи', 'Reactions: connection lost', { required: true }),
    minutes('connection_timeout', 'Время до потери связи', 'Connection timeout'),
    REST,
  ],
  listKeys: ['serial', 'type'],
  commands: ['AddRadiosensors', 'AllowSensors433Add', 'ClearRadioModule'],
  stateKind: 'radiomodules',
};

const humidity = (key: string, label: string, labelEn: string, below?: string) =>
  int(key, label, labelEn, { unit: '%', min: 0, max: 100, required: true, ...(below ? { below } : {}) });

export const radiosensors: TypeSchema = {
  type: 'radiosensors', typeId: 8, label: 'Радиодатчики', labelEn: 'Radio sensors', group: 'radio',
  fields: [
    SERIAL,
    int('type', 'Тип датчика', 'Sensor type', { min: 0, required: true }),
    NAME,
    optTemperature('upper_threshold', 'Верхний порог температуры', 'Upper temperature threshold'),
    optTemperature('lower_threshold', 'Нижний порог температуры', 'Lower temperature threshold', { below: 'upper_threshold' }),
    hysteresis(),
    humidity('upper_humidity_threshold', 'Верхний порог влажности', 'Upper humidity threshold'),
    humidity('lower_humidity_threshold', 'Нижний порог влажности', 'Lower humidity threshold', 'upper_humidity_threshold'),
    humidity('humidity_hysteresis', 'Гистерезис влажности', 'Humidity hysteresis'),
    noConnectionTimeout(),
    minutes('movement_leakage_trigger_reset_time', 'Сброс срабатывания движения/протечки', 'Motion/leak reset time'),
    rolConnectionLost(),
    reactions('rol_temperature_upper_threshold', 'Реакции на превышение верхнего порога температуры', 'Reactions: above upper temperature', { required: true }),
    reactions('rol_sensor_humidity_out_thresholds', 'Реакции на выход влажности за верхний порог', 'Reactions: humidity above threshold', { required: true }),
    reactions('rol_movement_leakage_triggered', 'Реакции на движение/протечку', 'Reactions: motion/leak', { required: true }),
    fixed(ref('related_radiomodule_id', 'Радиомодуль', 'Radio module', ['radiomodules'])),
    settingFlags([
      { bit: 0, label: 'Не контролировать под охраной' },
      { bit: 1, label: 'Уличный датчик' },
      ...colourBits(5, 2),
      { bit: 7, label: 'Инвертировать отправку событий на сервер' },
    ]),
    reactions('rol_temperature_lower_threshold', 'Реакции на снижение ниже нижнего порога температуры', 'Reactions: below lower temperature', { required: true }),
    reactions('rol_sensor_humidity_lower_thresholds', 'Реакции на снижение влажности ниже порога', 'Reactions: humidity below threshold'),
    POSITION,
    REST,
  ],
  listKeys: ['serial', 'type', 'related_radiomodule_id'], commands: [], stateKind: 'radiosensors',
};

export const radiosensors433: TypeSchema = {
  type: 'radiosensors433', typeId: 31, label: 'Радиодатчики 433 МГц', labelEn: '433 MHz sensors', group: 'radio',
  fields: [
    NAME,
    int('unique_id', 'Код датчика', 'Unique id', { min: 0, required: true }),
    int('type', 'Тип датчика', 'Sensor type', { min: 0, required: true }),
    reactions('rol_triggered', 'Реакции на срабатывание', 'Reactions: triggered', { required: true }),
    minutes('trigger_reset_time', 'Время сброса срабатывания', 'Trigger reset time'),
    settingRegister(),
    REST,
  ],
  listKeys: ['unique_id', 'type'], commands: [], stateKind: 'radiosensors433',
};

export const RADIO_TYPES: TypeSchema[] = [radiomodules, radiosensors, radiosensors433];
