// The words around a comparison: its summary line and its values as the forms show them.
import { SETTINGS_FIELDS, typeByName, type FieldSchema } from '../schema';
import type { Doc, Json } from '../model/json';
import { formatValue, refText } from '../format';
import { isEnglish, label } from '../i18n';
import type { Change, Entry } from './diff';

/** Russian plural: 1 объект, 3 объекта, 5 объектов (11-14 take the last form). */
export function plural(n: number, one: string, few: string, many: string): string {
  const tens = n % 100;
  const ones = n % 10;
  if (tens >= 11 && tens <= 14) return many;
  if (ones === 1) return one;
  return ones >= 2 && ones <= 4 ? few : many;
}

const pastPlural = (n: number, one: string, other: string) => (n % 10 === 1 && n % 100 !== 11 ? one : other);

/** "3 объекта изменены, 1 добавлен, 2 удалены", then the settings and unknown lines when they differ. */
export function summaryLine(entries: Entry[]): string {
  if (isEnglish()) return englishSummary(entries);
  if (!entries.length) return 'Различий нет';
  const count = (kind: Entry['kind']) => entries.filter((e) => e.kind === kind).length;
  const objects: [number, string, string][] = [
    [count('object_changed'), 'изменён', 'изменены'],
    [count('object_added'), 'добавлен', 'добавлены'],
    [count('object_removed'), 'удалён', 'удалены'],
  ];
  const parts: string[] = [];
  for (const [n, one, other] of objects) {
    if (!n) continue;
    const noun = parts.length ? '' : ` ${plural(n, 'объект', 'объекта', 'объектов')}`;
    parts.push(`${n}${noun} ${pastPlural(n, one, other)}`);
  }
  const settings = entries.filter((e) => e.kind.startsWith('setting_')).length;
  if (settings) parts.push(`${settings} ${plural(settings, 'настройка', 'настройки', 'настроек')} ${pastPlural(settings, 'изменена', 'изменены')}`);
  const lines = entries.filter((e) => e.kind.startsWith('unknown_')).length;
  if (lines) parts.push(`${lines} ${plural(lines, 'нераспознанная строка', 'нераспознанные строки', 'нераспознанных строк')} ${pastPlural(lines, 'изменена', 'изменены')}`);
  return parts.join(', ');
}

/** "3 objects changed, 1 added, 2 removed", as the Russian line. */
function englishSummary(entries: Entry[]): string {
  if (!entries.length) return 'No differences';
  const count = (test: (kind: Entry['kind']) => boolean) => entries.filter((e) => test(e.kind)).length;
  const parts: string[] = [];
  for (const [kind, word] of [['object_changed', 'changed'], ['object_added', 'added'], ['object_removed', 'removed']]) {
    const n = count((k) => k === kind);
    if (n) parts.push(`${n}${parts.length ? '' : n === 1 ? ' object' : ' objects'} ${word}`);
  }
  const settings = count((k) => k.startsWith('setting_'));
  if (settings) parts.push(`${settings} ${settings === 1 ? 'setting' : 'settings'} changed`);
  const lines = count((k) => k.startsWith('unknown_'));
  if (lines) parts.push(`${lines} unrecognised ${lines === 1 ? 'line' : 'lines'} changed`);
  return parts.join(', ');
}

/** The field a path of a change leads to ("timetable.time", "rol_connection_lost[2]") and its label. */
export function fieldAt(fields: FieldSchema[], path: string): { field?: FieldSchema; element: boolean; text: string } {
  const steps = path.match(/[^.[\]]+|\[\d+\]/g) ?? [];
  let list: FieldSchema[] | undefined = fields;
  let field: FieldSchema | undefined;
  let element = false;
  const words: string[] = [];
  for (const step of steps) {
    if (step.startsWith('[')) {
      const n = Number(step.slice(1, -1)) + 1;
      words.push(`№ ${n}`);
      element = true;
      list = field?.kind === 'object_list' ? field.fields : undefined;
      continue;
    }
    field = list?.find((f) => f.key === step);
    element = false;
    words.push(field ? label(field) : step);
    list = field?.fields;
    if (!field) list = undefined;
  }
  return { field, element, text: words.join(' › ') };
}

/** A value as the object's form shows it; a list element by the element's kind. */
export function formatChangeValue(field: FieldSchema | undefined, element: boolean, value: Json | undefined, doc: Doc): string {
  if (value === undefined) return isEnglish() ? 'none' : 'нет';
  if (field && element) {
    if (field.kind === 'reference_list') return refText(doc, value, field);
    if (typeof value !== 'object' || value === null) return String(value);
    return JSON.stringify(value);
  }
  if (field) {
    const shown = formatValue(field, value, doc);
    return shown === '' ? '""' : shown;
  }
  return typeof value === 'string' ? value : JSON.stringify(value);
}

/** Where the change lies and what it was and became, in the words of the forms. */
export function describeChange(entry: Entry, change: Change, doc: Doc): { where: string; old: string; now: string } {
  const fields = entry.type ? typeByName(entry.type)?.fields ?? [] : SETTINGS_FIELDS;
  const path = entry.key ? (change.path ? `${entry.key}.${change.path}` : entry.key) : change.path;
  const { field, element, text } = fieldAt(fields, path);
  if (change.secret) return { where: text, old: '••••', now: isEnglish() ? 'changed' : 'изменён' };
  return { where: text, old: formatChangeValue(field, element, change.old, doc), now: formatChangeValue(field, element, change.new, doc) };
}
