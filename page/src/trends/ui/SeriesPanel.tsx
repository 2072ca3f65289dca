// The left side of the trends: the series on the chart, each with its value at the cursor (or the
// latest one), and below them the recorded series to add, found by object, id, field or unit.
import { useMemo, useState, useEffect } from 'preact/hooks';
import { link, store, ui } from '../../app_state';
import { num, t, tf } from '../../i18n';
import { useSubscribe } from '../../ui/hooks';
import { trends } from '../session';
import { valueAt } from '../model/samples';
import { keyId, searchSeries, seriesName, unitText, type SeriesInfo } from '../model/series';
import { fullTime } from '../model/time_text';

/** The moment under the mouse on the chart; null when the mouse is elsewhere. */
export class CursorTime {
  time: number | null = null;
  private listeners = new Set<() => void>();

  subscribe(fn: () => void): () => void {
    this.listeners.add(fn);
    return () => this.listeners.delete(fn);
  }

  set(time: number | null): void {
    if (time === this.time) return;
    this.time = time;
    for (const fn of this.listeners) fn();
  }
}

/** A value as the readout shows it: a truth value in words, a number with the point and its unit. */
export function readoutText(info: SeriesInfo, value: number): string {
  if (info.truth) return value ? t('yes') : t('no');
  const unit = unitText(info);
  return `${num(Math.round(value * 100) / 100)}${unit ? `\u00a0${unit}` : ''}`;
}

const objectText = (info: SeriesInfo, several: boolean) =>
  `${several ? `${info.key.serial}: ` : ''}${info.name ? `${info.name} (#${info.key.id})` : `#${info.key.id}`}`;

function Shown({ cursor }: { cursor: CursorTime }) {
  useSubscribe(trends, cursor, ui, store, link);
  const several = trends.severalControllers();
  const at = cursor.time ?? Math.min(trends.window.to, trends.now());
  return (
    <section class="trends-shown" data-testid="readout">
      <div class="trends-side-head">
        <h3>{t('trendsShown')}</h3>
        <span class="muted small" data-testid="readout-time">{cursor.time === null ? t('trendsLatest') : fullTime(at, ui.english)}</span>
      </div>
      {trends.shown.length === 0 && <p class="muted small trends-empty">{t('trendsChoose')}</p>}
      <ul class="trends-list">
        {trends.shown.map((s) => {
          const info = trends.info(s.key);
          const got = valueAt(trends.samples(s.key), at, trends.gapMs(s.key));
          return (
            <li key={keyId(s.key)} class="trends-item" data-key={keyId(s.key)}>
              <span class="swatch" style={{ background: s.color }} />
              <span class="trends-name" title={seriesName(info, several)}>
                <span class="trends-name-object">{objectText(info, several)}</span>
                <span class="trends-name-field">{info.field}</span>
              </span>
              <span class={`trends-value ${got ? '' : 'muted'}`} data-testid="readout-value"
                title={got ? fullTime(got.time, ui.english) : t('trendsNoValue')}>{got ? readoutText(info, got.value) : '—'}</span>
              <button type="button" class="btn btn-ghost btn-small" title={t('trendsRemove')} aria-label={t('trendsRemove')}
                onClick={() => trends.remove(s.key)} data-testid="remove-series">×</button>
            </li>
          );
        })}
      </ul>
    </section>
  );
}

const LISTED = 150;

function Recorded() {
  useSubscribe(trends, ui, store, link);
  const [query, setQuery] = useState(trends.query);
  // An object opened from the editor with nothing recorded: the search shows what there is of it.
  useEffect(() => setQuery(trends.query), [trends.query]);
  const several = trends.severalControllers();
  const infos = useMemo(() => trends.infos(), [trends.listed, ui.english, store.doc, link.source]);
  const found = useMemo(() => searchSeries(infos, query), [infos, query]);
  const listed = trends.listed;
  return (
    <section class="trends-recorded">
      <div class="trends-side-head"><h3>{t('trendsRecorded')}</h3><span class="muted small">{listed ? listed.length : ''}</span></div>
      <input class="trends-search" type="search" placeholder={t('trendsSearch')} value={query} data-testid="series-search"
        onInput={(e) => setQuery((e.target as HTMLInputElement).value)} />
      {listed === null ? <p class="muted small">{t('trendsLoading')}</p>
        : !trends.supported ? null
        : listed.length === 0 ? <p class="muted small">{t('trendsNothing')}</p>
        : found.length === 0 ? <p class="muted small">{t('trendsNoMatch')}</p> : null}
      <ul class="trends-list trends-found" data-testid="series-list">
        {found.slice(0, LISTED).map((info) => {
          const shown = trends.isShown(info.key);
          const unit = unitText(info);
          return (
            <li key={keyId(info.key)}>
              <button type="button" class={`trends-pick ${shown ? 'shown' : ''}`} data-key={keyId(info.key)} aria-pressed={shown}
                title={shown ? t('trendsRemove') : t('trendsAdd')} onClick={() => (shown ? trends.remove(info.key) : trends.add(info.key))}>
                <span class="trends-pick-mark">{shown ? '✓' : '+'}</span>
                <span class="trends-pick-text">
                  <span class="trends-pick-object">{objectText(info, several)}</span>
                  <span class="trends-pick-field">{info.field}{unit ? `, ${unit}` : ''}</span>
                </span>
              </button>
            </li>
          );
        })}
      </ul>
      {found.length > LISTED && <p class="muted small">{tf('trendsMore', found.length - LISTED)}</p>}
    </section>
  );
}

export function SeriesPanel({ cursor }: { cursor: CursorTime }) {
  return (
    <aside class="trends-side">
      <Shown cursor={cursor} />
      <Recorded />
    </aside>
  );
}
