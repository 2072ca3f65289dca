// Inputs that keep what the technician types until it is a valid value, and only then change the
// document: a half-typed number never reaches it.
import { useState } from 'preact/hooks';
import type { Json } from '../model/json';

export function parseNumber(text: string, integer: boolean): number | undefined {
  const s = text.trim().replace(',', '.');
  if (!/^[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?$/.test(s)) return undefined;
  const n = Number(s);
  if (!Number.isFinite(n) || (integer && !Number.isInteger(n))) return undefined;
  return n;
}

interface DraftProps<T> {
  value: T;
  show: (v: T) => string;
  parse: (s: string) => T | undefined;
  onCommit: (v: T) => void;
  disabled?: boolean;
  multiline?: boolean;
  id?: string;
  inputMode?: string;
  type?: string;
  placeholder?: string;
}

export function DraftInput<T extends Json>({ value, show, parse, onCommit, disabled, multiline, id, inputMode, type, placeholder }: DraftProps<T>) {
  const [draft, setDraft] = useState<string | null>(null);
  const text = draft ?? show(value);
  const bad = draft !== null && parse(draft) === undefined;
  const onInput = (e: Event) => {
    const s = (e.target as HTMLInputElement).value;
    setDraft(s);
    const v = parse(s);
    if (v !== undefined) onCommit(v);
  };
  const common = { id, disabled, value: text, onInput, onBlur: () => setDraft(null), class: bad ? 'invalid' : '', 'aria-invalid': bad, placeholder };
  return multiline ? <textarea {...common} rows={Math.min(8, Math.max(2, text.split('\n').length))} spellcheck={false} />
    : <input {...common} type={type ?? 'text'} inputMode={inputMode as never} spellcheck={false} />;
}

// Values read from the controller's tenths carry binary noise (2981 tenths of a kelvin read as
// 25.100000000000023 °C): shown with 15 significant digits, kept exactly as they are until edited.
function showNumber(v: Json): string {
  if (v === null || v === undefined) return '';
  if (typeof v !== 'number' || Number.isInteger(v)) return String(v);
  return String(Number(v.toPrecision(15)));
}

export function NumberInput({ value, integer, onCommit, disabled, id }: { value: Json | undefined; integer: boolean; onCommit: (n: number) => void; disabled?: boolean; id?: string }) {
  return (
    <DraftInput<Json> id={id} value={value ?? null} disabled={disabled} inputMode={integer ? 'numeric' : 'decimal'}
      show={showNumber}
      parse={(s) => parseNumber(s, integer)} onCommit={(v) => onCommit(v as number)} />
  );
}
