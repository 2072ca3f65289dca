// Everything the page knows about a kind of field, in one table: the value it starts with, what
// counts as "none", what is wrong with a value and how a typed text becomes a value. Which editor
// shows each kind is the forms' business (ui/FieldEditor.tsx): validation needs none of them.
import type { FieldKind, FieldSchema } from '../schema';
import { clone, isMap, type Json, type JsonMap } from './json';
import { num, tf, t } from '../i18n';

/** How a kind edited as text reads what is typed: the value, or undefined with `error` saying why. */
export interface TextForm {
  show(field: FieldSchema, value: Json | undefined): string;
  parse(field: FieldSchema, text: string): Json | undefined;
  error(field: FieldSchema): string;
}

export interface FieldKindSpec {
  /** The value a field gets when the technician sets it where it was absent or "none". */
  initial(field: FieldSchema): Json;
  /** Whether the value stands for "no value". */
  isNone(field: FieldSchema, value: Json | undefined): boolean;
  /** What is wrong with a present value that is not "none" (shape and range), if anything. */
  check(field: FieldSchema, value: Json): string | null;
  text?: TextForm;
}

export function parseNumber(text: string, integer: boolean): number | undefined {
  const s = text.trim().replace(',', '.');
  if (!/^[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?$/.test(s)) return undefined;
  const n = Number(s);
  if (!Number.isFinite(n) || (integer && !Number.isInteger(n))) return undefined;
  return n;
}

// Values read from the controller's tenths carry binary noise (2981 tenths of a kelvin read as
// 25.100000000000023 °C): shown with 15 significant digits, kept exactly as they are until edited.
export function showNumber(v: Json | undefined): string {
  if (v === null || v === undefined) return '';
  if (typeof v !== 'number' || Number.isInteger(v)) return typeof v === 'string' ? v : JSON.stringify(v);
  return String(Number(v.toPrecision(15)));
}

const noneIsNull = (_: FieldSchema, v: Json | undefined) => v === null;
// Optional numbers keep "none" as null or as the empty text (an optional temperature).
const noneIsNullOrEmpty = (_: FieldSchema, v: Json | undefined) => v === null || v === '';

function rangeFault(field: FieldSchema, value: number): string | null {
  if (field.min !== undefined && value < field.min) return tf('vBelow', num(value), num(field.min));
  if (field.max !== undefined && value > field.max) return tf('vAbove', num(value), num(field.max));
  return null;
}

function numberCheck(integer: boolean) {
  return (field: FieldSchema, value: Json): string | null => {
    if (typeof value !== 'number' || !Number.isFinite(value)) return t('vNumber');
    if (integer && !Number.isInteger(value)) return t('vInteger');
    return rangeFault(field, value);
  };
}

const numberText = (integer: boolean): TextForm => ({
  show: (_, v) => showNumber(v),
  parse: (_, s) => parseNumber(s, integer),
  error: () => (integer ? t('vInteger') : t('vNumber')),
});

const listText = (integer: boolean): TextForm => ({
  show: (_, v) => (Array.isArray(v) ? v.map((x) => showNumber(x)).join(', ') : JSON.stringify(v)),
  parse: (_, s) => {
    if (!s.trim()) return [];
    const parts = s.split(/[;\s]*[,;]\s*|\s+/).filter((p) => p !== '').map((p) => parseNumber(p, integer));
    return parts.every((p) => p !== undefined) ? (parts as number[]) : undefined;
  },
  error: () => (integer ? t('vIntegerList') : t('vNumberList')),
});

const plainText: TextForm = {
  show: (_, v) => (typeof v === 'string' ? v : v === undefined || v === null ? '' : JSON.stringify(v)),
  parse: (_, s) => s,
  error: () => t('vText'),
};

const jsonText: TextForm = {
  show: (_, v) => JSON.stringify(v ?? null),
  parse: (_, s) => { try { return JSON.parse(s) as Json; } catch { return undefined; } },
  error: () => t('vJson'),
};

function textCheck(field: FieldSchema, value: Json): string | null {
  if (typeof value !== 'string') return t('vText');
  return field.nonEmpty && value.trim() === '' ? t('vEmpty') : null;
}

const numberInitial = (field: FieldSchema): Json => (field.min !== undefined && field.min > 0 ? field.min : 0);
const emptyList = (): Json => [];

export const FIELD_KINDS: Record<FieldKind, FieldKindSpec> = {
  text: { initial: () => '', isNone: noneIsNull, check: textCheck, text: plainText },
  password: { initial: () => '', isNone: noneIsNull, check: textCheck, text: plainText },
  integer: { initial: numberInitial, isNone: noneIsNullOrEmpty, check: numberCheck(true), text: numberText(true) },
  real: { initial: numberInitial, isNone: noneIsNullOrEmpty, check: numberCheck(false), text: numberText(false) },
  flags: { initial: numberInitial, isNone: noneIsNullOrEmpty, check: numberCheck(true), text: numberText(true) },
  boolean: {
    initial: () => false, isNone: noneIsNull,
    check: (_, v) => (typeof v === 'boolean' ? null : t('vBoolean')),
  },
  enum: {
    initial: (f) => f.options?.[0]?.value ?? null, isNone: noneIsNullOrEmpty,
    // A value the file holds that is not among the known ones is kept as it is; an open one takes any code.
    check: (f, v) => (f.open ? numberCheck(true)(f, v) : null),
    text: numberText(true),
  },
  reference: {
    // "None" is null, 0 (the text's form of it) and, where the field has one, its own none value.
    initial: (f) => f.nullValue ?? 0, isNone: (_, v) => v === null || v === 0 || v === '',
    check: (_, v) => (typeof v === 'number' ? null : t('vObjectId')),
  },
  reference_list: {
    initial: emptyList, isNone: noneIsNull,
    check: (_, v) => (Array.isArray(v) ? null : t('vObjectList')),
  },
  integer_list: {
    initial: emptyList, isNone: noneIsNull, text: listText(true),
    check: (f, v) => {
      if (!Array.isArray(v) || v.some((x) => typeof x !== 'number')) return t('vNumberList');
      if (v.some((x) => !Number.isInteger(x))) return t('vIntegerList');
      for (const x of v as number[]) { const r = rangeFault(f, x); if (r) return r; }
      return null;
    },
  },
  real_list: {
    initial: emptyList, isNone: noneIsNull, text: listText(false),
    check: (f, v) => {
      if (!Array.isArray(v) || v.some((x) => typeof x !== 'number')) return t('vNumberList');
      for (const x of v as number[]) { const r = rangeFault(f, x); if (r) return r; }
      return null;
    },
  },
  text_list: {
    initial: emptyList, isNone: noneIsNull,
    text: { show: (_, v) => (Array.isArray(v) ? v.join('\n') : JSON.stringify(v)), parse: (_, s) => (s === '' ? [] : s.split('\n')), error: () => t('vTextList') },
    check: (_, v) => (Array.isArray(v) && v.every((x) => typeof x === 'string') ? null : t('vTextList')),
  },
  object: {
    initial: (f) => {
      const out: JsonMap = {};
      for (const sub of f.fields ?? []) if (sub.required || sub.default !== undefined) out[sub.key] = initialValue(sub);
      return out;
    },
    isNone: noneIsNull,
    check: (_, v) => (isMap(v) ? null : t('vMap')),
  },
  object_list: {
    initial: emptyList, isNone: noneIsNull,
    check: (_, v) => (Array.isArray(v) ? null : t('vList')),
  },
  json: { initial: () => null, isNone: () => false, check: () => null, text: jsonText },
};

export const kindOf = (field: FieldSchema): FieldKindSpec => FIELD_KINDS[field.kind] ?? FIELD_KINDS.json;

/** The value a field gets when set: its default where it has one, else its kind's. */
export function initialValue(field: FieldSchema): Json {
  if (field.default !== undefined && field.default !== null && field.default !== '') return clone(field.default as Json);
  return kindOf(field).initial(field);
}

export const isNone = (field: FieldSchema, value: Json | undefined): boolean => kindOf(field).isNone(field, value);
