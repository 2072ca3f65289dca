// Lookups over the whole document, built once per document version (documents are never mutated).
import { TYPES, type FieldSchema } from '../schema';
import { isMap, type Doc, type Json, type Obj } from './json';
import { objectId, objectName, rawList } from './document';

export interface ObjectRef { type: string; index: number; obj: Obj }

export interface DocIndex {
  byId: Map<number, ObjectRef[]>;
  all: ObjectRef[];
}

const cache = new WeakMap<Doc, DocIndex>();

export function docIndex(doc: Doc): DocIndex {
  let idx = cache.get(doc);
  if (idx) return idx;
  const byId = new Map<number, ObjectRef[]>();
  const all: ObjectRef[] = [];
  for (const t of TYPES) {
    rawList(doc, t.type).forEach((o, index) => {
      if (!isMap(o)) return;
      const ref = { type: t.type, index, obj: o };
      all.push(ref);
      const id = objectId(o);
      const list = byId.get(id);
      if (list) list.push(ref);
      else byId.set(id, [ref]);
    });
  }
  idx = { byId, all };
  cache.set(doc, idx);
  return idx;
}

/** The object a reference with these targets points to, if there is one. */
export function resolve(doc: Doc, id: number, targets: string[] | undefined): ObjectRef | undefined {
  const refs = docIndex(doc).byId.get(id);
  if (!refs) return undefined;
  if (!targets || targets.includes('*')) return refs[0];
  return refs.find((r) => targets.includes(r.type));
}

export interface FieldVisit { field: FieldSchema; value: Json | undefined; path: (string | number)[]; present: boolean }

/** Every field of a value, nested maps and lists of maps included, with its key path. */
export function visitFields(fields: FieldSchema[], map: Json | undefined, visit: (v: FieldVisit) => void, path: (string | number)[] = []): void {
  if (!isMap(map)) return;
  for (const field of fields) {
    const present = field.key in map;
    const value = map[field.key];
    const p = [...path, field.key];
    visit({ field, value, path: p, present });
    if (field.kind === 'object' && field.fields && isMap(value)) visitFields(field.fields, value, visit, p);
    if (field.kind === 'object_list' && field.fields && Array.isArray(value)) {
      value.forEach((item, i) => visitFields(field.fields!, item, visit, [...p, i]));
    }
  }
}

/** Ids a reference field holds, whatever its shape. */
export function referencedIds(field: FieldSchema, value: Json | undefined): number[] {
  if (field.kind === 'reference') return typeof value === 'number' && value !== 0 ? [value] : [];
  if (field.kind === 'reference_list' && Array.isArray(value)) return value.filter((v): v is number => typeof v === 'number');
  return [];
}

export interface Referrer { type: string; index: number; obj: Obj; path: (string | number)[]; field: FieldSchema }

/** Objects whose reference fields point at the id, for the warning before deleting it. */
export function referrersOf(doc: Doc, id: number, targetType: string): Referrer[] {
  const out: Referrer[] = [];
  for (const t of TYPES) {
    rawList(doc, t.type).forEach((o, index) => {
      if (!isMap(o)) return;
      visitFields(t.fields, o, ({ field, value, path }) => {
        if (field.kind !== 'reference' && field.kind !== 'reference_list') return;
        const targets = field.targets ?? ['*'];
        if (!targets.includes('*') && !targets.includes(targetType)) return;
        if (referencedIds(field, value).includes(id)) out.push({ type: t.type, index, obj: o, path, field });
      });
    });
  }
  return out;
}

/** Objects whose name or id matches the query: digits match ids exactly first, then names by substring. */
export function searchObjects(doc: Doc, query: string, limit = 200): ObjectRef[] {
  const q = query.trim().toLocaleLowerCase('ru');
  if (!q) return [];
  const all = docIndex(doc).all;
  const exact: ObjectRef[] = [];
  const rest: ObjectRef[] = [];
  const asId = /^#?\d+$/.test(q) ? Number(q.replace('#', '')) : NaN;
  for (const r of all) {
    if (objectId(r.obj) === asId) exact.push(r);
    else if (objectName(r.obj).toLocaleLowerCase('ru').includes(q) || String(objectId(r.obj)).startsWith(q.replace('#', ''))) rest.push(r);
    if (exact.length + rest.length >= limit * 2) break;
  }
  return [...exact, ...rest].slice(0, limit);
}
