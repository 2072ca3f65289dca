import type { TypeSchema } from '../schema';
import { store } from '../app_state';
import { label, t } from '../i18n';
import { objectId, objectName } from '../model/document';
import { visitFields } from '../model/index';
import { checkValue } from '../model/validation';
import { useSubscribe } from './hooks';
import { FieldsForm } from './FieldEditor';
import { StatePanel } from './StatePanel';
import { CommandPanel } from './CommandPanel';

export function ObjectPanel({ schema, index }: { schema: TypeSchema; index: number }) {
  useSubscribe(store);
  const obj = store.object(schema.type, index);
  if (!obj) return null;
  const id = objectId(obj);
  const status = store.base.status(schema.type, obj);
  const issues = new Map<string, string>();
  const messages: { text: string; severity: string }[] = [];
  visitFields(schema.fields, obj, ({ field, value, path, present }) => {
    const fault = checkValue(field, value, present, store.doc);
    if (!fault) return;
    const severity = fault.warning || store.base.valueUnchanged(schema.type, obj, path, present ? value : undefined) ? 'warning' : 'error';
    const top = String(path[0]);
    if (issues.get(top) !== 'error') issues.set(top, severity);
    messages.push({ text: `${label(field)}: ${fault.text}`, severity });
  });
  return (
    <div class="object-panel" data-testid="object-panel" data-type={schema.type} data-id={String(id)}>
      <div class="panel-head">
        <div>
          <div class="eyebrow">{label(schema)} · #{String(obj.id)}</div>
          <h2>{objectName(obj) || `#${String(obj.id)}`}</h2>
        </div>
        {status !== 'same' && <span class={`tag tag-${status}`} data-testid="status">{status === 'added' ? t('newObject') : t('modified')}</span>}
      </div>
      {messages.length > 0 && (
        <ul class="issue-list">
          {messages.map((m, i) => <li key={i} class={`issue issue-${m.severity}`}>{m.text}</li>)}
        </ul>
      )}
      {schema.stateKind && <StatePanel kind={schema.stateKind} id={id} />}
      <CommandPanel schema={schema} id={id} />
      <section class="card">
        <FieldsForm fields={schema.fields} map={obj} skip={['id']} issues={issues} idPrefix={`f-${schema.type}-${index}`}
          onSet={(path, value) => store.setField(schema.type, index, path, value)} />
      </section>
    </div>
  );
}
