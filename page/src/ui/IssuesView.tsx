import { store, ui } from '../app_state';
import { t } from '../i18n';
import { validate } from '../model/validation';
import { useSubscribe } from './hooks';

export function IssuesView() {
  useSubscribe(store);
  const issues = validate(store.doc, store.base, store.drafts.values()).sort((a, b) => (a.severity === b.severity ? 0 : a.severity === 'error' ? -1 : 1));
  return (
    <div class="single-view" data-testid="issues-view">
      <div class="panel-head"><h2>{t('issues')}</h2></div>
      {!issues.length && <p class="muted">{t('noIssues')}</p>}
      <ul class="issue-list card">
        {issues.map((i, n) => (
          <li key={n} class={`issue issue-${i.severity}`}>
            <button type="button" class="link" onClick={() => {
              if (i.type) { ui.set({ view: { kind: 'type', type: i.type } }); store.selectAt(i.type, i.index); }
              else ui.set({ view: { kind: 'settings' } });
            }}>{i.message}</button>
          </li>
        ))}
      </ul>
    </div>
  );
}
