import { store } from '../app_state';
import { t } from '../i18n';
import { useSubscribe } from './hooks';

export function UnknownLinesView() {
  useSubscribe(store);
  const lines = Array.isArray(store.doc.unknown) ? store.doc.unknown : [];
  return (
    <div class="single-view" data-testid="unknown-view">
      <div class="panel-head"><h2>{t('unknownLines')} <span class="muted">{lines.length}</span></h2></div>
      <p class="muted">{t('unknownLinesHint')}</p>
      <section class="card">
        <ol class="code-lines">{lines.map((l, i) => <li key={i}><code>{typeof l === 'string' ? l : JSON.stringify(l)}</code></li>)}</ol>
      </section>
    </div>
  );
}
