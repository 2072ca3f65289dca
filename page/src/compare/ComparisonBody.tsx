// A comparison the program sent, in its dialog. With the other side's whole document at hand, its
// differences can be taken; after a take the list is worked out again by the same comparison (the
// program's own entries stand as long as the open document is the one they were made for).
import { store } from '../app_state';
import { t } from '../i18n';
import type { Doc } from '../model/json';
import { useSubscribe } from '../ui/hooks';
import { diff, type Entry } from './diff';
import { EntryList } from './EntryList';
import { openObject, openSettings } from './open_actions';
import { summaryLine } from './summary';
import { canTake } from '../copy/model/take';
import { takerFrom } from './take_actions';

export function ComparisonBody({ entries, other, madeFor }: { entries: Entry[]; other: Doc | null; madeFor: Doc }) {
  useSubscribe(store);
  const shown = other && store.doc !== madeFor ? diff(other, store.doc) : entries;
  const take = other ? takerFrom(other) : undefined;
  return (
    <div class="compare-view" data-testid="compare-view">
      <div class="compare-head">
        <p class="compare-summary" data-testid="compare-summary">{summaryLine(shown)}</p>
        {take && shown.some(canTake) && (
          <button type="button" class="btn btn-small take" data-testid="take-all" title={t('takeHint')} onClick={() => take.entries(shown.filter(canTake))}>{t('takeAll')}</button>
        )}
      </div>
      <EntryList entries={shown} doc={store.doc} onOpenObject={openObject} onOpenSettings={openSettings} take={take} />
    </div>
  );
}
