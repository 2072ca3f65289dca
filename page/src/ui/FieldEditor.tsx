// One value of an object, edited the way its field table describes it.
import { useState } from 'preact/hooks';
import type { FieldSchema } from '../schema';
import { store } from '../app_state';
import { label, t } from '../i18n';
import { clone, isMap, type Json, type JsonMap } from '../model/json';
import { refText } from '../format';
import { DraftInput, NumberInput, parseNumber } from './inputs';
import { ReferencePicker } from './ReferencePicker';

export type SetFn = (path: (string | number)[], value: Json | undefined) => void;

/** The value a field gets when the technician sets it where it was absent or "none". */
export function initialValue(field: FieldSchema): Json {
  if (field.default !== undefined && field.default !== null && field.default !== '') return clone(field.default as Json);
  switch (field.kind) {
    case 'text': case 'password': return '';
    case 'integer': case 'real': case 'flags': return field.min !== undefined && field.min > 0 ? field.min : 0;
    case 'boolean': return false;
    case 'enum': return field.options?.[0]?.value ?? null;
    case 'reference': return field.nullValue ?? 0;
    case 'reference_list': case 'integer_list': case 'real_list': case 'text_list': case 'object_list': return [];
    case 'object': {
      const out: JsonMap = {};
      for (const f of field.fields ?? []) if (f.required || f.default !== undefined) out[f.key] = initialValue(f);
      return out;
    }
    default: return null;
  }
}

const isNone = (field: FieldSchema, v: Json | undefined) =>
  v === null || (field.nullable && v === field.nullValue) || (field.nullable && v === '' && field.kind !== 'text' && field.kind !== 'password');

interface Props {
  field: FieldSchema;
  value: Json | undefined;
  id: string;
  onSet: SetFn;        // path relative to this field's value
  readOnly?: boolean;
}

export function FieldEditor({ field, value, id, onSet, readOnly }: Props) {
  const ro = readOnly || field.readOnly || field.key === 'rest';
  const set = (v: Json | undefined) => onSet([], v);
  if (field.nullable && isNone(field, value) && field.kind !== 'reference') {
    return (
      <div class="inline">
        <span class="muted">{t('notSet')}</span>
        {!ro && <button type="button" class="btn btn-small" onClick={() => set(initialValue({ ...field, nullable: false }))}>{t('setValue')}</button>}
      </div>
    );
  }
  const withClear = (el: preact.JSX.Element) => (field.nullable && !ro && field.kind !== 'reference'
    ? <div class="inline">{el}<button type="button" class="btn btn-small btn-ghost" title={t('notSet')} onClick={() => set(field.nullValue ?? null)}>✕</button></div> : el);
  switch (field.kind) {
    case 'text':
      return <DraftInput<Json> id={id} value={value ?? ''} disabled={ro} show={(v) => (typeof v === 'string' ? v : JSON.stringify(v))} parse={(s) => s} onCommit={set} />;
    case 'password':
      return <PasswordInput id={id} value={value} disabled={ro} onCommit={set} />;
    case 'integer': case 'real':
      return withClear(
        <div class="inline">
          <NumberInput id={id} value={value} integer={field.kind === 'integer'} disabled={ro} onCommit={set} />
          {field.unit && <span class="unit">{field.unit}</span>}
        </div>,
      );
    case 'boolean':
      return <label class="switch"><input id={id} type="checkbox" checked={value === true} disabled={ro} onChange={(e) => set((e.target as HTMLInputElement).checked)} /><span>{value === true ? t('yes') : t('no')}</span></label>;
    case 'enum':
      return withClear(<EnumSelect id={id} field={field} value={value} disabled={ro} onCommit={set} />);
    case 'flags':
      return <FlagsEditor id={id} field={field} value={value} disabled={ro} onCommit={set} />;
    case 'reference':
      return <ReferenceEditor id={id} field={field} value={value} disabled={ro} onCommit={set} />;
    case 'reference_list':
      return <ReferenceListEditor id={id} field={field} value={value} disabled={ro} onCommit={set} />;
    case 'integer_list': case 'real_list':
      return (
        <DraftInput<Json> id={id} value={value ?? []} disabled={ro}
          show={(v) => (Array.isArray(v) ? v.join(', ') : JSON.stringify(v))}
          parse={(s) => {
            if (!s.trim()) return [];
            const parts = s.split(/[;\s]*[,;]\s*|\s+/).filter((p) => p !== '').map((p) => parseNumber(p, field.kind === 'integer_list'));
            return parts.every((p) => p !== undefined) ? (parts as number[]) : undefined;
          }}
          onCommit={set} />
      );
    case 'text_list':
      return (
        <DraftInput<Json> id={id} value={value ?? []} disabled={ro} multiline
          show={(v) => (Array.isArray(v) ? v.join('\n') : JSON.stringify(v))}
          parse={(s) => (s === '' ? [] : s.split('\n'))} onCommit={set} />
      );
    case 'object':
      if (!isMap(value)) return <JsonEditor id={id} value={value} disabled={ro} onCommit={set} />;
      return (
        <div class="nested">
          {field.nullable && !ro && <button type="button" class="btn btn-small btn-ghost nested-clear" onClick={() => set(field.nullValue ?? null)}>{t('unset')}</button>}
          <FieldsForm fields={field.fields ?? []} map={value} onSet={onSet} readOnly={ro} idPrefix={id} />
        </div>
      );
    case 'object_list':
      return <ObjectListEditor id={id} field={field} value={value} readOnly={ro} onSet={onSet} />;
    default:
      return <JsonEditor id={id} value={value} disabled={ro} onCommit={set} />;
  }
}

function PasswordInput({ id, value, disabled, onCommit }: { id: string; value: Json | undefined; disabled?: boolean; onCommit: (v: Json) => void }) {
  const [shown, setShown] = useState(false);
  return (
    <div class="inline">
      <DraftInput<Json> id={id} type={shown ? 'text' : 'password'} value={value ?? ''} disabled={disabled}
        show={(v) => (typeof v === 'string' ? v : '')} parse={(s) => s} onCommit={onCommit} />
      <button type="button" class="btn btn-small btn-ghost" onClick={() => setShown(!shown)}>{shown ? t('hidePassword') : t('showPassword')}</button>
    </div>
  );
}

function EnumSelect({ id, field, value, disabled, onCommit }: { id: string; field: FieldSchema; value: Json | undefined; disabled?: boolean; onCommit: (v: Json) => void }) {
  const options = field.options ?? [];
  const index = options.findIndex((o) => o.value === value);
  return (
    <select id={id} disabled={disabled} value={index >= 0 ? String(index) : 'other'}
      onChange={(e) => { const i = Number((e.target as HTMLSelectElement).value); if (options[i]) onCommit(options[i].value); }}>
      {index < 0 && <option value="other">{value === undefined ? '' : `${String(value)} (нет в списке)`}</option>}
      {options.map((o, i) => <option key={i} value={String(i)}>{o.label}</option>)}
    </select>
  );
}

function FlagsEditor({ id, field, value, disabled, onCommit }: { id: string; field: FieldSchema; value: Json | undefined; disabled?: boolean; onCommit: (v: Json) => void }) {
  const n = typeof value === 'number' ? Math.trunc(value) : 0;
  // Bits above 30 would turn negative with JavaScript's 32-bit operators: use arithmetic.
  const has = (bit: number) => Math.floor(n / 2 ** bit) % 2 === 1;
  const toggle = (bit: number, on: boolean) => onCommit(has(bit) === on ? n : on ? n + 2 ** bit : n - 2 ** bit);
  return (
    <div class="flags">
      {(field.bits ?? []).map((b) => (
        <label key={b.bit} class="check"><input type="checkbox" disabled={disabled} checked={has(b.bit)} onChange={(e) => toggle(b.bit, (e.target as HTMLInputElement).checked)} />{b.label}</label>
      ))}
      <div class="inline flags-raw"><span class="muted">{t('bits')}</span><NumberInput id={id} value={value} integer disabled={disabled} onCommit={onCommit} /></div>
    </div>
  );
}

function ReferenceEditor({ id, field, value, disabled, onCommit }: { id: string; field: FieldSchema; value: Json | undefined; disabled?: boolean; onCommit: (v: Json) => void }) {
  const [open, setOpen] = useState(false);
  const none = value === null || value === undefined || value === 0;
  return (
    <div class="ref">
      <button type="button" id={id} class={`ref-button ${none ? 'muted' : ''}`} disabled={disabled} onClick={() => setOpen(!open)}>{refText(store.doc, value, field)}</button>
      {open && <ReferencePicker targets={field.targets} fixed={field.fixedTargets} nullable={field.nullable || !field.required}
        onPick={(pick) => { onCommit(pick === null ? (field.nullValue !== undefined ? field.nullValue : null) : pick); setOpen(false); }}
        onClose={() => setOpen(false)} />}
    </div>
  );
}

function ReferenceListEditor({ id, field, value, disabled, onCommit }: { id: string; field: FieldSchema; value: Json | undefined; disabled?: boolean; onCommit: (v: Json) => void }) {
  const [open, setOpen] = useState(false);
  const list = Array.isArray(value) ? value : [];
  return (
    <div class="ref chips" id={id}>
      {list.map((v, i) => (
        <span class="chip" key={i}>
          {refText(store.doc, v, field)}
          {!disabled && <button type="button" aria-label={t('remove')} onClick={() => onCommit(list.filter((_, j) => j !== i))}>×</button>}
        </span>
      ))}
      {!disabled && <button type="button" class="btn btn-small btn-ghost" onClick={() => setOpen(!open)}>+ {t('add')}</button>}
      {open && <ReferencePicker targets={field.targets} fixed={field.fixedTargets} onPick={(pick) => { if (pick !== null) onCommit([...list, pick]); setOpen(false); }} onClose={() => setOpen(false)} />}
    </div>
  );
}

function JsonEditor({ id, value, disabled, onCommit }: { id: string; value: Json | undefined; disabled?: boolean; onCommit: (v: Json) => void }) {
  if (disabled) return <code class="json-view" id={id}>{JSON.stringify(value)}</code>;
  return (
    <DraftInput<Json> id={id} value={value ?? null} multiline show={(v) => JSON.stringify(v)}
      parse={(s) => { try { return JSON.parse(s) as Json; } catch { return undefined; } }} onCommit={onCommit} />
  );
}

function ObjectListEditor({ id, field, value, readOnly, onSet }: { id: string; field: FieldSchema; value: Json | undefined; readOnly?: boolean; onSet: SetFn }) {
  const list = Array.isArray(value) ? value : [];
  return (
    <div class="object-items" id={id}>
      {list.map((item, i) => (
        <div class="object-item" key={i}>
          <div class="object-item-head">
            <span class="muted">{t('item')} {i + 1}</span>
            {!readOnly && <button type="button" class="btn btn-small btn-ghost" onClick={() => onSet([], list.filter((_, j) => j !== i))}>{t('remove')}</button>}
          </div>
          {isMap(item) ? <FieldsForm fields={field.fields ?? []} map={item} readOnly={readOnly} idPrefix={`${id}-${i}`} onSet={(p, v) => onSet([i, ...p], v)} />
            : <JsonEditor id={`${id}-${i}`} value={item} disabled={readOnly} onCommit={(v) => onSet([i], v)} />}
        </div>
      ))}
      {!readOnly && <button type="button" class="btn btn-small" onClick={() => onSet([], [...list, initialValue({ ...field, kind: 'object' })])}>+ {t('add')}</button>}
    </div>
  );
}

interface FormProps {
  fields: FieldSchema[];
  map: JsonMap;
  onSet: SetFn;
  readOnly?: boolean;
  idPrefix: string;
  skip?: string[];
  issues?: Map<string, string>;   // key path joined by '.' → severity of the worst issue
  showUnknown?: boolean;
  topLevel?: boolean;            // absent settings stay absent without an alarm
}

export function FieldsForm({ fields, map, onSet, readOnly, idPrefix, skip = [], issues, showUnknown = true }: FormProps) {
  const known = new Set([...fields.map((f) => f.key), ...skip]);
  const unknown = Object.keys(map).filter((k) => !known.has(k));
  return (
    <div class="fields">
      {fields.map((f) => {
        const present = f.key in map;
        // What the technician cannot set is not offered when it is absent.
        if (!present && (f.readOnly || f.key === 'rest' || readOnly)) return null;
        const id = `${idPrefix}-${f.key}`;
        const issue = issues?.get(f.key);
        return (
          <div class={`field ${issue ? `field-${issue}` : ''} ${f.kind === 'object' || f.kind === 'object_list' || f.kind === 'flags' ? 'field-wide' : ''}`} key={f.key} data-key={f.key}>
            <label class="field-label" for={id} title={f.hint}>
              <span>{label(f)}{f.required && <span class="req" aria-hidden="true">*</span>}</span>
              {f.hint && <span class="hint">{f.hint}</span>}
            </label>
            <div class="field-input">
              {present ? <FieldEditor field={f} value={map[f.key]} id={id} readOnly={readOnly} onSet={(p, v) => onSet([f.key, ...p], v)} />
                : (
                  <div class="inline">
                    <span class="muted">{t('absent')}</span>
                    <button type="button" class="btn btn-small" onClick={() => onSet([f.key], initialValue(f))}>{t('setValue')}</button>
                  </div>
                )}
            </div>
          </div>
        );
      })}
      {showUnknown && unknown.length > 0 && (
        <div class="field field-wide unknown-keys">
          <div class="field-label">{t('unknownKeys')}</div>
          <div class="field-input">
            {unknown.map((k) => <div key={k} class="kv"><span class="kv-key">{k}</span><code class="json-view">{JSON.stringify(map[k])}</code></div>)}
          </div>
        </div>
      )}
    </div>
  );
}
