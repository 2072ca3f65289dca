// What differs between the document as loaded (or as last applied to the controller) and now.
import { TYPES } from '../schema';
import { deepEqual, type Doc, type Json, type Obj } from './json';
import { objectId, objectsOf } from './document';

export type ObjectStatus = 'same' | 'changed' | 'added';

/** Objects of the base document by type and id, built once per document. */
export class Baseline {
  private readonly byType = new Map<string, Map<number, Obj>>();

  constructor(readonly doc: Doc) {
    for (const t of TYPES) {
      const m = new Map<number, Obj>();
      for (const o of objectsOf(doc, t.type)) if (!m.has(objectId(o))) m.set(objectId(o), o);
      if (m.size) this.byType.set(t.type, m);
    }
  }

  object(type: string, id: number): Obj | undefined {
    return this.byType.get(type)?.get(id);
  }

  status(type: string, obj: Obj): ObjectStatus {
    const base = this.object(type, objectId(obj));
    if (!base) return 'added';
    return base === obj || deepEqual(base, obj) ? 'same' : 'changed';
  }

  /** Whether one value of an object is as it was: values the technician did not touch are never blocked. */
  valueUnchanged(type: string, obj: Obj, path: (string | number)[], value: Json | undefined): boolean {
    const base = this.object(type, objectId(obj));
    if (!base) return false;
    let cur: Json | undefined = base;
    for (const step of path) {
      if (cur === null || typeof cur !== 'object') return value === undefined;
      cur = (cur as Record<string | number, Json>)[step as never];
    }
    return deepEqual(cur, value);
  }

  ids(type: string): number[] {
    return [...(this.byType.get(type)?.keys() ?? [])];
  }
}

export interface ObjectChange { type: string; value: Obj }
export interface ChangeSet {
  changed: ObjectChange[];      // added or edited objects, in document order
  removed: { type: string; id: number }[];
  settingsChanged: string[];    // top-level keys that are no object list and differ
}

const typeNames = new Set(TYPES.map((t) => t.type));

export function changeSet(base: Baseline, doc: Doc): ChangeSet {
  const changed: ObjectChange[] = [];
  const removed: { type: string; id: number }[] = [];
  for (const t of TYPES) {
    const now = objectsOf(doc, t.type);
    const present = new Set<number>();
    for (const o of now) {
      present.add(objectId(o));
      if (base.status(t.type, o) !== 'same') changed.push({ type: t.type, value: o });
    }
    for (const id of base.ids(t.type)) if (!present.has(id)) removed.push({ type: t.type, id });
  }
  const keys = new Set([...Object.keys(base.doc), ...Object.keys(doc)]);
  const settingsChanged = [...keys].filter((k) => !typeNames.has(k) && k !== 'counters' && !deepEqual(base.doc[k], doc[k]));
  return { changed, removed, settingsChanged };
}

/**
 * The counter line that follows changes sent to the controller: the author the document already
 * counts for (the first one; author 0 when it has none), its counter one up, wrapping at 12 bits.
 */
export function nextCounter(doc: Doc): { author: string; value: number; packed: number } {
  const counters = doc.counters && typeof doc.counters === 'object' && !Array.isArray(doc.counters) ? doc.counters : {};
  const author = Object.keys(counters)[0] ?? '0';
  const old = Number(counters[author] ?? 0);
  const value = ((Number.isFinite(old) ? Math.trunc(old) : 0) + 1) & 4095;
  const a = Math.max(0, Math.trunc(Number(author)) || 0);
  return { author, value, packed: a * 4096 + value };
}

/**
 * What the controller holds after the objects of `doc` were sent to it: the objects and counters of
 * `doc`, but every other key (device settings, unknown lines) as before, since sending objects does
 * not carry them; they still count as changes until the whole configuration is written.
 */
export function afterObjectsApplied(before: Doc, doc: Doc): Doc {
  const out: Doc = {};
  const sent = (k: string) => typeNames.has(k) || k === 'counters';
  for (const [k, v] of Object.entries(doc)) {
    if (sent(k)) out[k] = v;
    else if (k in before) out[k] = before[k];
  }
  for (const [k, v] of Object.entries(before)) if (!sent(k) && !(k in out)) out[k] = v;
  return out;
}
