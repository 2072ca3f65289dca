// The trends view: the recorded states of the controllers on one time axis, with the events that
// explain their jumps. The bar chooses the span (the last hour, shift, day, week or one typed), moves
// and zooms, follows the present, sets how often the program polls, and saves what is shown as CSV.
import { useMemo, useState } from 'preact/hooks';
import { link, store, ui } from '../../app_state';
import { t, tf, type TextKey } from '../../i18n';
import { useSubscribe } from '../../ui/hooks';
import { POLL_CHOICES, trends } from '../session';
import { leaveTrends } from '../actions';
import { keyId, seriesName, unitText } from '../model/series';
import { RANGES, chosenWindow, panWindow, zoomWindow, type RangeId } from '../model/time_window';
import { parseTypedTime, typedTime } from '../model/time_text';
import { Chart, type ChartSeries } from './Chart';
import { CursorTime, SeriesPanel } from './SeriesPanel';
import './trends.css';

const RANGE_WORDS: Record<RangeId, TextKey> = { hour: 'rangeHour', shift: 'rangeShift', day: 'rangeDay', week: 'rangeWeek' };

function SpanEditor({ onDone }: { onDone: () => void }) {
  const [from, setFrom] = useState(typedTime(trends.window.from, ui.english));
  const [to, setTo] = useState(typedTime(Math.min(trends.window.to, trends.now()), ui.english));
  const [fault, setFault] = useState(false);
  const show = (e: Event) => {
    e.preventDefault();
    const w = chosenWindow(parseTypedTime(from), parseTypedTime(to));
    if (!w) {
      setFault(true);
      return;
    }
    trends.setChosen(w);
    onDone();
  };
  const example = typedTime(trends.now(), ui.english);
  return (
    <form class="trends-span" onSubmit={show} data-testid="span-editor">
      <label>{t('trendsFrom')} <input type="text" value={from} placeholder={example} size={16} onInput={(e) => setFrom((e.target as HTMLInputElement).value)} data-testid="span-from" /></label>
      <label>{t('trendsTo')} <input type="text" value={to} placeholder={example} size={16} onInput={(e) => setTo((e.target as HTMLInputElement).value)} data-testid="span-to" /></label>
      <button type="submit" class="btn btn-primary btn-small" data-testid="span-show">{t('trendsShowSpan')}</button>
      <button type="button" class="btn btn-ghost btn-small" onClick={onDone}>{t('cancel')}</button>
      {fault && <span class="field-message-error">{t('trendsBadSpan')}</span>}
    </form>
  );
}

export function TrendsView() {
  // The names come from the document shown and the controller it came from.
  useSubscribe(trends, ui, store, link);
  const [editing, setEditing] = useState(false);
  const cursor = useMemo(() => new CursorTime(), []);
  const several = trends.severalControllers();
  const series: ChartSeries[] = trends.shown.map((s) => {
    const info = trends.info(s.key);
    return {
      id: keyId(s.key), name: seriesName(info, several), color: s.color, unit: info.unit, unitText: unitText(info), truth: info.truth,
      samples: trends.samples(s.key), gapMs: trends.gapMs(s.key),
    };
  });
  const move = (share: number) => trends.setWindow(panWindow(trends.window, share, trends.now()));
  const zoom = (factor: number) => trends.setWindow(zoomWindow(trends.window, factor));
  return (
    <div class="trends" data-testid="trends">
      <div class="trends-bar">
        <button type="button" class="btn btn-ghost" onClick={leaveTrends} data-testid="trends-back">← {t('back')}</button>
        <h2>{t('trends')}</h2>
        <div class="seg" role="group">
          {RANGES.map((r) => (
            <button type="button" key={r.id} class={`seg-btn ${trends.range === r.id ? 'active' : ''}`} data-testid={`range-${r.id}`}
              title={tf('rangeHint', t(RANGE_WORDS[r.id]))} onClick={() => { setEditing(false); trends.setRange(r.id); }}>{t(RANGE_WORDS[r.id])}</button>
          ))}
          <button type="button" class={`seg-btn ${trends.range === 'chosen' ? 'active' : ''}`} data-testid="range-chosen"
            onClick={() => setEditing(!editing)}>{t('rangeChosen')}</button>
        </div>
        <div class="seg" role="group">
          <button type="button" class="seg-btn" title={t('trendsEarlier')} aria-label={t('trendsEarlier')} onClick={() => move(-0.5)} data-testid="pan-earlier">◀</button>
          <button type="button" class="seg-btn" title={t('trendsZoomOut')} aria-label={t('trendsZoomOut')} onClick={() => zoom(2)} data-testid="zoom-out">−</button>
          <button type="button" class="seg-btn" title={t('trendsZoomIn')} aria-label={t('trendsZoomIn')} onClick={() => zoom(0.5)} data-testid="zoom-in">+</button>
          <button type="button" class="seg-btn" title={t('trendsLater')} aria-label={t('trendsLater')} onClick={() => move(0.5)} data-testid="pan-later">▶</button>
        </div>
        <label class="switch" title={t('trendsFollowHint')}>
          <input type="checkbox" checked={trends.follow} onChange={(e) => trends.setFollow((e.target as HTMLInputElement).checked)} data-testid="follow" />
          {t('trendsFollow')}
        </label>
        <label class="trends-poll" title={t('trendsPollHint')}>
          {t('trendsPoll')}
          <select value={String(trends.poll)} onChange={(e) => trends.setPoll(Number((e.target as HTMLSelectElement).value))} data-testid="poll">
            {POLL_CHOICES.map((s) => <option key={s} value={String(s)}>{tf('seconds', s)}</option>)}
          </select>
        </label>
        <span class="trends-loading muted small">{trends.loading ? t('trendsLoading') : ''}</span>
        <button type="button" class="btn" disabled={!trends.shown.length} title={t('trendsExportHint')} onClick={() => trends.exportCsv(ui.english)} data-testid="export">
          {t('trendsExport')}
        </button>
      </div>
      {editing && <SpanEditor onDone={() => setEditing(false)} />}
      <div class="trends-body">
        <SeriesPanel cursor={cursor} />
        <section class="trends-main">
          {!trends.supported && <div class="banner" data-testid="trends-no-program">{t('trendsNoProgram')}</div>}
          {trends.note && <div class="banner" data-testid="trends-note">{trends.note()}</div>}
          <Chart series={series} window={trends.window} events={trends.events} english={ui.english} version={trends.version}
            now={trends.now} onWindow={(w) => trends.setWindow(w)} onReset={() => trends.resetZoom()} onFollow={() => trends.setFollow(true)}
            onCursor={(time) => cursor.set(time)} />
          <div class="trends-hint muted small">{t('trendsChartHint')}</div>
        </section>
      </div>
    </div>
  );
}
