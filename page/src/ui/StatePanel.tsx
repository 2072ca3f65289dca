import { live, store } from '../app_state';
import { t, tf } from '../i18n';
import { timeOf } from '../model/log';
import type { Obj } from '../model/json';
import { stateLines, type StateLine } from '../state_format';
import { useNow, useSubscribe } from './hooks';
import { showOnChart } from '../trends/actions';

/** The hover text of a value: what it was as it came, and since when it is so. */
function titleOf(line: StateLine, since: number | undefined): string | undefined {
  const parts = [line.title, since !== undefined ? tf('sinceTime', timeOf(new Date(since))) : undefined].filter((p) => p);
  return parts.length ? parts.join(' · ') : undefined;
}

function Lines({ lines, since }: { lines: StateLine[]; since: (key: string) => number | undefined }) {
  return (
    <dl class="state-grid">
      {lines.map((l) => (
        <div class={`state-row ${l.lines?.length ? 'state-nested' : ''}`} key={l.key} data-key={l.key}>
          <dt>{l.label}</dt>
          <dd class={`tone-${l.tone}`} title={titleOf(l, since(l.key))}>
            {l.lines?.length ? <Lines lines={l.lines} since={() => since(l.key)} />
              : l.chips?.length ? <span class="flag-chips">{l.chips.map((c, i) => <span key={i} class={`flag-chip tone-${c.tone}`}>{c.text}</span>)}</span>
              : l.text}
          </dd>
        </div>
      ))}
    </dl>
  );
}

export function StatePanel({ kind, id, obj }: { kind: string; id: number; obj: Obj }) {
  useSubscribe(live);
  const now = useNow(1000);
  const record = live.records.get(id);
  const stale = live.isStale(now);
  return (
    <section class="card state-card" data-testid="state-panel">
      <div class="card-head">
        <h3>{t('state')}</h3>
        <div class="card-head-side">
          {live.updatedAt !== null && (
            <span class={`muted small ${stale ? 'stale' : ''}`} data-testid="state-time">
              {t('lastUpdate')} {timeOf(new Date(live.updatedAt))}{stale ? ` — ${t('stale')}` : ''}
            </span>
          )}
          <button type="button" class="btn btn-small" onClick={() => showOnChart(id)} title={t('showOnChartHint')} data-testid="show-on-chart">
            {t('showOnChart')}
          </button>
        </div>
      </div>
      {record ? <Lines lines={stateLines(kind, record, { doc: store.doc, obj })} since={(key) => live.since(id, key)} />
        : <p class="muted">{t('noState')}</p>}
    </section>
  );
}
