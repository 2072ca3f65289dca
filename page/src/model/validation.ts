// Checks before a save. A value the technician changed (or a new object) that breaks a rule is an
// error and stops the save; the same fault in a value the controller itself wrote is only a warning,
// so a configuration always goes back out the way it came in.
import { SETTINGS_FIELDS, TYPES, type FieldSchema } from '../schema';
import { deepEqual, getPath, isMap, type Doc, type Json, type Obj } from './json';
import { objectId, objectName, rawList, unknownLineIds } from './document';
import type { Baseline } from './changes';
import { docIndex, resolve, visitFields } from './index';

export type Severity = 'error' | 'warning';
export interface Issue {
  severity: Severity;
  type: string | null;          // null for a device setting
  index: number;                // position in the type's list; -1 for settings
  id: number | null;
  path: (string | number)[];
  message: string;              // full Russian text naming object and field
}

const isNone = (f: FieldSchema, v: Json | undefined): boolean =>
  v === null || (v === '' && f.kind !== 'text' && f.kind !== 'password') || (f.kind === 'reference' && v === 0);

function fmt(n: number): string {
  return String(n).replace('.', ',');
}

/** A fault of one value: the end of a sentence about the field; `warning` when it never stops a save. */
export interface Fault { text: string; warning?: boolean }

/** The fault of one value, if any. */
export function checkValue(field: FieldSchema, value: Json | undefined, present: boolean, doc: Doc): Fault | null {
  const text = checkText(field, value, present, doc);
  if (text !== null) return { text };
  if (field.kind === 'reference' && typeof value === 'number' && !isNone(field, value)) return referenceFault(doc, [value], field);
  if (field.kind === 'reference_list' && Array.isArray(value)) return referenceFault(doc, value, field);
  return null;
}

function checkText(field: FieldSchema, value: Json | undefined, present: boolean, _doc: Doc): string | null {
  if (!present) return field.required ? 'обязательное значение не задано' : null;
  if (field.readOnly || field.key === 'rest' || field.kind === 'json') return null;
  if (isNone(field, value)) {
    if (field.nullable || (field.kind === 'reference' && field.nullValue === 0 && value === 0)) return null;
    return field.required || field.kind !== 'text' ? 'обязательное значение не задано' : null;
  }
  switch (field.kind) {
    case 'integer': case 'real': case 'flags': {
      if (typeof value !== 'number' || !Number.isFinite(value)) return 'нужно число';
      if ((field.kind === 'integer' || field.kind === 'flags') && !Number.isInteger(value)) return 'нужно целое число';
      if (field.min !== undefined && value < field.min) return `значение ${fmt(value)} меньше допустимого ${fmt(field.min)}`;
      if (field.max !== undefined && value > field.max) return `значение ${fmt(value)} больше допустимого ${fmt(field.max)}`;
      return null;
    }
    case 'text': case 'password':
      return typeof value === 'string' ? null : 'нужен текст';
    case 'boolean':
      return typeof value === 'boolean' ? null : 'нужно «да» или «нет»';
    case 'reference':
      return typeof value === 'number' ? null : 'нужен номер объекта';
    case 'reference_list':
      return Array.isArray(value) ? null : 'нужен список объектов';
    case 'integer_list': case 'real_list':
      if (!Array.isArray(value) || value.some((v) => typeof v !== 'number')) return 'нужен список чисел';
      if (field.kind === 'integer_list' && value.some((v) => !Number.isInteger(v))) return 'нужен список целых чисел';
      return null;
    case 'text_list':
      return Array.isArray(value) && value.every((v) => typeof v === 'string') ? null : 'нужен список текстов';
    case 'object':
      return isMap(value) ? null : 'нужен набор значений';
    case 'object_list':
      return Array.isArray(value) ? null : 'нужен список';
    default:
      return null;
  }
}

// A reference to an object that is not there is only a warning: the object may come with another
// configuration, and the controller keeps the id. The type of the object is checked only where the
// field's meaning fixes it.
function referenceFault(doc: Doc, ids: Json[], field: FieldSchema): Fault | null {
  const index = docIndex(doc);
  const unknownIds = new Set(unknownLineIds(doc));
  const exists = (v: number) => index.byId.has(v) || unknownIds.has(v) || (field.special?.includes(v) ?? false);
  const wrong = field.fixedTargets ? ids.filter((v) => typeof v === 'number' && index.byId.has(v) && !resolve(doc, v, field.targets)) : [];
  const missing = ids.filter((v) => typeof v !== 'number' || !exists(v));
  const list = (xs: Json[]) => xs.map((v) => `#${String(v)}`).join(', ');
  if (wrong.length) return { text: wrong.length > 1 ? `объекты ${list(wrong)} не подходят по типу` : `объект ${list(wrong)} не подходит по типу` };
  if (missing.length) return { text: missing.length > 1 ? `объекты ${list(missing)} не существуют` : `объект ${list(missing)} не существует`, warning: true };
  return null;
}

function fieldPathLabel(fields: FieldSchema[], path: (string | number)[]): string {
  const parts: string[] = [];
  let cur: FieldSchema[] | undefined = fields;
  for (const step of path) {
    if (typeof step === 'number') {
      parts.push(`№${step + 1}`);
      continue;
    }
    const f: FieldSchema | undefined = cur?.find((x) => x.key === step);
    parts.push(f ? f.label : step);
    cur = f?.fields;
  }
  return parts.join(' / ');
}

export function describeObject(type: string, obj: Obj): string {
  const t = TYPES.find((x) => x.type === type);
  const name = objectName(obj);
  return `${t ? t.label : type} #${objectId(obj)}${name ? ` «${name}»` : ''}`;
}

export function validate(doc: Doc, base: Baseline): Issue[] {
  const issues: Issue[] = [];
  const index = docIndex(doc);
  for (const t of TYPES) {
    rawList(doc, t.type).forEach((o, i) => {
      if (!isMap(o)) return;
      const id = objectId(o);
      const where = describeObject(t.type, o);
      if (!Number.isInteger(id)) {
        const severity = base.status(t.type, o) === 'same' ? 'warning' : 'error';
        issues.push({ severity, type: t.type, index: i, id: null, path: ['id'], message: `${where}: номер объекта должен быть целым числом` });
      } else if ((index.byId.get(id)?.length ?? 0) > 1) {
        issues.push({ severity: 'warning', type: t.type, index: i, id, path: ['id'], message: `${where}: номер #${id} занят несколькими объектами` });
      }
      visitFields(t.fields, o, ({ field, value, path, present }) => {
        const fault = checkValue(field, value, present, doc);
        if (!fault) return;
        const severity = fault.warning || base.valueUnchanged(t.type, o, path, present ? value : undefined) ? 'warning' : 'error';
        issues.push({ severity, type: t.type, index: i, id, path, message: `${where}: поле «${fieldPathLabel(t.fields, path)}» — ${fault.text}` });
      });
    });
  }
  visitFields(SETTINGS_FIELDS, doc, ({ field, value, path, present }) => {
    if (path.length === 1 && !present) return; // a device setting the file does not hold stays absent
    const fault = checkValue(field, value, present, doc);
    if (!fault) return;
    const severity = fault.warning || deepEqual(getPath(base.doc, path), present ? value : undefined) ? 'warning' : 'error';
    issues.push({ severity, type: null, index: -1, id: null, path, message: `Настройки устройства: поле «${fieldPathLabel(SETTINGS_FIELDS, path)}» — ${fault.text}` });
  });
  return issues;
}

/** The text save_config gives back instead of a document when errors stop the save. */
export function saveErrorText(issues: Issue[]): string | null {
  const errors = issues.filter((i) => i.severity === 'error');
  if (!errors.length) return null;
  const shown = errors.slice(0, 8).map((e) => `• ${e.message}`);
  const more = errors.length > shown.length ? [`…и ещё ${errors.length - shown.length}`] : [];
  return ['Конфигурация не сохранена: исправьте ошибки.', ...shown, ...more].join('\n');
}
