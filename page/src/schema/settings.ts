// Device settings: the keys of the document that are not object lists.
import type { FieldSchema } from './types';
import { bool, enumOf, field, int, optRef, text } from './common';

const password = (key: string, label: string, labelEn: string, extra = {}): FieldSchema =>
  field(key, label, labelEn, 'password', { default: '', ...extra });

export const SETTINGS_FIELDS: FieldSchema[] = [
  field('device', 'Устройство', 'Device', 'object', {
    readOnly: true, hint: 'Сообщает сам контроллер',
    fields: [
      text('name', 'Модель', 'Model'),
      text('hardware', 'Версия платы', 'Hardware'),
      text('firmware', 'Версия прошивки', 'Firmware'),
    ],
  }),
  field('gsm_settings', 'GSM', 'GSM', 'object', {
    fields: [
      text('ussd', 'USSD-запрос баланса', 'Balance USSD', { hint: 'Например *100#' }),
      text('threshold', 'Порог баланса', 'Balance threshold', { hint: 'Обязателен, если задан USSD-запрос' }),
      optRef('notification', 'Оповещение о низком балансе', 'Low balance notification', ['notifications']),
    ],
  }),
  int('timezone', 'Часовой пояс', 'Time zone', { unit: 'ч', min: -12, max: 14, default: 3, hint: 'Смещение от UTC' }),
  text('servers', 'Серверы', 'Servers', { hint: 'адрес:порт' }),
  int('port', 'Порт', 'Port', { min: 0, max: 65535 }),
  text('login', 'Логин на сервере', 'Server login', { hint: 'Записывается только вместе с паролем' }),
  password('password', 'Пароль на сервере', 'Server password'),
  text('apn', 'Точка доступа (APN)', 'APN'),
  password('usbpassword', 'Сервисный пароль USB', 'USB service password'),
  field('service_contact', 'Сервисная организация', 'Service contact', 'object', {
    fields: [
      text('phone', 'Телефон', 'Phone', { required: true }),
      field('date', 'Дата обслуживания', 'Service date', 'object', {
        required: true, nullable: true, nullValue: null, default: null,
        fields: [
          int('year', 'Год', 'Year', { min: 2000, max: 2127, required: true, default: 2026 }),
          int('month', 'Месяц', 'Month', { min: 1, max: 12, required: true, default: 1 }),
          int('day', 'День', 'Day', { min: 1, max: 31, required: true, default: 1 }),
        ],
      }),
    ],
  }),
  field('wifi_settings', 'Wi-Fi', 'Wi-Fi', 'object', {
    fields: [
      text('netname', 'Имя сети', 'Network name', { required: true }),
      password('pass', 'Пароль сети', 'Network password', { required: true }),
      bool('is_enabled', 'Включён', 'Enabled', { default: true }),
    ],
  }),
  text('local_subnet_name', 'Имя в локальной сети', 'Local network name'),
  field('port_rs485', 'Порт RS-485', 'RS-485 port', 'object', {
    fields: [
      int('setting_register', 'Регистр настроек', 'Setting register', { min: 0 }),
      enumOf('speed', 'Скорость', 'Speed', [1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200].map((v) => ({ value: v, label: `${v} бит/с`, labelEn: `${v} bit/s` })), { default: 115200 }),
      enumOf('stop_byte_count', 'Стоповых битов', 'Stop bits', [{ value: 1, label: '1' }, { value: 2, label: '2' }], { default: 1 }),
      int('parity_check', 'Контроль чётности', 'Parity check', { min: 0, hint: '0 — без контроля' }),
    ],
  }),
  bool('use_reserve_battery', 'Резервный аккумулятор', 'Reserve battery'),
  int('t591_diag_interface', 'Диагностический интерфейс T591', 'T591 diagnostic interface', { min: 0 }),
  int('t591_diag_available_params', 'Доступные параметры диагностики T591', 'T591 diagnostic parameters', { readOnly: true }),
  field('stockconfig', 'Типовая конфигурация', 'Stock configuration', 'object', {
    fields: [
      int('id', 'Номер', 'Number', { nullable: true, nullValue: null, required: true }),
      text('title', 'Название', 'Title', { hint: 'Не длиннее 200 знаков' }),
      int('version', 'Версия', 'Version', { min: 0 }),
    ],
  }),
  field('server_settings', 'Связь с сервером', 'Server settings', 'object', {
    fields: [bool('show_control_devices_state', 'Передавать состояние исполнительных устройств', 'Report control device state', { required: true })],
  }),
];
