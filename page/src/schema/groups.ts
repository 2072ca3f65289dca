import type { GroupId } from './types';

export const GROUPS: { id: GroupId; label: string; labelEn?: string }[] = [
  { id: 'inputs', label: 'Входы и датчики', labelEn: 'Inputs and sensors' },
  { id: 'radio', label: 'Радиоустройства', labelEn: 'Radio devices' },
  { id: 'gauges', label: 'Датчики уровня и Modbus', labelEn: 'Level gauges and Modbus' },
  { id: 'heating', label: 'Отопление', labelEn: 'Heating' },
  { id: 'security', label: 'Охрана и пользователи', labelEn: 'Security and users' },
  { id: 'automation', label: 'Автоматика', labelEn: 'Automation' },
  { id: 'web', label: 'Веб-интерфейс и расписания', labelEn: 'Web interface and timetables' },
  { id: 'settings', label: 'Настройки устройства', labelEn: 'Device settings' },
];
