// Two configuration documents compared object by object, exactly as the utility's own diff does
// (velk diff --json gives the same entries; a page test holds the two together): settings, then objects
// matched by type and id in the order of the types' codes, then the unknown lines as a multiset.
import { TYPES } from '../schema';
import { isMap, type Doc, type Json } from '../model/json';

export type EntryKind =
  | 'setting_added' | 'setting_removed' | 'setting_changed'
  | 'object_added' | 'object_removed' | 'object_changed'
  | 'unknown_added' | 'unknown_removed';

/** One changed value: the path from the object (or setting value) to it; an absent side has no key. */
export interface Change { path: string; old?: Json; new?: Json; secret?: true }

export interface Entry {
  kind: EntryKind;
  key?: string;        // a setting's key
  type?: string;       // an object's type name
  id?: Json;
  name?: string;
  line?: string;       // an unknown line
  value?: Json;        // an added or removed setting
  changes?: Change[];  // a changed object or setting
}

export interface DiffOptions { counters?: boolean }

// The passwords a configuration holds; their values never show.
const SECRETS: [string, string][] = [['', 'password'], ['', 'usbpassword'], ['', 'wifi_settings.pass'], ['users', 'password']];
const isSecret = (type: string, path: string) => SECRETS.some(([t, p]) => t === type && p === path);

const typeNames = new Set(TYPES.map((t) => t.type));
const isObjectList = (key: string, value: Json | undefined) => Array.isArray(value) && typeNames.has(key);
const isSetting = (key: string, value: Json | undefined, o: DiffOptions) =>
  key !== 'unknown' && (key === 'counters' ? !!o.counters : !isObjectList(key, value));

export function sameValue(a: Json | undefined, b: Json | undefined): boolean {
  if (typeof a === 'number' && typeof b === 'number') return a === b || (Number.isNaN(a) && Number.isNaN(b));
  if (a === b) return true;
  if (a === null || b === null || typeof a !== 'object' || typeof b !== 'object') return false;
  if (Array.isArray(a) || Array.isArray(b)) {
    if (!Array.isArray(a) || !Array.isArray(b) || a.length !== b.length) return false;
    return a.every((v, i) => sameValue(v, b[i]));
  }
  const ka = Object.keys(a);
  if (ka.length !== Object.keys(b).length) return false;
  return ka.every((k) => Object.prototype.hasOwnProperty.call(b, k) && sameValue(a[k], b[k]));
}

const memberPath = (path: string, key: string) => (path ? `${path}.${key}` : key);

export function compareValues(path: string, a: Json, b: Json, out: Change[]): void {
  if (sameValue(a, b)) return;
  if (isMap(a) && isMap(b)) {
    for (const k of Object.keys(a)) {
      if (Object.prototype.hasOwnProperty.call(b, k)) compareValues(memberPath(path, k), a[k], b[k], out);
      else out.push({ path: memberPath(path, k), old: a[k] });
    }
    for (const k of Object.keys(b)) if (!Object.prototype.hasOwnProperty.call(a, k)) out.push({ path: memberPath(path, k), new: b[k] });
    return;
  }
  if (Array.isArray(a) && Array.isArray(b)) {
    const common = Math.min(a.length, b.length);
    for (let i = 0; i < common; i++) compareValues(`${path}[${i}]`, a[i], b[i], out);
    for (let i = common; i < a.length; i++) out.push({ path: `${path}[${i}]`, old: a[i] });
    for (let i = common; i < b.length; i++) out.push({ path: `${path}[${i}]`, new: b[i] });
    return;
  }
  out.push({ path, old: a, new: b });
}

function masked(type: string, prefix: string, changes: Change[]): Change[] {
  return changes.map((c) => {
    const full = prefix ? (c.path ? `${prefix}.${c.path}` : prefix) : c.path;
    if (isSecret(type, full)) return { path: c.path, secret: true };
    // A changed map that holds a password shows it as "***".
    const hide = (v: Json | undefined): Json | undefined => {
      if (!isMap(v)) return v;
      const copy: Record<string, Json> = {};
      for (const [k, x] of Object.entries(v)) copy[k] = isSecret(type, full ? `${full}.${k}` : k) ? '***' : x;
      return copy;
    };
    const out: Change = { path: c.path };
    if ('old' in c) out.old = hide(c.old);
    if ('new' in c) out.new = hide(c.new);
    return out;
  });
}

function withoutSecrets(key: string, value: Json): Json {
  if (isSecret('', key)) return '***';
  if (!isMap(value)) return value;
  const copy: Record<string, Json> = {};
  for (const [k, v] of Object.entries(value)) copy[k] = isSecret('', `${key}.${k}`) ? '***' : v;
  return copy;
}

const idNumber = (o: Json): number | null => (isMap(o) && typeof o.id === 'number' && Number.isInteger(o.id) ? o.id : null);
const nameOf = (o: Json): string => (isMap(o) && typeof o.name === 'string' ? o.name : '');

function objectEntry(kind: EntryKind, type: string, o: Json): Entry {
  const e: Entry = { kind, type, id: isMap(o) && o.id !== undefined ? o.id : null };
  const name = nameOf(o);
  if (name) e.name = name;
  return e;
}

function withoutId(o: Json): Json {
  if (!isMap(o)) return o;
  const { id: _id, ...rest } = o;
  return rest;
}

function compareObjects(type: string, a: Json[], b: Json[], out: Entry[]): void {
  const inB = new Map<number, { indices: number[]; taken: number }>();
  const withoutIdInB: number[] = [];
  b.forEach((o, i) => {
    const n = idNumber(o);
    if (n === null) { withoutIdInB.push(i); return; }
    const slot = inB.get(n) ?? { indices: [], taken: 0 };
    slot.indices.push(i);
    inB.set(n, slot);
  });
  const matched = new Array<boolean>(b.length).fill(false);
  for (const old of a) {
    let partner: number | undefined;
    const n = idNumber(old);
    if (n !== null) {
      const slot = inB.get(n);
      if (slot && slot.taken < slot.indices.length) partner = slot.indices[slot.taken++];
    } else {
      partner = withoutIdInB.find((i) => !matched[i] && sameValue(old, b[i]));
    }
    if (partner === undefined) { out.push(objectEntry('object_removed', type, old)); continue; }
    matched[partner] = true;
    const now = b[partner];
    if (sameValue(old, now)) continue;
    const changes: Change[] = [];
    compareValues('', withoutId(old), withoutId(now), changes);
    if (!changes.length) continue;
    const e = objectEntry('object_changed', type, now);
    if (!e.name && nameOf(old)) e.name = nameOf(old);
    e.changes = masked(type, '', changes);
    out.push(e);
  }
  b.forEach((o, i) => { if (!matched[i]) out.push(objectEntry('object_added', type, o)); });
}

function unknownLines(doc: Doc): string[] {
  const u = doc.unknown;
  return Array.isArray(u) ? u.map((l) => (typeof l === 'string' ? l : JSON.stringify(l))) : [];
}

function unmatched(side: string[], other: string[], kind: EntryKind, out: Entry[]): void {
  const available = new Map<string, number>();
  for (const l of other) available.set(l, (available.get(l) ?? 0) + 1);
  for (const l of side) {
    const left = (available.get(l) ?? 0) - 1;
    available.set(l, left);
    if (left < 0) out.push({ kind, line: l });
  }
}

/** What changed from document `a` to document `b`. */
export function diff(a: Doc, b: Doc, options: DiffOptions = {}): Entry[] {
  const out: Entry[] = [];
  for (const [k, v] of Object.entries(a)) {
    if (!isSetting(k, v, options)) continue;
    if (!(k in b) || !isSetting(k, b[k], options)) { out.push({ kind: 'setting_removed', key: k, value: withoutSecrets(k, v) }); continue; }
    const changes: Change[] = [];
    compareValues('', v, b[k], changes);
    if (changes.length) out.push({ kind: 'setting_changed', key: k, changes: masked('', k, changes) });
  }
  for (const [k, v] of Object.entries(b)) {
    if (!isSetting(k, v, options) || (k in a && isSetting(k, a[k], options))) continue;
    out.push({ kind: 'setting_added', key: k, value: withoutSecrets(k, v) });
  }
  for (const t of TYPES) {
    const la = Array.isArray(a[t.type]) ? (a[t.type] as Json[]) : [];
    const lb = Array.isArray(b[t.type]) ? (b[t.type] as Json[]) : [];
    if (la.length || lb.length) compareObjects(t.type, la, lb, out);
  }
  unmatched(unknownLines(a), unknownLines(b), 'unknown_removed', out);
  unmatched(unknownLines(b), unknownLines(a), 'unknown_added', out);
  return out;
}
