import { typeByName } from '../schema';
import { store, ui } from '../app_state';
import { label, t } from '../i18n';
import { objectName } from '../model/document';
import { searchObjects } from '../model/index';
import { searchFields } from '../search';
import { useSubscribe } from './hooks';

function open(type: string, index: number, key?: string): void {
  ui.set({ view: { kind: 'type', type }, query: '', focus: key ?? null });
  store.selectAt(type, index);
}

export function SearchResults({ query }: { query: string }) {
  useSubscribe(store);
  const found = searchObjects(store.doc, query);
  const fields = searchFields(store.doc, query);
  const typeLabel = (name: string) => { const ty = typeByName(name); return ty ? label(ty) : name; };
  return (
    <div class="single-view" data-testid="search-results">
      <div class="panel-head"><h2>{t('results')}: {found.length + fields.length}</h2></div>
      {!found.length && !fields.length && <p class="muted">{t('nothingFound')}</p>}
      {found.length > 0 && (
        <div class="card result-list">
          {found.map((r) => (
            <button type="button" class="result" key={`${r.type}-${r.index}`} onClick={() => open(r.type, r.index)}>
              <span class="c-id">#{String(r.obj.id)}</span>
              <span class="c-name">{objectName(r.obj) || '—'}</span>
              <span class="muted">{typeLabel(r.type)}</span>
            </button>
          ))}
        </div>
      )}
      {fields.length > 0 && (
        <div class="card result-list" data-testid="field-results">
          <h3 class="result-head">{t('fieldsFound')}</h3>
          {fields.map((r) => (
            <button type="button" class="result" key={`${r.type}-${r.index}-${r.key}`} data-key={r.key} onClick={() => open(r.type, r.index, r.key)}>
              <span class="c-id">#{String(r.obj.id)}</span>
              <span class="c-name">{objectName(r.obj) || typeLabel(r.type)}</span>
              <span class="result-field">{label(r.field)}</span>
              <span class="muted result-value">{r.value}</span>
            </button>
          ))}
        </div>
      )}
    </div>
  );
}
