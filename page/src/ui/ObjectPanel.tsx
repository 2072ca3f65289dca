import { useEffect, useRef } from 'preact/hooks';
import type { TypeSchema } from '../schema';
import { store, ui } from '../app_state';
import { label, t } from '../i18n';
import { objectId, objectName } from '../model/document';
import { objectScope } from '../model/store';
import { isMap } from '../model/json';
import { objectIssues } from '../model/validation';
import { useSubscribe } from './hooks';
import { FaultsContext, FieldsForm, type FieldFaults } from './FieldEditor';
import { StatePanel } from './StatePanel';
import { CommandPanel } from './CommandPanel';
import { offers } from '../bridge';
import { askSaveTemplate } from '../copy/ui/copy_actions';

export function ObjectPanel({ schema, index }: { schema: TypeSchema; index: number }) {
  useSubscribe(store, ui);
  const root = useRef<HTMLDivElement>(null);
  useEffect(() => {
    // A field found by a search comes into view and takes the focus.
    const key = ui.focus;
    if (!key || !root.current) return;
    const el = root.current.querySelector<HTMLElement>(`.card > .fields > [data-key="${key}"]`);
    if (!el) return;
    el.scrollIntoView({ block: 'center' });
    el.classList.add('flash');
    el.querySelector<HTMLElement>('input, select, textarea, button')?.focus();
    ui.focus = null;
  });
  const obj = store.object(schema.type, index);
  if (!obj) return null;
  const id = objectId(obj);
  const status = store.base.status(schema.type, obj);
  const issues = objectIssues(schema, obj, index, store.doc, store.base, store.drafts.values());
  const faults = new Map<string, { severity: 'error' | 'warning'; text: string }>();
  for (const i of issues) {
    const key = i.path.join('.');
    if (faults.get(key)?.severity !== 'error') faults.set(key, { severity: i.severity, text: i.fault });
  }
  const idIssues = issues.filter((i) => i.path.length === 1 && i.path[0] === 'id');
  const base = store.base.object(schema.type, id);
  return (
    <div class="object-panel" ref={root} data-testid="object-panel" data-type={schema.type} data-id={String(id)}>
      <div class="panel-head">
        <div>
          <div class="eyebrow">
            <span class="eyebrow-text">{label(schema)} · #{String(obj.id)}</span>
            {/* Beside the type, where it never moves the title or the fields when the status tag comes and goes. */}
            {offers('saveTemplate') && (
              <button type="button" class="link eyebrow-action" data-testid="object-save-template" onClick={() => askSaveTemplate(store.doc, [id])}>{t('saveAsTemplate')}</button>
            )}
          </div>
          <h2>{objectName(obj) || `#${String(obj.id)}`}</h2>
        </div>
        {status !== 'same' && <span class={`tag tag-${status}`} data-testid="status">{status === 'added' ? t('newObject') : t('modified')}</span>}
      </div>
      {idIssues.length > 0 && (
        <ul class="issue-list">
          {idIssues.map((m, i) => <li key={i} class={`issue issue-${m.severity}`}>{m.fault}</li>)}
        </ul>
      )}
      {schema.stateKind && <StatePanel kind={schema.stateKind} id={id} obj={obj} />}
      <CommandPanel schema={schema} id={id} />
      <section class="card">
        <FaultsContext.Provider value={faults as FieldFaults}>
          <FieldsForm fields={schema.fields} map={obj} skip={['id']} idPrefix={`f-${schema.type}-${id}`}
            draft={{ scope: objectScope(schema.type, id), path: [] }} original={isMap(base) ? base : undefined}
            onSet={(path, value) => store.setField(schema.type, index, path, value)} />
        </FaultsContext.Provider>
      </section>
    </div>
  );
}
