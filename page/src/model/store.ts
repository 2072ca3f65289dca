// The edited document with its undo history. Every edit makes a new document (sharing what did not
// change), so undo and redo are a matter of keeping the old ones.
import { typeByName, newObject, SETTINGS_FIELDS, type FieldSchema } from '../schema';
import { clone, isMap, type Doc, type Json, type Obj } from './json';
import { nextObjectId, objectId, rawList, setIn, withList, withKey } from './document';
import { Baseline } from './changes';
import { t } from '../i18n';

/** The object shown: by type and id, so that edits elsewhere in the list never move it to another. */
export interface Selection { type: string; id: number | null }
/** Where a typed text that is no value yet belongs: an object (`type#id`) or the settings, and the key path. */
export interface DraftTarget { scope: string; path: (string | number)[] }
export interface Draft extends DraftTarget { text: string }
type Drafts = ReadonlyMap<string, Draft>;
interface Entry { doc: Doc; selection: Selection | null; drafts: Drafts; time: number }

const draftKey = (d: DraftTarget) => `${d.scope}|${d.path.join('.')}`;
export const objectScope = (type: string, id: number) => `${type}#${id}`;
export const SETTINGS_SCOPE = 'settings';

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
  /** Texts typed into fields that are no valid value yet: they stop a save until fixed or undone. */
  drafts: Drafts = new Map();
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
    this.drafts = new Map();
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
  commit(doc: Doc, selection: Selection | null = this.selection, merge?: string, drafts: Drafts = this.drafts): void {
    const now = Date.now();
    const mergeable = merge !== undefined && this.lastMerge?.key === merge && now - this.lastMerge.time < MERGE_WINDOW_MS && this.past.length > 0;
    if (!mergeable) this.past.push({ doc: this.doc, selection: this.selection, drafts: this.drafts, time: now });
    this.lastMerge = merge !== undefined ? { key: merge, time: now } : null;
    this.future = [];
    this.doc = doc;
    this.selection = selection;
    this.drafts = drafts;
    this.emit();
  }

  draftText(target: DraftTarget): string | null {
    return this.drafts.get(draftKey(target))?.text ?? null;
  }

  /** Keeps (or with null drops) a typed text that is no value yet, as one step with the edits of that field. */
  setDraft(target: DraftTarget, text: string | null): void {
    const key = draftKey(target);
    if ((this.drafts.get(key)?.text ?? null) === text) return;
    const next = new Map(this.drafts);
    if (text === null) next.delete(key);
    else next.set(key, { ...target, text });
    this.commit(this.doc, this.selection, key, next);
  }

  private withoutDraft(target: DraftTarget): Drafts {
    const key = draftKey(target);
    if (!this.drafts.has(key)) return this.drafts;
    const next = new Map(this.drafts);
    next.delete(key);
    return next;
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
    to.push({ doc: this.doc, selection: this.selection, drafts: this.drafts, time: Date.now() });
    this.doc = e.doc;
    this.drafts = e.drafts;
    // The object in view stays in view while it exists; only when the step takes it away does the
    // selection go back to what it was then.
    if (!this.selection || this.selection.id === null || this.indexOf(this.selection) < 0) this.selection = e.selection;
    this.lastMerge = null;
    this.emit();
  }

  select(selection: Selection | null): void {
    this.selection = selection;
    this.emit();
  }

  /** Selects the object at a position of its type's list (none when there is none). */
  selectAt(type: string, index: number): void {
    const o = this.object(type, index);
    this.select({ type, id: o ? objectId(o) : null });
  }

  /** The position of the selected (or given) object in its type's list; -1 when it is not there. */
  indexOf(sel: Selection | null = this.selection): number {
    if (!sel || sel.id === null) return -1;
    return rawList(this.doc, sel.type).findIndex((o) => isMap(o) && objectId(o) === sel.id);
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
    const drafts = this.withoutDraft({ scope: objectScope(type, objectId(obj)), path });
    this.commit(withList(this.doc, type, list), this.selection, `${objectScope(type, objectId(obj))}|${path.join('.')}`, drafts);
  }

  /** Sets (or removes) a device setting or a value inside one. */
  setSetting(path: (string | number)[], value: Json | undefined): void {
    if (path.length === 0) return;
    const next = setIn(this.doc, path, value, fieldsAlong(SETTINGS_FIELDS, path));
    const target = { scope: SETTINGS_SCOPE, path };
    this.commit(next, this.selection, `${SETTINGS_SCOPE}|${path.join('.')}`, this.withoutDraft(target));
  }

  /** Ids of objects deleted since loading are not given out again until the controller has forgotten them. */
  newId(): number {
    return Math.max(nextObjectId(this.doc), nextObjectId(this.base.doc));
  }

  addObject(type: string): number {
    const schema = typeByName(type);
    if (!schema) return -1;
    const obj = newObject(schema, this.newId()) as Obj;
    // A name may not stay empty: a new object starts with one that says what it is.
    if (schema.fields.some((f) => f.key === 'name' && f.nonEmpty)) obj.name = `${t('newObjectName')} ${String(obj.id)}`;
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
    this.commit(withList(this.doc, type, list), { type, id: objectId(obj) });
    return list.length - 1;
  }

  remove(type: string, index: number): void {
    const list = rawList(this.doc, type).slice();
    if (index < 0 || index >= list.length) return;
    const [gone] = list.splice(index, 1);
    const next = list[Math.min(index, list.length - 1)];
    const sel = { type, id: isMap(next) ? objectId(next) : null };
    // What was typed into the deleted object's fields goes with it (and comes back with an undo).
    const scope = isMap(gone) ? objectScope(type, objectId(gone)) : '';
    const drafts = new Map([...this.drafts].filter(([, d]) => d.scope !== scope));
    this.commit(withList(this.doc, type, list), sel, undefined, drafts);
  }
}
