// The values of a map, each edited the way its kind says (model/field_kinds.ts), with what is wrong
// with it right under it. Maps and lists of maps are forms within the form, so their editors live
// here beside the form they nest.
import { createContext, type FunctionComponent } from 'preact';
import { useContext } from 'preact/hooks';
import type { FieldKind, FieldSchema } from '../schema';
import { hintOf, label, t } from '../i18n';
import { isMap, type Json, type JsonMap } from '../model/json';
import type { DraftTarget } from '../model/store';
import type { Severity } from '../model/validation';
import { initialValue, isNone } from '../model/field_kinds';
import {
  BooleanEditor, EnumEditor, FlagsEditor, JsonEditor, NumberEditor, NumberListEditor, PasswordEditor, ReferenceEditor,
  ReferenceListEditor, TextEditor, TextListEditor, type EditorProps, type SetFn,
} from './editors';

export type { SetFn } from './editors';
export { initialValue } from '../model/field_kinds';

/** What is wrong with the values of the form, by key path joined with '.', from the form's root. */
export type FieldFaults = ReadonlyMap<string, { severity: Severity; text: string }>;
export const FaultsContext = createContext<FieldFaults>(new Map());

export function ObjectEditor({ field, value, id, onSet, readOnly, draft, original }: EditorProps) {
  if (!isMap(value)) return <JsonEditor field={field} value={value} id={id} onSet={onSet} readOnly={readOnly} />;
  return (
    <div class="nested">
      {field.nullable && !readOnly && <button type="button" class="btn btn-small btn-ghost nested-clear" onClick={() => onSet([], field.nullValue ?? null)}>{t('unset')}</button>}
      <FieldsForm fields={field.fields ?? []} map={value} onSet={onSet} readOnly={readOnly} idPrefix={id} draft={draft} original={isMap(original) ? original : undefined} />
    </div>
  );
}

export function ObjectListEditor({ field, value, id, onSet, readOnly, draft, original }: EditorProps) {
  const list = Array.isArray(value) ? value : [];
  const before = Array.isArray(original) ? original : [];
  return (
    <div class="object-items" id={id}>
      {list.map((item, i) => {
        const at = draft ? { scope: draft.scope, path: [...draft.path, i] } : undefined;
        return (
          <div class="object-item" key={i}>
            <div class="object-item-head">
              <span class="muted">{t('item')} {i + 1}</span>
              {!readOnly && <button type="button" class="btn btn-small btn-ghost" onClick={() => onSet([], list.filter((_, j) => j !== i))}>{t('remove')}</button>}
            </div>
            {isMap(item) ? <FieldsForm fields={field.fields ?? []} map={item} readOnly={readOnly} idPrefix={`${id}-${i}`} draft={at}
              original={isMap(before[i]) ? before[i] as never : undefined} onSet={(p, v) => onSet([i, ...p], v)} />
              : <JsonEditor field={field} value={item} id={`${id}-${i}`} readOnly={readOnly} onSet={(p, v) => onSet([i, ...p], v)} />}
          </div>
        );
      })}
      {!readOnly && <button type="button" class="btn btn-small" onClick={() => onSet([], [...list, initialValue({ ...field, kind: 'object' })])}>+ {t('add')}</button>}
    </div>
  );
}

const EDITORS: Record<FieldKind, FunctionComponent<EditorProps>> = {
  text: TextEditor, password: PasswordEditor, integer: NumberEditor, real: NumberEditor, flags: FlagsEditor,
  boolean: BooleanEditor, enum: EnumEditor, reference: ReferenceEditor, reference_list: ReferenceListEditor,
  integer_list: NumberListEditor, real_list: NumberListEditor, text_list: TextListEditor,
  object: ObjectEditor, object_list: ObjectListEditor, json: JsonEditor,
};

export function FieldEditor(props: EditorProps) {
  const { field, value, onSet } = props;
  const readOnly = props.readOnly || field.readOnly || field.key === 'rest';
  const Editor = EDITORS[field.kind] ?? JsonEditor;
  if (field.nullable && field.kind !== 'reference' && isNone(field, value)) {
    return (
      <div class="inline">
        <span class="muted">{t('notSet')}</span>
        {!readOnly && <button type="button" class="btn btn-small" onClick={() => onSet([], initialValue({ ...field, nullable: false }))}>{t('setValue')}</button>}
      </div>
    );
  }
  const editor = <Editor {...props} readOnly={readOnly} />;
  if (!field.nullable || readOnly || field.kind === 'reference' || field.kind === 'object') return editor;
  return (
    <div class="inline">
      {editor}
      <button type="button" class="btn btn-small btn-ghost" title={t('notSet')} onClick={() => onSet([], field.nullValue ?? null)}>✕</button>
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
  draft?: DraftTarget;   // where this map is: the object or settings, and the key path to the map
  original?: JsonMap;    // the map as loaded
  showUnknown?: boolean;
}

export function FieldsForm({ fields, map, onSet, readOnly, idPrefix, skip = [], draft, original, showUnknown = true }: FormProps) {
  const faults = useContext(FaultsContext);
  const known = new Set([...fields.map((f) => f.key), ...skip]);
  const unknown = Object.keys(map).filter((k) => !known.has(k));
  return (
    <div class="fields">
      {fields.map((f) => {
        const present = f.key in map;
        // What the technician cannot set is not offered when it is absent.
        if (!present && (f.readOnly || f.key === 'rest' || readOnly)) return null;
        const id = `${idPrefix}-${f.key}`;
        const at = draft ? { scope: draft.scope, path: [...draft.path, f.key] } : undefined;
        const fault = at ? faults.get(at.path.join('.')) : undefined;
        const hint = hintOf(f);
        const wide = f.kind === 'object' || f.kind === 'object_list' || f.kind === 'flags';
        return (
          <div class={`field ${fault ? `field-${fault.severity}` : ''} ${wide ? 'field-wide' : ''}`} key={f.key} data-key={f.key}>
            <label class="field-label" for={id} title={hint}>
              <span>{label(f)}{f.required && <span class="req" aria-hidden="true">*</span>}</span>
              {hint && <span class="hint">{hint}</span>}
            </label>
            <div class="field-input">
              {present ? (
                <FieldEditor field={f} value={map[f.key]} id={id} readOnly={readOnly} draft={at} original={original?.[f.key] as Json | undefined}
                  onSet={(p, v) => onSet([f.key, ...p], v)} />
              ) : (
                <div class="inline">
                  <span class="muted">{t('absent')}</span>
                  <button type="button" class="btn btn-small" onClick={() => onSet([f.key], initialValue(f))}>{t('setValue')}</button>
                </div>
              )}
              {fault && <div class={`field-message field-message-${fault.severity}`} role={fault.severity === 'error' ? 'alert' : undefined} data-testid="field-message">{fault.text}</div>}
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
