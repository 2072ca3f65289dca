// Checks before a save. A value the technician changed (or a new object) that breaks a rule is an
// error and stops the save; the same fault in a value the controller itself wrote is only a warning,
// so a configuration always goes back out the way it came in. A text typed into a field that is no
// value yet is always an error.
import { SETTINGS_FIELDS, TYPES, typeByName, type FieldSchema, type TypeSchema } from '../schema';
import { deepEqual, getPath, isMap, type Doc, type Json, type Obj } from './json';
import { objectId, objectName, rawList, unknownLineIds } from './document';
import type { Baseline } from './changes';
import type { Draft } from './store';
import { SETTINGS_SCOPE, objectScope } from './store';
import { docIndex, resolve, visitFields } from './index';
import { isNone, kindOf } from './field_kinds';
import { unusualValue } from './usual';
import { label, num, t, tf } from '../i18n';

export type Severity = 'error' | 'warning';
export interface Issue {
  severity: Severity;
  type: string | null;          // null for a device setting
  index: number;                // position in the type's list; -1 for settings
  id: number | null;
  path: (string | number)[];
  message: string;              // full text naming object and field
  fault: string;                // what is wrong, for the message under the field
}

/** A fault of one value: the end of a sentence about the field; `warning` when it never stops a save. */
export interface Fault { text: string; warning?: boolean }

/** The fault of one value, if any. */
export function checkValue(field: FieldSchema, value: Json | undefined, present: boolean, doc: Doc): Fault | null {
  if (!present) return field.required ? { text: t('vRequired') } : null;
  if (field.readOnly || field.key === 'rest' || field.kind === 'json') return null;
  if (isNone(field, value)) {
    if (field.nullable || (field.kind === 'reference' && !field.required)) return null;
    return field.required || field.kind !== 'text' ? { text: t('vRequired') } : null;
  }
  const text = kindOf(field).check(field, value as Json);
  if (text !== null) return { text };
  const unusual = unusualValue(field, value as Json);
  if (unusual !== null) return { text: unusual, warning: true };
  if (field.kind === 'reference' && typeof value === 'number') return referenceFault(doc, [value], field);
  if (field.kind === 'reference_list' && Array.isArray(value)) return referenceFault(doc, value, field);
  return null;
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
  if (wrong.length) return { text: tf(wrong.length > 1 ? 'vWrongTypeMany' : 'vWrongType', list(wrong)) };
  if (missing.length) return { text: tf(missing.length > 1 ? 'vMissingMany' : 'vMissing', list(missing)), warning: true };
  return null;
}

/** Pairs of one map that must be ordered: the lower value below the upper one. */
function orderFaults(fields: FieldSchema[], map: Json | undefined, visit: (path: (string | number)[], text: string) => void, path: (string | number)[] = []): void {
  if (!isMap(map)) return;
  for (const f of fields) {
    const v = map[f.key];
    if (f.below) {
      const upper = fields.find((x) => x.key === f.below);
      const u = map[f.below];
      if (upper && typeof v === 'number' && typeof u === 'number' && !(v < u)) visit([...path, f.key], tf('vOrder', label(upper), num(u)));
    }
    if (f.kind === 'object' && f.fields) orderFaults(f.fields, v, visit, [...path, f.key]);
    if (f.kind === 'object_list' && f.fields && Array.isArray(v)) v.forEach((item, i) => orderFaults(f.fields!, item, visit, [...path, f.key, i]));
  }
}

/** The labels along a key path below a type's (or the settings') fields. */
export function fieldPathLabel(fields: FieldSchema[], path: (string | number)[]): string {
  const parts: string[] = [];
  let cur: FieldSchema[] | undefined = fields;
  for (const step of path) {
    if (typeof step === 'number') {
      parts.push(`№${step + 1}`);
      continue;
    }
    const f: FieldSchema | undefined = cur?.find((x) => x.key === step);
    parts.push(f ? label(f) : step);
    cur = f?.fields;
  }
  return parts.join(' / ');
}

/** The field at a key path, if the tables know it. */
export function fieldAt(fields: FieldSchema[], path: (string | number)[]): FieldSchema | undefined {
  let cur: FieldSchema[] | undefined = fields;
  let found: FieldSchema | undefined;
  for (const step of path) {
    if (typeof step === 'number') continue;
    found = cur?.find((x) => x.key === step);
    if (!found) return undefined;
    cur = found.fields;
  }
  return found;
}

export function describeObject(type: string, obj: Obj): string {
  const ty = typeByName(type);
  const name = objectName(obj);
  return `${ty ? label(ty) : type} #${objectId(obj)}${name ? ` «${name}»` : ''}`;
}

function draftFault(fields: FieldSchema[], d: Draft): string {
  const field = fieldAt(fields, d.path);
  const why = field && kindOf(field).text ? kindOf(field).text!.error(field) : t('vJson');
  return tf('vTyped', d.text, why);
}

/** The faults of one object: its values, its ordered pairs and what was typed into it. */
export function objectIssues(ty: TypeSchema, o: Obj, i: number, doc: Doc, base: Baseline, drafts: Iterable<Draft> = []): Issue[] {
  const issues: Issue[] = [];
  const id = objectId(o);
  const where = describeObject(ty.type, o);
  const add = (severity: Severity, path: (string | number)[], fault: string, whole?: string) =>
    issues.push({ severity, type: ty.type, index: i, id: Number.isInteger(id) ? id : null, path, fault, message: `${where}: ${whole ?? tf('vField', fieldPathLabel(ty.fields, path), fault)}` });
  if (!Number.isInteger(id)) {
    add(base.status(ty.type, o) === 'same' ? 'warning' : 'error', ['id'], t('vIdNotInteger'), t('vIdNotInteger'));
  } else if ((docIndex(doc).byId.get(id)?.length ?? 0) > 1) {
    add('warning', ['id'], tf('vIdTaken', id), tf('vIdTaken', id));
  }
  const unchanged = (path: (string | number)[]) => base.valueUnchanged(ty.type, o, path, getPath(o, path));
  visitFields(ty.fields, o, ({ field, value, path, present }) => {
    const fault = checkValue(field, value, present, doc);
    if (!fault) return;
    add(fault.warning || base.valueUnchanged(ty.type, o, path, present ? value : undefined) ? 'warning' : 'error', path, fault.text);
  });
  orderFaults(ty.fields, o, (path, text) => {
    const upper = [...path.slice(0, -1), fieldAt(ty.fields, path)!.below!];
    add(unchanged(path) && unchanged(upper) ? 'warning' : 'error', path, text);
  });
  const scope = objectScope(ty.type, id);
  for (const d of drafts) if (d.scope === scope) add('error', d.path, draftFault(ty.fields, d));
  return issues;
}

export function validate(doc: Doc, base: Baseline, drafts: Iterable<Draft> = []): Issue[] {
  const issues: Issue[] = [];
  const pending = [...drafts];
  for (const ty of TYPES) {
    rawList(doc, ty.type).forEach((o, i) => {
      if (isMap(o)) issues.push(...objectIssues(ty, o, i, doc, base, pending));
    });
  }
  issues.push(...settingIssues(doc, base, pending));
  return issues;
}

/** The faults of the device settings and what was typed into them. */
export function settingIssues(doc: Doc, base: Baseline, drafts: Iterable<Draft> = []): Issue[] {
  const issues: Issue[] = [];
  const where = t('settings');
  const add = (severity: Severity, path: (string | number)[], fault: string) =>
    issues.push({ severity, type: null, index: -1, id: null, path, fault, message: `${where}: ${tf('vField', fieldPathLabel(SETTINGS_FIELDS, path), fault)}` });
  visitFields(SETTINGS_FIELDS, doc, ({ field, value, path, present }) => {
    if (path.length === 1 && !present) return; // a device setting the file does not hold stays absent
    const fault = checkValue(field, value, present, doc);
    if (!fault) return;
    add(fault.warning || deepEqual(getPath(base.doc, path), present ? value : undefined) ? 'warning' : 'error', path, fault.text);
  });
  for (const d of drafts) if (d.scope === SETTINGS_SCOPE) add('error', d.path, draftFault(SETTINGS_FIELDS, d));
  return issues;
}

/** The text save_config gives back instead of a document when errors stop the save. */
export function saveErrorText(issues: Issue[]): string | null {
  const errors = issues.filter((i) => i.severity === 'error');
  if (!errors.length) return null;
  const shown = errors.slice(0, 8).map((e) => `• ${e.message}`);
  const more = errors.length > shown.length ? [tf('vMore', errors.length - shown.length)] : [];
  return [t('vNotSaved'), ...shown, ...more].join('\n');
}
