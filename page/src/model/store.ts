// The edited document with its undo history. Every edit makes a new document (sharing what did not
// change), so undo and redo are a matter of keeping the old ones.
import { typeByName, newObject, SETTINGS_FIELDS, type FieldSchema } from '../schema';
import { clone, isMap, type Doc, type Json, type Obj } from './json';
import { nextObjectId, rawList, setIn, withList, withKey } from './document';
import { Baseline } from './changes';

export interface Selection { type: string; index: number }
interface Entry { doc: Doc; selection: Selection | null; merge?: string; time: number }

const MERGE_WINDOW_MS = 1200;

/** The fields that describe the map found at each depth of a key path below an object. */
export function fieldsAlong(fields: FieldSchema[], path: (string | number)[]): (depth: number) => FieldSchema[] | undefined {
  const levels: (FieldSchema[] | undefined)[] = [fields];
  let cur: FieldSchema[] | undefined = fields;
  for (const step of path) {
    if (typeof step === 'number') {
      levels.push(cur);
      continue;
    }
    const f: FieldSchema | undefined = cur?.find((x) => x.key === step);
    cur = f?.fields;
    levels.push(cur);
  }
  return (depth) => levels[depth];
}

export class Store {
  doc: Doc = { counters: {} };
  base = new Baseline(this.doc);
  selection: Selection | null = null;
  loaded = false;
  private past: Entry[] = [];
  private future: Entry[] = [];
  private listeners = new Set<() => void>();
  private lastMerge: { key: string; time: number } | null = null;

  subscribe(fn: () => void): () => void {
    this.listeners.add(fn);
    return () => this.listeners.delete(fn);
  }

  private emit(): void {
    for (const fn of this.listeners) fn();
  }

  load(doc: Doc): void {
    this.doc = doc;
    this.base = new Baseline(doc);
    this.past = [];
    this.future = [];
    this.lastMerge = null;
    this.loaded = true;
    this.selection = null;
    this.emit();
  }

  /** The controller now holds this document: changes are counted from it on. */
  rebase(base: Doc): void {
    this.base = new Baseline(base);
    this.emit();
  }

  get canUndo(): boolean { return this.past.length > 0; }
  get canRedo(): boolean { return this.future.length > 0; }

  /** Replaces the document as one undoable step; edits with the same merge key in quick succession are one step. */
  commit(doc: Doc, selection: Selection | null = this.selection, merge?: string): void {
    const now = Date.now();
    const mergeable = merge !== undefined && this.lastMerge?.key === merge && now - this.lastMerge.time < MERGE_WINDOW_MS && this.past.length > 0;
    if (!mergeable) this.past.push({ doc: this.doc, selection: this.selection, time: now });
    this.lastMerge = merge !== undefined ? { key: merge, time: now } : null;
    this.future = [];
    this.doc = doc;
    this.selection = selection;
    this.emit();
  }

  undo(): void {
    this.step(this.past, this.future);
  }

  redo(): void {
    this.step(this.future, this.past);
  }

  // Undo and redo are one move between the two histories: take the last state of one, keep the current in
  // the other.
  private step(from: Entry[], to: Entry[]): void {
    const e = from.pop();
    if (!e) return;
    to.push({ doc: this.doc, selection: this.selection, time: Date.now() });
    this.doc = e.doc;
    this.selection = this.clampSelection(e.selection);
    this.lastMerge = null;
    this.emit();
  }

  select(selection: Selection | null): void {
    this.selection = this.clampSelection(selection);
    this.emit();
  }

  private clampSelection(sel: Selection | null): Selection | null {
    if (!sel || sel.index < 0) return sel;
    const n = rawList(this.doc, sel.type).length;
    return n === 0 ? { type: sel.type, index: -1 } : { type: sel.type, index: Math.min(sel.index, n - 1) };
  }

  object(type: string, index: number): Obj | undefined {
    const o = rawList(this.doc, type)[index];
    return isMap(o) ? o : undefined;
  }

  /** Sets (or with undefined removes) a value at a key path of one object. */
  setField(type: string, index: number, path: (string | number)[], value: Json | undefined): void {
    const obj = this.object(type, index);
    if (!obj || path.length === 0) return;
    const fields = typeByName(type)?.fields ?? [];
    const next = setIn(obj, path, value, fieldsAlong(fields, path));
    const list = rawList(this.doc, type).slice();
    list[index] = next;
    this.commit(withList(this.doc, type, list), this.selection, `${type}/${index}/${path.join('.')}`);
  }

  /** Sets (or removes) a device setting or a value inside one. */
  setSetting(path: (string | number)[], value: Json | undefined): void {
    if (path.length === 0) return;
    const next = setIn(this.doc, path, value, fieldsAlong(SETTINGS_FIELDS, path));
    this.commit(next, this.selection, `settings/${path.join('.')}`);
  }

  /** Ids of objects deleted since loading are not given out again until the controller has forgotten them. */
  newId(): number {
    return Math.max(nextObjectId(this.doc), nextObjectId(this.base.doc));
  }

  addObject(type: string): number {
    const schema = typeByName(type);
    if (!schema) return -1;
    const obj = newObject(schema, this.newId()) as Obj;
    return this.append(type, obj);
  }

  duplicate(type: string, index: number): number {
    const src = this.object(type, index);
    if (!src) return -1;
    const copy = clone(src);
    copy.id = this.newId();
    return this.append(type, copy);
  }

  private append(type: string, obj: Obj): number {
    const list = [...rawList(this.doc, type), withKey(obj, 'id', obj.id ?? 0)];
    this.commit(withList(this.doc, type, list), { type, index: list.length - 1 });
    return list.length - 1;
  }

  remove(type: string, index: number): void {
    const list = rawList(this.doc, type).slice();
    if (index < 0 || index >= list.length) return;
    list.splice(index, 1);
    const sel = list.length ? { type, index: Math.min(index, list.length - 1) } : { type, index: -1 };
    this.commit(withList(this.doc, type, list), sel);
  }
}
