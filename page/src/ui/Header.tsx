import { useEffect, useMemo, useState } from 'preact/hooks';
import { store, ui } from '../app_state';
import { t } from '../i18n';
import { changeSet } from '../model/changes';
import { validate, type Issue } from '../model/validation';
import { isMap } from '../model/json';
import { useSubscribe } from './hooks';
import { applyToController } from './apply';
import { LinkStatus } from './LinkStatus';

/** Issues of the current document, worked out a moment after the last edit. */
export function useIssues(): Issue[] {
  const doc = store.doc;
  const [issues, setIssues] = useState<{ doc: unknown; list: Issue[] }>({ doc: null, list: [] });
  useEffect(() => {
    const h = setTimeout(() => setIssues({ doc, list: validate(doc, store.base) }), 250);
    return () => clearTimeout(h);
  }, [doc, store.base]);
  return issues.list;
}

export function Header() {
  useSubscribe(store, ui);
  const changes = useMemo(() => changeSet(store.base, store.doc), [store.doc, store.base]);
  const issues = useIssues();
  const errors = issues.filter((i) => i.severity === 'error').length;
  const warnings = issues.length - errors;
  const count = changes.changed.length + changes.removed.length + changes.settingsChanged.length;
  const device = isMap(store.doc.device) ? store.doc.device : null;
  return (
    <header class="header">
      <div class="brand">
        <span class="logo" aria-hidden="true">◆</span>
        <div>
          <div class="brand-title">{t('title')}</div>
          {device && <div class="brand-sub">{[device.name, device.hardware && `HW ${String(device.hardware)}`, device.firmware && `FW ${String(device.firmware)}`].filter(Boolean).join(' · ')}</div>}
        </div>
      </div>
      <LinkStatus />
      <input class="search" type="search" placeholder={t('search')} value={ui.query} data-testid="search"
        onInput={(e) => ui.set({ query: (e.target as HTMLInputElement).value })} />
      <div class="header-actions">
        <button type="button" class="btn btn-icon" title={`${t('undo')} (Ctrl+Z)`} disabled={!store.canUndo} onClick={() => store.undo()} data-testid="undo">↶</button>
        <button type="button" class="btn btn-icon" title={`${t('redo')} (Ctrl+Y)`} disabled={!store.canRedo} onClick={() => store.redo()} data-testid="redo">↷</button>
        <button type="button" class={`pill pill-button ${count ? 'pill-changed' : ''}`} data-testid="changed-count"
          onClick={() => ui.set({ view: { kind: 'changes' }, query: '' })}>{count ? `${t('changed')}: ${count}` : t('noChanges')}</button>
        <button type="button" class={`pill pill-button ${errors ? 'pill-error' : warnings ? 'pill-warning' : 'pill-ok'}`} data-testid="issues"
          onClick={() => ui.set({ view: { kind: 'issues' }, query: '' })}>
          {errors ? `${t('errors')}: ${errors}` : warnings ? `${t('warnings')}: ${warnings}` : t('noIssues')}
        </button>
        <button type="button" class="btn btn-primary" disabled={!store.loaded} onClick={applyToController} data-testid="apply">{t('apply')}</button>
        <button type="button" class="btn btn-ghost lang" onClick={() => ui.set({ english: !ui.english })} title="Русский / English">{ui.english ? 'RU' : 'EN'}</button>
      </div>
    </header>
  );
}
