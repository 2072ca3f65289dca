// The copy view's state: where the objects come from, which of them are chosen, and the preview the
// program worked out for them. Every step of it is a plain change here; the view shows it and the
// actions talk to the program.
import { GROUPS, TYPES } from '../../schema';
import { isMap, type Doc } from '../../model/json';
import { objectsOf, objectId, objectName } from '../../model/document';
import { label } from '../../i18n';
import { readCopyAnswer, readBilingual, isStale, type Bilingual, type CopyResult } from './copy_preview';

export type SourceKind = 'file' | 'controller' | 'template';
export interface CopySource { kind: SourceKind; name: string }

/** A source as the program names it; null for anything else. */
export function readSource(value: unknown): CopySource | null {
  if (!isMap(value)) return null;
  const { kind, name } = value;
  if ((kind !== 'file' && kind !== 'controller' && kind !== 'template') || typeof name !== 'string') return null;
  return { kind, name };
}

export interface SourceGroup { type: string; objects: { id: number; name: string }[] }

/** The types in the order the editor's navigation shows them: by group, then as the table lists them. */
const NAVIGATION_ORDER = GROUPS.flatMap((g) => TYPES.filter((ty) => ty.group === g.id));

/** The source's objects by type, in the order of the editor's navigation, those matching the search. */
export function sourceGroups(doc: Doc, query: string): SourceGroup[] {
  const q = query.trim().toLowerCase();
  const groups: SourceGroup[] = [];
  for (const ty of NAVIGATION_ORDER) {
    const all = objectsOf(doc, ty.type).filter((o) => Number.isInteger(o.id)).map((o) => ({ id: objectId(o), name: objectName(o) }));
    const typeMatches = !q || label(ty).toLowerCase().includes(q) || ty.type.includes(q);
    const objects = typeMatches ? all : all.filter((o) => o.name.toLowerCase().includes(q) || String(o.id) === q.replace(/^#/, ''));
    if (objects.length) groups.push({ type: ty.type, objects });
  }
  return groups;
}

export type Phase =
  | { kind: 'choose' }
  | { kind: 'waiting'; target: Doc }
  | { kind: 'preview'; target: Doc; result: CopyResult }
  | { kind: 'failed'; error: Bilingual | null };

export class CopySession {
  source: CopySource | null = null;
  doc: Doc = {};
  chosen: ReadonlySet<number> = new Set();
  withReferences = true;
  query = '';
  phase: Phase = { kind: 'choose' };
  /** Set when a preview had to be worked out again because the open document changed under it. */
  renewed = false;
  private listeners = new Set<() => void>();

  subscribe(fn: () => void): () => void {
    this.listeners.add(fn);
    return () => this.listeners.delete(fn);
  }

  private set(patch: Partial<Pick<CopySession, 'source' | 'doc' | 'chosen' | 'withReferences' | 'query' | 'phase' | 'renewed'>>): void {
    Object.assign(this, patch);
    for (const fn of this.listeners) fn();
  }

  open(source: CopySource, doc: Doc): void {
    this.set({ source, doc, chosen: new Set(), withReferences: true, query: '', phase: { kind: 'choose' }, renewed: false });
  }

  close(): void {
    this.set({ source: null, doc: {}, chosen: new Set(), phase: { kind: 'choose' }, renewed: false });
  }

  /** The chosen ids in the order of the source's list. */
  chosenIds(): number[] {
    const out: number[] = [];
    for (const ty of NAVIGATION_ORDER) for (const o of objectsOf(this.doc, ty.type)) if (this.chosen.has(objectId(o))) out.push(objectId(o));
    return out;
  }

  choose(ids: number[], on: boolean): void {
    const next = new Set(this.chosen);
    for (const id of ids) if (on) next.add(id); else next.delete(id);
    this.set({ chosen: next, phase: { kind: 'choose' } });
  }

  setWithReferences(on: boolean): void {
    this.set({ withReferences: on, phase: { kind: 'choose' } });
  }

  setQuery(query: string): void {
    this.set({ query });
  }

  /** A preview was asked for the open document as it is now. */
  asked(target: Doc, renewed = false): void {
    this.set({ phase: { kind: 'waiting', target }, renewed });
  }

  /** The program's answer to the preview asked last. */
  answered(value: unknown): void {
    if (this.phase.kind !== 'waiting') return;
    const answer = readCopyAnswer(value);
    if (!answer) this.set({ phase: { kind: 'failed', error: null } });
    else if ('error' in answer) this.set({ phase: { kind: 'failed', error: readBilingual(answer.error) } });
    else this.set({ phase: { kind: 'preview', target: this.phase.target, result: answer } });
  }

  back(): void {
    this.set({ phase: { kind: 'choose' }, renewed: false });
  }

  /** The result to apply to the current document; null when the preview was made for another one. */
  resultFor(current: Doc): CopyResult | null {
    if (this.phase.kind !== 'preview' || isStale(this.phase.target, current)) return null;
    return this.phase.result;
  }
}

export interface TemplateInfo { name: string; modified: string }

/** The program's list of templates; null when it has another form. */
export function readTemplates(value: unknown): TemplateInfo[] | null {
  if (!Array.isArray(value)) return null;
  if (!value.every((x) => isMap(x) && typeof x.name === 'string')) return null;
  return value.map((x) => ({ name: x.name as string, modified: typeof x.modified === 'string' ? x.modified : '' }));
}

/** A rename, delete or save answered: true when done, the failure in both languages, or null for an answer of no known form. */
export function readOutcome(value: unknown): true | Bilingual | null {
  if (!isMap(value)) return null;
  if (value.ok === true) return true;
  return readBilingual(value.error);
}

/** "2026-12-16T10:05:00Z" as the technician's local "2026-12-16 10:05"; a text of another form as it came. */
export function modifiedText(iso: string): string {
  const d = new Date(iso);
  if (!iso || Number.isNaN(d.getTime())) return iso;
  const p = (n: number) => String(n).padStart(2, '0');
  return `${d.getFullYear()}-${p(d.getMonth() + 1)}-${p(d.getDate())} ${p(d.getHours())}:${p(d.getMinutes())}`;
}
