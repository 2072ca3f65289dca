// What the program answers about a copy, read and put into words before anything changes: which
// objects are copied under which ids, and what became of each of their references.
import { TYPES, typeByName, type FieldSchema } from '../../schema';
import { deepEqual, isMap, type Doc, type Json } from '../../model/json';
import { objectsOf } from '../../model/document';
import { isEnglish, label, tf } from '../../i18n';
import { pathSteps } from './take';

export interface CopiedObject { type: string; old_id: number; new_id: number }
export interface RewrittenReference { type: string; object_id: number; field: string; old_id: number; new_id: number }
export interface KeptReference { type: string; object_id: number; field: string; id: number; target_type: string }
export interface ClearedReference { type: string; object_id: number; field: string; id: number; why: 'absent' | 'wrong_type'; target_type: string }
export interface CopyReport { copied: CopiedObject[]; rewritten: RewrittenReference[]; kept: KeptReference[]; cleared: ClearedReference[] }
export interface CopyResult { document: Doc; report: CopyReport }
export type Bilingual = [string, string];

/** A text of the program in both languages, [Russian, English]; null for anything else. */
export function readBilingual(value: unknown): Bilingual | null {
  return Array.isArray(value) && value.length === 2 && value.every((x) => typeof x === 'string') ? [value[0], value[1]] : null;
}

const whole = (x: unknown): x is number => typeof x === 'number' && Number.isInteger(x);
const text = (x: unknown): x is string => typeof x === 'string';
const listOf = <T>(x: unknown, ok: (r: Record<string, unknown>) => boolean): T[] | null =>
  Array.isArray(x) && x.every((r) => isMap(r) && ok(r)) ? (x as T[]) : null;

/**
 * The program's answer to a preview: the result or its failure; null when it has neither form (an
 * answer the page cannot read is never applied).
 */
export function readCopyAnswer(value: unknown): CopyResult | { error: Bilingual } | null {
  if (!isMap(value)) return null;
  if ('error' in value) {
    const error = readBilingual(value.error);
    return error ? { error } : null;
  }
  const report = value.report;
  if (!isMap(value.document) || !isMap(report)) return null;
  const copied = listOf<CopiedObject>(report.copied, (r) => text(r.type) && whole(r.old_id) && whole(r.new_id));
  const rewritten = listOf<RewrittenReference>(report.rewritten ?? [], (r) => text(r.type) && whole(r.object_id) && text(r.field) && whole(r.old_id) && whole(r.new_id));
  const kept = listOf<KeptReference>(report.kept ?? [], (r) => text(r.type) && whole(r.object_id) && text(r.field) && whole(r.id));
  const cleared = listOf<ClearedReference>(report.cleared ?? [], (r) => text(r.type) && whole(r.object_id) && text(r.field) && whole(r.id) && (r.why === 'absent' || r.why === 'wrong_type'));
  if (!copied || !rewritten || !kept || !cleared) return null;
  return { document: value.document, report: { copied, rewritten, kept, cleared } };
}

/** Whether the open document is no longer the one the preview was worked out for. */
export function isStale(previewedFor: Doc, current: Doc): boolean {
  return previewedFor !== current && !deepEqual(previewedFor, current);
}

export function typeWord(type: string): string {
  const schema = typeByName(type);
  return schema ? label(schema) : type;
}

/** The words of a field path below an object: "Устройства управления › № 2". */
export function fieldWords(type: string, field: string): string {
  let fields: FieldSchema[] | undefined = typeByName(type)?.fields;
  let current: FieldSchema | undefined;
  const words: string[] = [];
  for (const step of pathSteps(field)) {
    if (typeof step === 'number') {
      words.push(`№ ${step + 1}`);
      fields = current?.kind === 'object_list' ? current.fields : undefined;
      continue;
    }
    current = fields?.find((f) => f.key === step);
    words.push(current ? label(current) : step);
    fields = current?.fields;
  }
  return words.join(' › ') || field;
}

/** The type and name of the object with the id in a document (ids are unique across its types). */
export function findById(doc: Doc, id: number): { type: string; name: string } | null {
  for (const ty of TYPES) {
    const o = objectsOf(doc, ty.type).find((x) => x.id === id);
    if (o) return { type: ty.type, name: typeof o.name === 'string' ? o.name : '' };
  }
  return null;
}

const quoted = (name: string) => (name ? (isEnglish() ? ` "${name}"` : ` «${name}»`) : '');
const nameIn = (doc: Doc, type: string, id: Json): string => {
  const o = objectsOf(doc, type).find((x) => x.id === id);
  return o && typeof o.name === 'string' ? o.name : '';
};
/** An object as the preview names it: "Насосы #12 «Насос ГВС»". */
export const objectWords = (type: string, id: number, name: string) => `${typeWord(type)} #${id}${quoted(name)}`;

export interface CopiedLine { type: string; typeText: string; name: string; oldId: number; newId: number }
export interface PreviewWords { copied: CopiedLine[]; rewritten: string[]; kept: string[]; cleared: string[] }

/**
 * The preview in the page's language: the copies with their ids in the source and in the result, then
 * each reference of a copy that now names another copy, still names an object of the open document,
 * or was cleared (a warning: the copy no longer refers to anything there).
 */
export function previewWords(report: CopyReport, source: Doc, result: Doc): PreviewWords {
  const copyName = (type: string, id: number) => nameIn(result, type, id);
  const where = (r: { type: string; object_id: number; field: string }) =>
    `${objectWords(r.type, r.object_id, copyName(r.type, r.object_id))}, ${fieldWords(r.type, r.field)}`;
  return {
    copied: report.copied.map((c) => ({
      type: c.type, typeText: typeWord(c.type), name: nameIn(source, c.type, c.old_id) || copyName(c.type, c.new_id), oldId: c.old_id, newId: c.new_id,
    })),
    rewritten: report.rewritten.map((r) => tf('copyRewritten', where(r), r.old_id, r.new_id)),
    kept: report.kept.map((k) => tf('copyKept', where(k), objectWords(k.target_type, k.id, nameIn(result, k.target_type, k.id)))),
    cleared: report.cleared.map((c) => {
      const named = objectWords(c.target_type, c.id, nameIn(source, c.target_type, c.id));
      if (c.why === 'absent') return tf('copyClearedAbsent', where(c), named);
      const found = findById(result, c.id);
      return tf('copyClearedWrongType', where(c), named, found ? typeWord(found.type) : '?');
    }),
  };
}
