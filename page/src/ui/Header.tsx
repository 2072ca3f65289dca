import { useEffect, useMemo, useState } from 'preact/hooks';
import { store, ui } from '../app_state';
import { t } from '../i18n';
import { diff } from '../compare/diff';
import { validate, type Issue } from '../model/validation';
import { isMap } from '../model/json';
import { useSubscribe } from './hooks';
import { applyToController } from './apply';
import { LinkStatus } from './LinkStatus';
import { showHelp } from './help_actions';
import { openTrends } from '../trends/actions';
import { openHistory } from '../history/actions';
import { SyncBadge } from '../history/ui/SyncBadge';
import { offers } from '../bridge';

/** Issues of the current document, worked out a moment after the last edit. */
export function useIssues(): Issue[] {
  const doc = store.doc;
  const [issues, setIssues] = useState<{ doc: unknown; list: Issue[] }>({ doc: null, list: [] });
  useEffect(() => {
    const h = setTimeout(() => setIssues({ doc, list: validate(doc, store.base, store.drafts.values()) }), 250);
    return () => clearTimeout(h);
  }, [doc, store.base, store.drafts, ui.english]);
  return issues.list;
}

export function Header() {
  useSubscribe(store, ui);
  // Counted by the same comparison as the list of changes and velk diff: the badge and the list agree.
  const count = useMemo(() => diff(store.base.doc, store.doc).length, [store.doc, store.base]);
  const issues = useIssues();
  const errors = issues.filter((i) => i.severity === 'error').length;
  const warnings = issues.length - errors;
  const device = isMap(store.doc.device) ? store.doc.device : null;
  return (
    <header class="header">
      <div class="brand" title={t('title')}>
        <span class="logo" aria-hidden="true">◆</span>
        <div class="brand-text">
          <div class="brand-title">{t('title')}</div>
          {device && <div class="brand-sub">{[device.name, device.hardware && `HW ${String(device.hardware)}`, device.firmware && `FW ${String(device.firmware)}`].filter(Boolean).join(' · ')}</div>}
        </div>
      </div>
      {/* Undo and redo come before anything whose width changes, so they never move. */}
      <div class="history">
        <button type="button" class="btn btn-icon" title={`${t('undo')} (Ctrl+Z)`} aria-label={t('undo')} disabled={!store.canUndo} onClick={() => store.undo()} data-testid="undo">↶</button>
        <button type="button" class="btn btn-icon" title={`${t('redo')} (Ctrl+Y)`} aria-label={t('redo')} disabled={!store.canRedo} onClick={() => store.redo()} data-testid="redo">↷</button>
      </div>
      <LinkStatus />
      <input class="search" type="search" placeholder={t('search')} title={`${t('search')} (Ctrl+F)`} value={ui.query} data-testid="search"
        onInput={(e) => ui.set({ query: (e.target as HTMLInputElement).value })} />
      <div class="header-actions">
        <button type="button" class={`pill pill-button ${count ? 'pill-changed' : ''}`} data-testid="changed-count" title={t('changed')}
          onClick={() => ui.set({ view: { kind: 'changes' }, query: '' })}>{count ? `${t('changed')}: ${count}` : t('noChanges')}</button>
        <button type="button" class={`pill pill-button ${errors ? 'pill-error' : warnings ? 'pill-warning' : 'pill-ok'}`} data-testid="issues" title={t('issues')}
          onClick={() => ui.set({ view: { kind: 'issues' }, query: '' })}>
          {errors ? `${t('errors')}: ${errors}` : warnings ? `${t('warnings')}: ${warnings}` : t('noIssues')}
        </button>
        <button type="button" class="btn btn-primary" disabled={!store.loaded} onClick={applyToController} data-testid="apply" title={t('apply')}>
          <span class="label-long">{t('apply')}</span><span class="label-short">{t('applyShort')}</span>
        </button>
        <button type="button" class={`btn ${ui.view.kind === 'trends' ? 'btn-active' : ''}`} onClick={openTrends} title={t('trendsHint')} data-testid="trends-button">
          <svg class="icon" viewBox="0 0 16 16" aria-hidden="true"><path d="M1.5 13.5h13M2.5 11l3.5-4 3 2.5 4.5-6" fill="none" stroke="currentColor" stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round" /></svg>
          {t('trends')}
        </button>
        {offers('listHistory') && (
          <button type="button" class={`btn history-button ${ui.view.kind === 'history' ? 'btn-active' : ''}`} onClick={openHistory} title={t('historyHint')} aria-label={t('history')} data-testid="history-button">
            <svg class="icon" viewBox="0 0 16 16" aria-hidden="true"><path d="M2.5 8a5.5 5.5 0 1 0 1.6-3.9M2.5 2.5v2.6h2.6M8 5v3.2l2.2 1.4" fill="none" stroke="currentColor" stroke-width="1.5" stroke-linecap="round" stroke-linejoin="round" /></svg>
            <span class="label-long">{t('history')}</span>
          </button>
        )}
        <SyncBadge />
        <button type="button" class="btn btn-ghost" onClick={showHelp} title={`${t('help')} (F1)`} aria-label={t('help')} data-testid="help-button">?</button>
        <button type="button" class="btn btn-ghost lang" onClick={() => ui.set({ english: !ui.english })} title={t('switchLanguage')} data-testid="lang">{ui.english ? 'RU' : 'EN'}</button>
      </div>
    </header>
  );
}
