// The header's word on sharing the history: nothing while sharing is off; the reason of a failure on hover.
// The header is crowded: below a wide window the badge is its glyph and colour, the words on hover.
import { ui } from '../../app_state';
import { useSubscribe } from '../../ui/hooks';
import { syncBadge } from '../model/versions';
import { sync } from '../actions';

const GLYPHS = { synced: '✓', syncing: '⟳', behind: '↑', failed: '!' } as const;

export function SyncBadge() {
  useSubscribe(sync, ui);
  const badge = syncBadge(sync.value, ui.english);
  if (!badge) return null;
  return (
    <span class={`pill sync-badge sync-${badge.state}`} role="status" data-testid="sync-badge" data-state={badge.state} title={badge.title} aria-label={badge.label}>
      <span class="sync-glyph" aria-hidden="true">{GLYPHS[badge.state]}</span>
      <span class="sync-word" aria-hidden="true">{badge.word}</span>
    </span>
  );
}
