// The editors of the kinds of values that hold no other values (the table in FieldEditor.tsx says
// which kind gets which; maps and lists of maps are edited there, as forms within the form).
import { useState } from 'preact/hooks';
import type { FieldSchema, Option } from '../schema';
import { store } from '../app_state';
import { label, optionLabel, t, unitLabel } from '../i18n';
import { deepEqual, type Json } from '../model/json';
import type { DraftTarget } from '../model/store';
import { kindOf } from '../model/field_kinds';
import { refText } from '../format';
import { ReferencePicker } from './ReferencePicker';

export type SetFn = (path: (string | number)[], value: Json | undefined) => void;

export interface EditorProps {
  field: FieldSchema;
  value: Json | undefined;
  id: string;
  onSet: SetFn;            // path relative to this field's value
  readOnly?: boolean;
  draft?: DraftTarget;     // where a text that is no value yet is kept; without it, in the editor itself
  original?: Json;         // the value as loaded, kept selectable when it is no known choice
}

/**
 * A text input for a kind edited as text. What the technician types reaches the document as soon as
 * it reads as a value; until then it stays in the field as typed, marked, with the reason under the
 * field (kept in the store, so that it blocks saving and an undo takes it away).
 */
export function TextValueInput({ field, value, id, onSet, readOnly, draft, multiline, type }: EditorProps & { multiline?: boolean; type?: string }) {
  const form = kindOf(field).text!;
  const [local, setLocal] = useState<string | null>(null);
  const typed = draft ? store.draftText(draft) : local;
  const text = typed ?? form.show(field, value);
  const bad = typed !== null && typed !== undefined && form.parse(field, typed) === undefined;
  const setTyped = (s: string | null) => (draft ? store.setDraft(draft, s) : setLocal(s));
  const onInput = (e: Event) => {
    const s = (e.target as HTMLInputElement).value;
    const v = form.parse(field, s);
    if (v === undefined) setTyped(s);
    else {
      if (!draft) setLocal(null);
      onSet([], v);
    }
  };
  const common = {
    id, disabled: readOnly, value: text, onInput, class: bad ? 'invalid' : '', 'aria-invalid': bad,
    onBlur: () => { if (!bad && !draft) setLocal(null); },
  };
  return (
    <div class="text-value">
      {multiline ? <textarea {...common} rows={Math.min(8, Math.max(2, text.split('\n').length))} spellcheck={false} />
        : <input {...common} type={type ?? 'text'} inputMode={field.kind === 'integer' ? 'numeric' : field.kind === 'real' ? 'decimal' : undefined} spellcheck={false} />}
      {bad && !draft && <div class="field-message field-message-error" role="alert">{form.error(field)}</div>}
    </div>
  );
}

export function TextEditor(p: EditorProps) {
  return <TextValueInput {...p} readOnly={p.readOnly} />;
}

export function PasswordEditor(p: EditorProps) {
  const [shown, setShown] = useState(false);
  return (
    <div class="inline">
      <TextValueInput {...p} type={shown ? 'text' : 'password'} />
      <button type="button" class="btn btn-small btn-ghost" onClick={() => setShown(!shown)}>{shown ? t('hidePassword') : t('showPassword')}</button>
    </div>
  );
}

export function NumberEditor(p: EditorProps) {
  const unit = unitLabel(p.field.unit);
  return (
    <div class="inline">
      <TextValueInput {...p} />
      {unit && <span class="unit">{unit}</span>}
    </div>
  );
}

export function NumberListEditor(p: EditorProps) {
  return <TextValueInput {...p} />;
}

export function TextListEditor(p: EditorProps) {
  return <TextValueInput {...p} multiline />;
}

export function JsonEditor(p: EditorProps) {
  if (p.readOnly) return <code class="json-view" id={p.id}>{JSON.stringify(p.value)}</code>;
  return <TextValueInput {...p} field={{ ...p.field, kind: 'json' }} multiline />;
}

export function BooleanEditor({ value, id, onSet, readOnly }: EditorProps) {
  return (
    <label class="switch">
      <input id={id} type="checkbox" checked={value === true} disabled={readOnly} onChange={(e) => onSet([], (e.target as HTMLInputElement).checked)} />
      <span>{value === true ? t('yes') : t('no')}</span>
    </label>
  );
}

/**
 * The known choices with their meanings. A value the file holds that is no known choice stays in the
 * list (the loaded one as well as the current one), so it can be chosen again after trying another.
 */
export function EnumEditor({ field, value, original, id, onSet, readOnly, draft }: EditorProps) {
  const known = field.options ?? [];
  const extra: Option[] = [];
  for (const v of [original, value]) {
    if (v === undefined || known.some((o) => deepEqual(o.value, v)) || extra.some((o) => deepEqual(o.value, v))) continue;
    extra.push({ value: v as Option['value'], label: `${typeof v === 'string' ? v : JSON.stringify(v)} (${t('notInList')})` });
  }
  const options = [...known, ...extra];
  const index = options.findIndex((o) => deepEqual(o.value, value));
  const select = (
    <select id={id} disabled={readOnly} value={index >= 0 ? String(index) : ''} data-value={JSON.stringify(value ?? null)}
      onChange={(e) => { const o = options[Number((e.target as HTMLSelectElement).value)]; if (o) onSet([], o.value); }}>
      {index < 0 && <option value="" />}
      {options.map((o, i) => <option key={i} value={String(i)}>{optionLabel(o)}</option>)}
    </select>
  );
  if (!field.open) return select;
  // Codes without a known meaning are typed as numbers beside the known ones.
  return (
    <div class="inline enum-open">
      {select}
      <TextValueInput field={{ ...field, kind: 'integer' }} value={value} id={`${id}-code`} onSet={onSet} readOnly={readOnly} draft={draft} />
    </div>
  );
}

export function FlagsEditor(p: EditorProps) {
  const { field, value, onSet, readOnly } = p;
  const n = typeof value === 'number' ? Math.trunc(value) : 0;
  // Bits above 30 would turn negative with JavaScript's 32-bit operators: use arithmetic.
  const has = (bit: number) => Math.floor(n / 2 ** bit) % 2 === 1;
  const toggle = (bit: number, on: boolean) => onSet([], has(bit) === on ? n : on ? n + 2 ** bit : n - 2 ** bit);
  return (
    <div class="flags">
      {(field.bits ?? []).map((b) => (
        <label key={b.bit} class="check"><input type="checkbox" disabled={readOnly} checked={has(b.bit)} onChange={(e) => toggle(b.bit, (e.target as HTMLInputElement).checked)} />{label(b)}</label>
      ))}
      <div class="inline flags-raw"><span class="muted">{t('bits')}</span><TextValueInput {...p} /></div>
    </div>
  );
}

export function ReferenceEditor({ field, value, id, onSet, readOnly }: EditorProps) {
  const [open, setOpen] = useState(false);
  const none = kindOf(field).isNone(field, value) || value === undefined;
  return (
    <div class="ref">
      <button type="button" id={id} class={`ref-button ${none ? 'muted' : ''}`} disabled={readOnly} onClick={() => setOpen(!open)}>{refText(store.doc, value, field)}</button>
      {open && <ReferencePicker targets={field.targets} fixed={field.fixedTargets} nullable={field.nullable || !field.required}
        onPick={(pick) => { onSet([], pick === null ? (field.nullValue !== undefined ? field.nullValue : null) : pick); setOpen(false); }}
        onClose={() => setOpen(false)} />}
    </div>
  );
}

export function ReferenceListEditor({ field, value, id, onSet, readOnly }: EditorProps) {
  const [open, setOpen] = useState(false);
  const list = Array.isArray(value) ? value : [];
  return (
    <div class="ref chips" id={id}>
      {list.map((v, i) => (
        <span class="chip" key={i}>
          {refText(store.doc, v, field)}
          {!readOnly && <button type="button" aria-label={t('remove')} onClick={() => onSet([], list.filter((_, j) => j !== i))}>×</button>}
        </span>
      ))}
      {!readOnly && <button type="button" class="btn btn-small btn-ghost" onClick={() => setOpen(!open)}>+ {t('add')}</button>}
      {open && <ReferencePicker targets={field.targets} fixed={field.fixedTargets} onPick={(pick) => { if (pick !== null) onSet([], [...list, pick]); setOpen(false); }} onClose={() => setOpen(false)} />}
    </div>
  );
}
