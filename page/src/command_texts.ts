// What the page says about a command: its question before equipment switches, and its journal line.
import type { CommandArg, CommandSchema } from './schema';
import { docIndex } from './model/index';
import { objectName } from './model/document';
import { isEnglish, label, num, t, unitLabel } from './i18n';
import type { Doc, Json, JsonMap } from './model/json';

// What the object is, in a few words, as the questions name it.
const NOUNS: Record<string, [string, string]> = {
  relay_controls: ['реле', 'relay'], pumps: ['насос', 'pump'], threeway_taps: ['кран', 'tap'],
  analog_outputs: ['выход', 'output'], scenarios: ['сценарий', 'scenario'], radiomodules: ['радиомодуль', 'radio module'],
  heating_circuits: ['контур', 'circuit'], guard_zones: ['зону', 'zone'], boiler_adapters: ['адаптер котла', 'boiler adapter'],
};

/** The object of a command as a question or the journal names it: «Котёл» (#603), with what it is. */
export function objectPhrase(doc: Doc, id: number, withNoun = true): string {
  if (id === 0) return t('theController');
  const ref = docIndex(doc).byId.get(id)?.[0];
  const name = ref ? objectName(ref.obj) : '';
  const noun = ref && withNoun ? NOUNS[ref.type]?.[isEnglish() ? 1 : 0] ?? t('objectWord') : '';
  const quoted = name ? (isEnglish() ? `"${name}"` : `«${name}»`) : '';
  return [noun, quoted, withNoun ? `(#${id})` : `#${id}`].filter(Boolean).join(' ');
}

function argValue(a: CommandArg, v: Json | undefined, doc: Doc): string {
  if (v === undefined || v === null) return t('notSet');
  if (typeof v === 'boolean') return v ? t('yes') : t('no');
  if (a.options) { const o = a.options.find((x) => x.value === v); if (o) return label(o); }
  if (a.kind === 'reference' && typeof v === 'number') return v === 0 ? t('notSet') : objectPhrase(doc, v, false);
  if (typeof v === 'number') return `${num(v)}${a.unit ? ` ${unitLabel(a.unit)}` : ''}`;
  return String(v);
}

/** A command with its values, as the journal keeps it: "Задать целевую температуру 23 °C → «Радиаторы» (#607)". */
export function commandLine(cmd: CommandSchema, id: number, args: JsonMap, doc: Doc): string {
  const values = cmd.args.length === 1 && cmd.args[0].kind !== 'boolean' ? argValue(cmd.args[0], args[cmd.args[0].key], doc)
    : cmd.args.map((a) => `${label(a)}: ${argValue(a, args[a.key], doc)}`).join(', ');
  return `${label(cmd)}${values ? ` ${values}` : ''} → ${objectPhrase(doc, id, false)}`;
}

/** The question a command that switches equipment asks first; null for the others. */
export function confirmQuestion(cmd: CommandSchema, id: number, args: JsonMap, doc: Doc): string | null {
  const o = objectPhrase(doc, id);
  const en = isEnglish();
  switch (cmd.name) {
    case 'SetTestPumpOrRelay':
      if (!args.isTest) return en ? `Return ${o} to normal operation?` : `Вернуть ${o} в обычный режим работы?`;
      return args.isOn ? (en ? `Switch on ${o} in test mode?` : `Включить ${o} в режиме теста?`)
        : (en ? `Switch off ${o} in test mode?` : `Выключить ${o} в режиме теста?`);
    case 'SetTestTap':
      if (!args.isTest) return en ? `Return ${o} to normal operation?` : `Вернуть ${o} в обычный режим работы?`;
      return en ? `Put ${o} into test mode with its outputs set to ${String(args.isOn)}?` : `Перевести ${o} в режим теста, значение выходов ${String(args.isOn)}?`;
    case 'ChangeAnalogOutputValue':
      return en ? `Set ${o} to ${num(Number(args.value))}?` : `Установить значение ${num(Number(args.value))} на ${o}?`;
    case 'RunScenario':
      return en ? `Run ${o}?` : `Запустить ${o}?`;
    case 'RemoveObject':
      return en ? `Delete ${o} from the controller's configuration?` : `Удалить ${o} из конфигурации контроллера?`;
    case 'ClearRadioModule':
      return en ? `Clear ${o}: remove every radio device bound to it?` : `Очистить ${o}: удалить все привязанные к нему радиоустройства?`;
    case 'RestartDevice':
      return en ? 'Restart the controller? The connection drops while it restarts.' : 'Перезагрузить контроллер? Связь прервётся на время перезагрузки.';
    default:
      return null;
  }
}
