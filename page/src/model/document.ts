// Reading and rewriting the configuration document without disturbing what the page does not edit:
// every change makes new maps and lists along one path and shares everything else, so an object
// nobody touched stays the same object (cheap change detection) and keys keep their order.
import { TYPES, type FieldSchema, type TypeSchema } from '../schema';
import { isMap, type Doc, type Json, type JsonMap, type Obj } from './json';

export const TYPE_NAMES: ReadonlySet<string> = new Set(TYPES.map((t) => t.type));

export function objectsOf(doc: Doc, type: string): Obj[] {
  const list = doc[type];
  return Array.isArray(list) ? (list.filter(isMap) as Obj[]) : [];
}

export function rawList(doc: Doc, type: string): Json[] {
  const list = doc[type];
  return Array.isArray(list) ? list : [];
}

export function objectId(obj: Obj): number {
  return typeof obj.id === 'number' ? obj.id : Number(obj.id);
}

/** Ids that object lines of the unknown lines use: a new object must not take them either. */
export function unknownLineIds(doc: Doc): number[] {
  const unknown = doc.unknown;
  if (!Array.isArray(unknown)) return [];
  const ids: number[] = [];
  for (const line of unknown) {
    const m = typeof line === 'string' ? /^\s*#Z(\d+)[:=~]/.exec(line) : null;
    if (m) ids.push(Number(m[1]));
  }
  return ids;
}

/** One above the largest object id anywhere in the document. */
export function nextObjectId(doc: Doc): number {
  let max = 0;
  for (const type of TYPES) {
    for (const obj of rawList(doc, type.type)) {
      if (isMap(obj) && typeof obj.id === 'number' && Number.isFinite(obj.id) && obj.id > max) max = obj.id;
    }
  }
  for (const id of unknownLineIds(doc)) if (id > max) max = id;
  return Math.floor(max) + 1;
}

/** The document with one list replaced; a new type list goes before `unknown` and `counters`. */
export function withList(doc: Doc, type: string, list: Json[]): Doc {
  if (type in doc) return { ...doc, [type]: list };
  const out: Doc = {};
  let placed = false;
  for (const [k, v] of Object.entries(doc)) {
    if (!placed && (k === 'unknown' || k === 'counters')) {
      out[type] = list;
      placed = true;
    }
    out[k] = v;
  }
  if (!placed) out[type] = list;
  return out;
}

export function withoutKey<T extends JsonMap>(map: T, key: string): T {
  const out = {} as JsonMap;
  for (const [k, v] of Object.entries(map)) if (k !== key) out[k] = v;
  return out as T;
}

/**
 * The map with `key` set. A key it already holds keeps its place; a new key goes where the field
 * table puts it among the keys present, and `id` stays last.
 */
export function withKey(map: JsonMap, key: string, value: Json, fields?: FieldSchema[]): JsonMap {
  if (key in map) return { ...map, [key]: value };
  const order = fields ? fields.map((f) => f.key) : [];
  const rank = order.indexOf(key);
  const out: JsonMap = {};
  let placed = false;
  for (const [k, v] of Object.entries(map)) {
    const r = order.indexOf(k);
    if (!placed && (k === 'id' || (rank >= 0 && r > rank))) {
      out[key] = value;
      placed = true;
    }
    out[k] = v;
  }
  if (!placed) out[key] = value;
  return out;
}

/** Sets or (with undefined) removes the value at a path of keys and list indexes below a map. */
export function setIn(map: JsonMap, path: (string | number)[], value: Json | undefined, fieldsAt?: (depth: number) => FieldSchema[] | undefined): JsonMap {
  const step = (node: Json, depth: number): Json => {
    const key = path[depth];
    if (depth === path.length - 1) {
      if (Array.isArray(node) && typeof key === 'number') {
        const copy = node.slice();
        if (value === undefined) copy.splice(key, 1);
        else copy[key] = value;
        return copy;
      }
      const m = isMap(node) ? node : {};
      return value === undefined ? withoutKey(m, String(key)) : withKey(m, String(key), value, fieldsAt?.(depth));
    }
    if (Array.isArray(node) && typeof key === 'number') {
      const copy = node.slice();
      copy[key] = step(node[key] ?? {}, depth + 1);
      return copy;
    }
    const m = isMap(node) ? node : {};
    const child = step(m[String(key)] ?? (typeof path[depth + 1] === 'number' ? [] : {}), depth + 1);
    return withKey(m, String(key), child, fieldsAt?.(depth));
  };
  return step(map, 0) as JsonMap;
}

export function typeLabel(type: TypeSchema, en: boolean): string {
  return en && type.labelEn ? type.labelEn : type.label;
}

export function objectName(obj: Obj): string {
  return typeof obj.name === 'string' ? obj.name : '';
}
