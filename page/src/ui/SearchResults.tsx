import { TYPES } from '../schema';
import { store, ui } from '../app_state';
import { label, t } from '../i18n';
import { objectName } from '../model/document';
import { searchObjects } from '../model/index';
import { useSubscribe } from './hooks';

export function SearchResults({ query }: { query: string }) {
  useSubscribe(store);
  const found = searchObjects(store.doc, query);
  return (
    <div class="single-view" data-testid="search-results">
      <div class="panel-head"><h2>{t('results')}: {found.length}</h2></div>
      {!found.length && <p class="muted">{t('nothingFound')}</p>}
      <div class="card result-list">
        {found.map((r) => {
          const ty = TYPES.find((x) => x.type === r.type)!;
          return (
            <button type="button" class="result" key={`${r.type}-${r.index}`} onClick={() => { ui.set({ view: { kind: 'type', type: r.type }, query: '' }); store.selectAt(r.type, r.index); }}>
              <span class="c-id">#{String(r.obj.id)}</span>
              <span class="c-name">{objectName(r.obj) || '—'}</span>
              <span class="muted">{label(ty)}</span>
            </button>
          );
        })}
      </div>
    </div>
  );
}
