// What was edited since the configuration was loaded (or last applied to the controller), found by
// the same comparison as velk diff, with the comparisons against the controller and a file.
import { useMemo } from 'preact/hooks';
import { store } from '../app_state';
import { t } from '../i18n';
import { useSubscribe } from '../ui/hooks';
import { diff } from './diff';
import { EntryList } from './EntryList';
import { compareWithController, compareWithFile } from './compare_actions';
import { openObject, openSettings } from './open_actions';
import { summaryLine } from './summary';
import { takerFrom } from './take_actions';
import { canTake } from '../copy/model/take';

export function ChangesView() {
  useSubscribe(store);
  const entries = useMemo(() => diff(store.base.doc, store.doc), [store.base, store.doc]);
  // Taking from the version the changes are counted from brings its values back.
  const take = takerFrom(store.base.doc);
  return (
    <div class="single-view" data-testid="changes-view">
      <div class="panel-head">
        <h2>{t('changed')}</h2>
        <div class="header-actions">
          <button type="button" class="btn" data-testid="compare-controller" onClick={compareWithController}>{t('compareWithController')}</button>
          <button type="button" class="btn" data-testid="compare-file" onClick={compareWithFile}>{t('compareWithFile')}</button>
        </div>
      </div>
      {entries.length ? (
        <div class="compare-head">
          <p class="compare-summary" data-testid="changes-summary">{summaryLine(entries)}</p>
          {entries.some(canTake) && <button type="button" class="btn btn-small take" data-testid="take-all" title={t('takeHint')} onClick={() => take.entries(entries.filter(canTake))}>{t('takeAll')}</button>}
        </div>
      ) : <p class="muted">{t('noChanges')}</p>}
      <EntryList entries={entries} doc={store.doc} onOpenObject={openObject} onOpenSettings={openSettings} take={take} />
    </div>
  );
}
