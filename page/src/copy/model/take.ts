// Taking what the other side of a comparison holds into the open document: a setting, a whole object
// (added with its own id, removed, or replaced), one value inside an object, or an unknown line. The
// entries say only where things differ; the values come from the other side's whole document, because
// the entries mask the passwords.
import { isMap, getPath, type Doc, type Json, type JsonMap } from '../../model/json';
import { rawList, setIn, withList, withoutKey } from '../../model/document';

/** What a comparison entry must say for its difference to be taken (the comparison's entries fit it). */
export interface TakeEntry {
  kind: string;
  key?: string;
  type?: string;
  id?: Json;
  line?: string;
  changes?: { path: string }[];
}

/** "timetable[2].time" as the steps [timetable, 2, time]; "" is no step at all. */
export function pathSteps(path: string): (string | number)[] {
  return (path.match(/[^.[\]]+|\[\d+\]/g) ?? []).map((s) => (s.startsWith('[') ? Number(s.slice(1, -1)) : s));
}

const idOf = (o: Json): number | null => (isMap(o) && typeof o.id === 'number' ? o.id : null);

function findObject(doc: Doc, type: string, id: number): number {
  return rawList(doc, type).findIndex((o) => idOf(o) === id);
}

/** Whether the entry names something the page can bring over (an object without a numeric id cannot be found again). */
export function canTake(entry: TakeEntry): boolean {
  if (entry.kind.startsWith('object_')) return typeof entry.type === 'string' && typeof entry.id === 'number';
  // The counters are the controller's count of its own changes, kept by the page for Apply: never a
  // value to bring from another configuration.
  if (entry.kind.startsWith('setting_')) return typeof entry.key === 'string' && entry.key !== 'counters';
  if (entry.kind.startsWith('unknown_')) return typeof entry.line === 'string';
  return false;
}

/** The document with the value at `steps` made what the other side holds there (absent there: removed). */
function takeAt(doc: Doc, other: Doc, steps: (string | number)[]): Doc {
  if (!steps.length) return doc;
  const value = getPath(other, steps);
  if (value === undefined && getPath(doc, steps) === undefined) return doc;
  return setIn(doc, steps, value);
}

function unknownLines(doc: Doc): Json[] {
  return Array.isArray(doc.unknown) ? doc.unknown : [];
}

/** The open document with the entry's whole difference taken from the other side. */
export function takeEntry(doc: Doc, other: Doc, entry: TakeEntry): Doc {
  if (!canTake(entry)) return doc;
  const { kind } = entry;
  if (kind === 'setting_added') return entry.key! in doc ? withoutKey(doc, entry.key!) : doc;
  if (kind === 'setting_removed' || kind === 'setting_changed') {
    const value = other[entry.key!];
    if (value === undefined) return entry.key! in doc ? withoutKey(doc, entry.key!) : doc;
    return entry.key! in doc ? { ...doc, [entry.key!]: value } : withList(doc, entry.key!, value as Json[]);
  }
  if (kind === 'unknown_added') {
    const lines = unknownLines(doc).slice();
    const at = lines.lastIndexOf(entry.line!);
    if (at < 0) return doc;
    lines.splice(at, 1);
    return { ...doc, unknown: lines };
  }
  if (kind === 'unknown_removed') return withList(doc, 'unknown', [...unknownLines(doc), entry.line!]);
  const type = entry.type!;
  const id = entry.id as number;
  const here = findObject(doc, type, id);
  const list = rawList(doc, type).slice();
  if (kind === 'object_added') {
    if (here < 0) return doc;
    list.splice(here, 1);
    return withList(doc, type, list);
  }
  const there = rawList(other, type)[findObject(other, type, id)];
  if (there === undefined) return doc;
  if (here < 0) list.push(there);
  else list[here] = there;
  return withList(doc, type, list);
}

/** The open document with one value of a changed object or setting taken from the other side. */
export function takeChange(doc: Doc, other: Doc, entry: TakeEntry, path: string): Doc {
  if (!canTake(entry)) return doc;
  const steps = pathSteps(path);
  if (entry.kind === 'setting_changed') return takeAt(doc, other, [entry.key!, ...steps]);
  if (entry.kind !== 'object_changed') return doc;
  const type = entry.type!;
  const id = entry.id as number;
  const here = findObject(doc, type, id);
  const there = rawList(other, type)[findObject(other, type, id)];
  if (here < 0 || !isMap(there) || !steps.length) return doc;
  const list = rawList(doc, type).slice();
  const value = getPath(there, steps);
  const obj = list[here] as JsonMap;
  if (value === undefined && getPath(obj, steps) === undefined) return doc;
  list[here] = setIn(obj, steps, value);
  return withList(doc, type, list);
}

/** The open document with every one of the entries taken, in their order. */
export function takeAll(doc: Doc, other: Doc, entries: TakeEntry[]): Doc {
  return entries.reduce((d, e) => takeEntry(d, other, e), doc);
}
