import { GROUPS, TYPES } from '../schema';
import { store, ui } from '../app_state';
import { label, t } from '../i18n';
import { rawList } from '../model/document';
import { useSubscribe } from './hooks';
import { offers } from '../bridge';
import { showTemplates } from '../copy/ui/copy_actions';

export function Sidebar() {
  useSubscribe(store, ui);
  const v = ui.view;
  const open = (view: typeof ui.view) => {
    ui.set({ view, query: '' });
    if (view.kind === 'type') store.selectAt(view.type, 0);
  };
  const unknown = Array.isArray(store.doc.unknown) ? store.doc.unknown.length : 0;
  return (
    <nav class="sidebar" aria-label={t('objectTypes')}>
      {GROUPS.map((g) => (
        <section class="nav-group" key={g.id}>
          <h3>{label(g)}</h3>
          {g.id === 'settings' ? (
            <>
              <button type="button" class={`nav-item ${v.kind === 'settings' ? 'active' : ''}`} onClick={() => open({ kind: 'settings' })} data-testid="nav-settings">
                <span>{t('settings')}</span>
              </button>
              <button type="button" class={`nav-item ${v.kind === 'unknown' ? 'active' : ''} ${unknown ? '' : 'empty'}`} onClick={() => open({ kind: 'unknown' })} data-testid="nav-unknown">
                <span>{t('unknownLines')}</span><span class="count">{unknown}</span>
              </button>
              {offers('listTemplates') && (
                <button type="button" class={`nav-item ${v.kind === 'templates' ? 'active' : ''}`} onClick={() => showTemplates()} data-testid="nav-templates" title={t('templatesHint')}>
                  <span>{t('templates')}</span>
                </button>
              )}
            </>
          ) : TYPES.filter((ty) => ty.group === g.id).map((ty) => {
            const n = rawList(store.doc, ty.type).length;
            return (
              <button type="button" key={ty.type} data-testid={`nav-${ty.type}`}
                class={`nav-item ${v.kind === 'type' && v.type === ty.type ? 'active' : ''} ${n ? '' : 'empty'}`}
                onClick={() => open({ kind: 'type', type: ty.type })}>
                <span>{label(ty)}</span><span class="count">{n}</span>
              </button>
            );
          })}
        </section>
      ))}
    </nav>
  );
}
