// Guarding, the people who use the controller and how they are notified.
import type { TypeSchema } from './types';
import {
  NAME, POSITION, REST, REACTIONS, SENSORS, channel, field, int, minutes, reactions, ref, refList, seconds,
  settingRegister, text, fixed,
} from './common';

// Fixed reference types (see `fixed`), each named by its key: a zone's buzzers and indicators, a
// notification's recipients (users), a user's roles, a role's guard zones and users, a button's fob.
const outputFields = [NAME, channel('physical_output', 'Физический выход', 'Physical output')];

export const guardZones: TypeSchema = {
  type: 'guard_zones', typeId: 2, label: 'Охранные зоны', labelEn: 'Guard zones', group: 'security',
  fields: [
    NAME,
    seconds('event_delay_time', 'Задержка тревоги', 'Alarm delay'),
    seconds('start_delay', 'Задержка постановки на охрану', 'Arming delay'),
    refList('relative_sensor_list', 'Датчики зоны', 'Zone sensors', SENSORS, { required: true }),
    reactions('relative_triggered_list', 'Реакции на тревогу', 'Reactions: alarm', { required: true }),
    reactions('relative_recovered_list', 'Реакции на восстановление', 'Reactions: restored', { required: true }),
    reactions('relative_turned_on', 'Реакции на постановку на охрану', 'Reactions: armed', { required: true }),
    reactions('relative_turned_off', 'Реакции на снятие с охраны', 'Reactions: disarmed', { required: true }),
    fixed(refList('buzzer_guard_indicator_list', 'Сирены и индикаторы', 'Buzzers and indicators', ['buzzers', 'guard_indicators'], { required: true })),
    POSITION,
    REST,
  ],
  listKeys: ['relative_sensor_list'], commands: ['ZoneOnGuard'], stateKind: 'guard_zones',
};

export const notifications: TypeSchema = {
  type: 'notifications', typeId: 3, label: 'Оповещения', labelEn: 'Notifications', group: 'security',
  fields: [
    NAME,
    settingRegister({ required: true }),
    text('sms_text', 'Текст SMS', 'SMS text', { required: true }),
    text('voice_text', 'Текст голосового сообщения', 'Voice text', { required: true }),
    fixed(refList('recipient_list', 'Получатели', 'Recipients', ['users'], { required: true })),
    REST,
  ],
  listKeys: ['sms_text', 'recipient_list'], commands: [],
};

export const users: TypeSchema = {
  type: 'users', typeId: 4, label: 'Пользователи', labelEn: 'Users', group: 'security',
  fields: [
    NAME,
    text('phone', 'Телефон', 'Phone', { required: true, hint: 'В международном формате: +79991234567' }),
    refList('key_and_radiotag_list', 'Ключи и брелоки', 'Keys and fobs', ['tm_keys', 'fobs'], { required: true }),
    fixed(refList('role_list', 'Роли', 'Roles', ['user_roles'], { required: true })),
    field('password', 'Пароль', 'Password', 'password', { required: true, default: '' }),
    settingRegister(),
    REST,
  ],
  listKeys: ['phone', 'role_list'], commands: [],
};

export const buzzers: TypeSchema = {
  type: 'buzzers', typeId: 12, label: 'Сирены', labelEn: 'Buzzers', group: 'security',
  fields: [
    ...outputFields,
    minutes('work_time', 'Время работы', 'Work time', { default: 3 }),
    settingRegister({ required: true }),
    REST,
  ],
  listKeys: ['physical_output', 'work_time'], commands: [],
};

export const guardIndicators: TypeSchema = {
  type: 'guard_indicators', typeId: 13, label: 'Индикаторы охраны', labelEn: 'Guard indicators', group: 'security',
  fields: [...outputFields, REST],
  listKeys: ['physical_output'], commands: [],
};

export const tmKeys: TypeSchema = {
  type: 'tm_keys', typeId: 18, label: 'Ключи Touch Memory', labelEn: 'Touch Memory keys', group: 'security',
  fields: [
    NAME,
    text('serial', 'Код ключа', 'Key code', { required: true }),
    refList('touch_actions', 'Действия при касании', 'Touch actions', ['guard_zones', ...REACTIONS], { required: true }),
    REST,
  ],
  listKeys: ['serial'], commands: ['AllowTMKeysAdd'],
};

export const userRoles: TypeSchema = {
  type: 'user_roles', typeId: 19, label: 'Роли пользователей', labelEn: 'User roles', group: 'security',
  fields: [
    NAME,
    int('access_level_register', 'Регистр прав доступа', 'Access level register', { min: 0, required: true }),
    fixed(refList('managed_guard_zone_list', 'Управляемые охранные зоны', 'Managed guard zones', ['guard_zones'], { required: true })),
    fixed(refList('user_list', 'Пользователи', 'Users', ['users'])),
    REST,
  ],
  listKeys: ['access_level_register', 'managed_guard_zone_list'], commands: [],
};

export const fobs: TypeSchema = {
  type: 'fobs', typeId: 29, label: 'Брелоки', labelEn: 'Fobs', group: 'security',
  fields: [NAME, REST],
  listKeys: [], commands: ['AddFob', 'AllowFobButtonsAdd'],
};

export const fobButtons: TypeSchema = {
  type: 'fob_buttons', typeId: 30, label: 'Кнопки брелоков', labelEn: 'Fob buttons', group: 'security',
  fields: [
    NAME,
    int('unique_id', 'Код кнопки', 'Button code', { min: 0, max: 4294967295, required: true }),
    refList('commands', 'Действия при нажатии', 'Press actions', ['guard_zones', ...REACTIONS], { required: true }),
    fixed(ref('fob_id', 'Брелок', 'Fob', ['fobs'])),
    REST,
  ],
  listKeys: ['fob_id', 'unique_id'], commands: [],
};

export const SECURITY_TYPES: TypeSchema[] = [
  guardZones, notifications, users, buzzers, guardIndicators, tmKeys, userRoles, fobs, fobButtons,
];
