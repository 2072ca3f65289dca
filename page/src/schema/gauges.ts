// Fuel level gauges, their calibration tables and Modbus devices.
import type { TypeSchema } from './types';
import {
  NAME, REST, SERIAL, channel, field, int, noConnectionTimeout, real, reactions, ref, refList,
  rolConnectionLost, settingRegister, fixed, milliseconds,
} from './common';

// Fixed reference types (see `fixed`), each named by its key: a gauge's calibration table, a radio
// gauge's radio module, the gauges sharing its tank, a Modbus device's Modbus signals.
const calibration = fixed(ref('calibration', 'Таблица калибровки', 'Calibration table', ['calibration_tables']));
const egts = int('egts', 'Номер параметра EGTS', 'EGTS parameter', { min: 0 });
const gaugeType = int('type', 'Тип датчика', 'Sensor type', { min: 0, required: true });
const register = settingRegister({ required: true });
const calibrationCommands = ['StartStopCalibration'];

export const analogDuts: TypeSchema = {
  type: 'analog_duts', typeId: 35, label: 'Аналоговые датчики уровня', labelEn: 'Analog level gauges', group: 'gauges',
  fields: [
    channel('physical_input', 'Номер физического входа', 'Physical input'),
    NAME,
    int('signal_normalization', 'Нормирование сигнала', 'Signal normalization', { required: true }),
    register,
    real('lower_threshold', 'Нижний порог', 'Lower threshold', { step: 0.01, required: true }),
    noConnectionTimeout(),
    rolConnectionLost(),
    calibration,
    egts,
    REST,
  ],
  listKeys: ['physical_input', 'calibration'], commands: calibrationCommands, stateKind: 'analog_duts',
};

export const calibrationTables: TypeSchema = {
  type: 'calibration_tables', typeId: 36, label: 'Таблицы калибровки', labelEn: 'Calibration tables', group: 'gauges',
  fields: [
    field('table', 'Точки калибровки', 'Calibration points', 'object_list', {
      required: true, default: [],
      fields: [
        real('value', 'Значение', 'Value', { required: true }),
        int('voltage', 'Сигнал датчика', 'Sensor signal', { min: 0, max: 4294967295, required: true }),
      ],
    }),
    REST,
  ],
  listKeys: ['table'], commands: [],
};

export const digitalDuts: TypeSchema = {
  type: 'digital_duts', typeId: 37, label: 'Цифровые датчики уровня', labelEn: 'Digital level gauges', group: 'gauges',
  fields: [SERIAL, NAME, gaugeType, register, rolConnectionLost(), noConnectionTimeout(), calibration, egts, REST],
  listKeys: ['serial', 'type'], commands: calibrationCommands, stateKind: 'digital_duts',
};

export const radioDuts: TypeSchema = {
  type: 'radio_duts', typeId: 38, label: 'Радиодатчики уровня', labelEn: 'Radio level gauges', group: 'gauges',
  fields: [
    SERIAL, gaugeType, NAME, register, noConnectionTimeout(), rolConnectionLost(),
    fixed(ref('related_radiomodule_id', 'Радиомодуль', 'Radio module', ['radiomodules'])),
    calibration, egts,
    fixed(refList('common_with', 'Общий бак с', 'Shares tank with', ['radio_duts', 'analog_duts', 'digital_duts'])),
    int('config', 'Конфигурация', 'Configuration', { min: 0 }),
    REST,
  ],
  listKeys: ['serial', 'related_radiomodule_id'], commands: calibrationCommands,
};

export const modbusDevices: TypeSchema = {
  type: 'modbus_devices', typeId: 51, label: 'Устройства Modbus', labelEn: 'Modbus devices', group: 'gauges',
  fields: [
    int('address', 'Адрес Modbus', 'Modbus address', { min: 1, max: 247, default: 1, required: true }),
    NAME,
    milliseconds('period', 'Период опроса', 'Poll period', { default: 1000 }),
    milliseconds('time_for_disconnect', 'Время до потери связи', 'Disconnect time', { default: 5000 }),
    rolConnectionLost(),
    reactions('rol_reconnection', 'Реакции на восстановление связи', 'Reactions: reconnected', { required: true }),
    register,
    fixed(refList('signals', 'Сигналы', 'Signals', ['modbus_signals'], { required: true })),
    REST,
  ],
  listKeys: ['address', 'period'], commands: [],
};

const signalInt = (key: string, label: string, labelEn: string) => int(key, label, labelEn, { min: 0, required: true });

export const modbusSignals: TypeSchema = {
  type: 'modbus_signals', typeId: 52, label: 'Сигналы Modbus', labelEn: 'Modbus signals', group: 'gauges',
  fields: [
    NAME,
    signalInt('address', 'Адрес регистра', 'Register address'),
    signalInt('buffer_length', 'Длина буфера', 'Buffer length'),
    signalInt('buffer_offset', 'Смещение в буфере', 'Buffer offset'),
    signalInt('var_count', 'Число переменных', 'Variable count'),
    signalInt('var_length', 'Длина переменной', 'Variable length'),
    signalInt('var_period_repeat', 'Период повтора переменной', 'Variable repeat period'),
    register,
    signalInt('type', 'Тип', 'Type'),
    REST,
  ],
  listKeys: ['address', 'type'], commands: [],
};

export const GAUGE_TYPES: TypeSchema[] = [analogDuts, calibrationTables, digitalDuts, radioDuts, modbusDevices, modbusSignals];
