// The trends view's state and its traffic with the program: which series are shown over which stretch
// of time, the values fetched for them, and the poll interval while the view is open. The values of a
// series are fetched once for the stretch shown and then only the pieces it is moved or zoomed onto, and
// while it follows the present only what came since the last fetch.
import { link, live, messages, store } from '../app_state';
import { hasTrends, saveText, setPollInterval, trendData, trendSeries, type TrendKey } from '../bridge';
import { tf, t } from '../i18n';
import type { Doc } from '../model/json';
import { Samples, gapAfter } from './model/samples';
import { describeSeries, keyId, parseSeriesList, sameKey, seriesOfObject, columnTitle, type ListedSeries, type SeriesInfo, type SeriesKey } from './model/series';
import { mergeEvents, parseEvents, type TrendEvent } from './model/events';
import { RANGES, followWindow, type RangeId, type TimeWindow } from './model/time_window';
import { trendsCsv } from './model/csv';
import { fileStamp } from './model/time_text';

export const POLL_CHOICES = [2, 5, 10, 30, 60] as const;
/** The program's own poll interval, which it goes back to when the view closes. */
export const USUAL_POLL = 10;

// Told apart on white and by most colour-blind eyes; the first ones are the most distinct.
export const PALETTE = ['#1f6feb', '#d1242f', '#1a7f37', '#9a6700', '#8250df', '#0a7f8f', '#bf3989', '#57606a', '#e16f24', '#3b5bdb', '#6e9c00', '#a0522d'];

interface Cover { from: number; to: number }

/** The values of one series held here, the stretch they cover, and whether a fetch for it is under way. */
class Track {
  samples = new Samples();
  cover: Cover | null = null;
  /** Raised when the values are thrown away: an answer to an older fetch is then ignored. */
  generation = 0;
  pending = false;
  gapMs = gapAfter(this.samples);
  /** The longest stretch held as the program thinned it (a long span has more points than a chart shows):
   *  zooming well into it asks again, for every point of the shorter stretch. */
  coarseSpan = 0;
}

export interface Shown { key: SeriesKey; color: string }

// A follow asks again for a few seconds it has: the program may write a poll's values a moment after
// their time.
const OVERLAP_MS = 5_000;
const SERIES_AGAIN_MS = 60_000;
// Less than this is no new poll: a fetch for it would only start the next one.
const LEAST_PIECE_MS = 1_000;
// An answer that does not come in this time frees the series for another try.
const ANSWER_WAIT_MS = 120_000;

export class TrendsSession {
  active = false;
  /** The program's series; null until it has answered. */
  listed: ListedSeries[] | null = null;
  shown: Shown[] = [];
  range: RangeId | 'chosen' = 'hour';
  /** The span typed last, for a double click or Home to come back to. */
  private chosen: TimeWindow = { from: 0, to: 0 };
  span: number = RANGES[0].ms;
  follow = true;
  window: TimeWindow = followWindow(this.span, Date.now());
  poll: number = USUAL_POLL;
  events: TrendEvent[] = [];
  /** Something to say above the chart: an object without recorded values. */
  note: (() => string) | null = null;
  /** What the search of the list starts with (an object's "#id"). */
  query = '';
  /** Bumped whenever values, events or the window change: the chart redraws. */
  version = 0;
  private tracks = new Map<string, Track>();
  private eventTrack = new Track();
  private timer: ReturnType<typeof setInterval> | null = null;
  private soon: ReturnType<typeof setTimeout> | null = null;
  private wanted: { id: number; serial: string | null } | null = null;
  private listeners = new Set<() => void>();
  private offLive: (() => void) | null = null;
  private askedAt = 0;
  now: () => number = () => Date.now();

  subscribe(fn: () => void): () => void {
    this.listeners.add(fn);
    return () => this.listeners.delete(fn);
  }

  private emit(): void {
    this.version++;
    for (const fn of this.listeners) fn();
  }

  get supported(): boolean {
    return hasTrends();
  }

  get loading(): boolean {
    return [...this.tracks.values()].some((tr) => tr.pending) || this.eventTrack.pending;
  }

  /** The view opened: poll as chosen, ask for the list of series, fetch what the window shows. */
  activate(): void {
    if (this.active) return;
    this.active = true;
    setPollInterval(this.poll);
    if (this.follow) this.window = followWindow(this.span, this.now());
    this.restartTimer();
    // A poll's states reach the page a moment after the program recorded them: fetch them then,
    // not up to a whole interval later.
    this.offLive = live.subscribe(() => this.tickSoon());
    this.askSeries();
    this.ensure();
    this.emit();
  }

  /** The view closed: the program polls as usual again; what is shown stays for the next time. */
  deactivate(): void {
    if (!this.active) return;
    this.active = false;
    if (this.timer) clearInterval(this.timer);
    if (this.soon) clearTimeout(this.soon);
    this.timer = this.soon = null;
    this.offLive?.();
    this.offLive = null;
    setPollInterval(USUAL_POLL);
  }

  /** Shows an object's recorded state fields once the program has listed its series. */
  showObject(id: number, serial: string | null): void {
    this.wanted = { id, serial };
    // The list is asked for anew when the view opens; an open view applies the list it has.
    if (this.active && this.listed) this.applyWanted();
  }

  askSeries(): void {
    this.askedAt = this.now();
    const asked = trendSeries((answer) => {
      this.listed = parseSeriesList(answer);
      if (this.wanted) this.applyWanted();
      this.emit();
    });
    if (!asked) this.listed = [];
  }

  private applyWanted(): void {
    const { id, serial } = this.wanted!;
    this.wanted = null;
    const chosen = seriesOfObject(this.infos(), id, serial);
    this.shown = [];
    this.tracks.clear();
    for (const info of chosen) this.add(info.key, false);
    this.note = chosen.length ? null : () => tf('trendsObjectEmpty', id);
    this.query = chosen.length ? '' : `#${id}`;
    this.ensure();
    this.emit();
  }

  /** The serial of the controller the document shown came from, when it came from one. */
  documentSerial(): string | null {
    return link.source.kind === 'controller' ? link.source.serial : null;
  }

  /** The controller this page works with: the document's, else the one connected. */
  currentSerial(): string | null {
    const own = this.documentSerial();
    if (own) return own;
    const entry = link.connection.state !== 'none' ? link.connection.entry : '';
    const hash = entry.lastIndexOf('#');
    return hash >= 0 && hash < entry.length - 1 ? entry.slice(hash + 1) : null;
  }

  /** The document that names a controller's objects: the one shown, unless it came from another controller. */
  private docFor(serial: string): Doc | null {
    if (!store.loaded) return null;
    const own = this.documentSerial();
    return own === null || own === serial ? store.doc : null;
  }

  /** Every listed series as the page names it, in the language shown. */
  infos(): SeriesInfo[] {
    return (this.listed ?? []).map((s) => describeSeries(s, this.docFor(s.serial)));
  }

  info(key: SeriesKey): SeriesInfo {
    const listed = this.listed?.find((s) => sameKey(s, key));
    return describeSeries(listed ?? key, this.docFor(key.serial));
  }

  /** Whether the names need the controller's serial: series of more than one are shown or listed. */
  severalControllers(): boolean {
    return new Set((this.listed ?? []).map((s) => s.serial)).size > 1;
  }

  isShown(key: SeriesKey): boolean {
    return this.shown.some((s) => sameKey(s.key, key));
  }

  add(key: SeriesKey, fetch = true): void {
    if (this.isShown(key)) return;
    const used = new Set(this.shown.map((s) => s.color));
    const color = PALETTE.find((c) => !used.has(c)) ?? PALETTE[this.shown.length % PALETTE.length];
    this.shown = [...this.shown, { key, color }];
    this.tracks.set(keyId(key), new Track());
    this.note = null;
    if (fetch) {
      this.ensure();
      this.emit();
    }
  }

  remove(key: SeriesKey): void {
    this.shown = this.shown.filter((s) => !sameKey(s.key, key));
    this.tracks.delete(keyId(key));
    this.emit();
  }

  samples(key: SeriesKey): Samples {
    return this.tracks.get(keyId(key))?.samples ?? new Samples();
  }

  gapMs(key: SeriesKey): number {
    return this.tracks.get(keyId(key))?.gapMs ?? gapAfter(new Samples());
  }

  setRange(id: RangeId): void {
    this.range = id;
    this.span = RANGES.find((r) => r.id === id)!.ms;
    this.follow = true;
    this.window = followWindow(this.span, this.now());
    this.ensure();
    this.emit();
  }

  /** A stretch the technician typed. */
  setChosen(w: TimeWindow): void {
    this.chosen = w;
    this.range = 'chosen';
    this.span = w.to - w.from;
    this.follow = false;
    this.window = w;
    this.ensure();
    this.emit();
  }

  /** The window moved or zoomed by the mouse or the keys: the chart stays there rather than follow. */
  setWindow(w: TimeWindow): void {
    this.follow = false;
    this.window = w;
    this.ensure();
    this.emit();
  }

  /** Back to the whole span chosen last (a double click, Home). */
  resetZoom(): void {
    if (this.range === 'chosen') this.setWindow(this.chosen);
    else this.setRange(this.range);
  }

  setFollow(on: boolean): void {
    this.follow = on;
    if (on) this.window = followWindow(this.window.to - this.window.from, this.now());
    this.ensure();
    this.emit();
  }

  setPoll(seconds: number): void {
    this.poll = seconds;
    if (this.active) {
      setPollInterval(seconds);
      this.restartTimer();
    }
    this.emit();
  }

  private restartTimer(): void {
    if (this.timer) clearInterval(this.timer);
    this.timer = setInterval(() => this.tick(), this.poll * 1000);
  }

  private tickSoon(): void {
    if (!this.active || this.soon) return;
    this.soon = setTimeout(() => {
      this.soon = null;
      this.tick();
    }, 300);
  }

  /** A poll's time: a following window moves on to now and fetches what came. */
  tick(): void {
    if (!this.active) return;
    // Another controller plugged in, or a new object, brings new series: the list is asked for again now and then.
    if (this.now() - this.askedAt > SERIES_AGAIN_MS) this.askSeries();
    if (this.follow) this.window = followWindow(this.window.to - this.window.from, this.now());
    this.ensure();
    this.emit();
  }

  /**
   * Fetches what the window needs and is not held: the whole window for a series without values near
   * it, else the pieces before and after what it holds. Series that need the same piece share a fetch;
   * the events come with every fetch, and on their own where no series needs that piece.
   */
  ensure(): void {
    if (!this.active || !hasTrends()) return;
    const now = this.now();
    const span = this.window.to - this.window.from;
    // A fetch that ran past now would mark as held a stretch the program has not recorded yet.
    const need: Cover = { from: this.window.from - span * 0.02, to: Math.min(this.window.to + span * 0.02, now) };
    if (need.to <= need.from) return;
    const pieces = new Map<string, { piece: Cover; replace: boolean; keys: SeriesKey[] }>();
    const plan = (track: Track, key: SeriesKey | null) => {
      if (track.pending) return;
      for (const p of this.piecesFor(track, need)) {
        const id = `${p.piece.from}|${p.piece.to}|${p.replace}`;
        const group = pieces.get(id) ?? { ...p, keys: [] };
        if (key) group.keys.push(key);
        pieces.set(id, group);
      }
    };
    for (const s of this.shown) plan(this.tracks.get(keyId(s.key))!, s.key);
    // The events come with every fetch: on their own only for a piece that no series needs.
    const planned = [...pieces.values()].map((g) => g.piece);
    const eventPieces = (this.eventTrack.pending ? [] : this.piecesFor(this.eventTrack, need))
      .filter((p) => !planned.some((q) => q.from <= p.piece.from && q.to >= p.piece.to));
    for (const group of pieces.values()) this.fetch(group.piece, group.replace, group.keys, false);
    for (const p of eventPieces) this.fetch(p.piece, p.replace, [], true);
    // A long follow keeps what it shows and a span before it, not all it saw.
    if (this.follow) {
      for (const track of [...this.tracks.values(), this.eventTrack]) {
        if (track.cover && !track.pending && track.cover.from < need.from - span) {
          track.samples.dropBefore(need.from);
          track.cover = { from: need.from, to: track.cover.to };
        }
      }
      this.events = this.events.filter((e) => e.time >= need.from - span);
    }
  }

  private piecesFor(track: Track, need: Cover): { piece: Cover; replace: boolean }[] {
    const c = track.cover;
    if (!c || need.to < c.from || need.from > c.to) return [{ piece: need, replace: true }];
    if (track.coarseSpan > 0 && (need.to - need.from) * 4 < track.coarseSpan) return [{ piece: need, replace: true }];
    const out: { piece: Cover; replace: boolean }[] = [];
    if (c.from - need.from >= LEAST_PIECE_MS) out.push({ piece: { from: need.from, to: c.from }, replace: false });
    if (need.to - c.to >= LEAST_PIECE_MS) out.push({ piece: { from: Math.max(c.from, c.to - OVERLAP_MS), to: need.to }, replace: false });
    return out;
  }

  private fetch(piece: Cover, replace: boolean, keys: SeriesKey[], carriesEvents: boolean): void {
    const tracks = keys.map((k) => this.tracks.get(keyId(k))!);
    if (carriesEvents) tracks.push(this.eventTrack);
    const generations = tracks.map((tr) => {
      if (replace) {
        tr.generation++;
        tr.samples = new Samples();
        tr.cover = null;
      }
      tr.pending = true;
      return tr.generation;
    });
    let answered = false;
    const giveUp = setTimeout(() => {
      if (answered) return;
      answered = true;
      tracks.forEach((tr, i) => { if (tr.generation === generations[i]) tr.pending = false; });
      messages.add(() => t('trendsNoAnswer'), 'error');
      this.emit();
    }, ANSWER_WAIT_MS);
    const keyList: TrendKey[] = keys.map(({ serial, id, field }) => ({ serial, id, field }));
    trendData(keyList, Math.floor(piece.from), Math.ceil(piece.to), (answer) => {
      if (answered) return;
      answered = true;
      clearTimeout(giveUp);
      const body = answer && typeof answer === 'object' ? answer as { series?: unknown; events?: unknown } : {};
      const series = Array.isArray(body.series) ? body.series : [];
      keys.forEach((_, i) => {
        const tr = tracks[i];
        if (tr.generation !== generations[i] || !this.tracks.has(keyId(keys[i]))) return;
        const s = series[i] as { times?: unknown; values?: unknown } | undefined;
        const got = Samples.from(Array.isArray(s?.times) ? s!.times as unknown[] : [], Array.isArray(s?.values) ? s!.values as unknown[] : []);
        this.merge(tr, got, piece, replace, (s as { thinned?: unknown } | undefined)?.thinned === true);
      });
      const events = this.eventTrack;
      if (carriesEvents) {
        if (events.generation === generations[generations.length - 1]) this.merge(events, new Samples(), piece, replace);
      } else if (!events.pending && events.cover && piece.from <= events.cover.to && piece.to >= events.cover.from) {
        // A series' fetch brought the events of its piece too.
        events.cover = { from: Math.min(events.cover.from, piece.from), to: Math.max(events.cover.to, piece.to) };
      }
      this.events = mergeEvents(this.events, parseEvents((body as { events?: unknown }).events));
      tracks.forEach((tr, i) => { if (tr.generation === generations[i]) tr.pending = false; });
      // The window may have moved while the answer was on its way.
      this.ensure();
      this.emit();
    });
  }

  private merge(track: Track, got: Samples, piece: Cover, replace: boolean, thinned = false): void {
    const length = piece.to - piece.from;
    if (replace || !track.cover) track.coarseSpan = thinned ? length : 0;
    else if (thinned) track.coarseSpan = Math.max(track.coarseSpan, length);
    if (replace || !track.cover) {
      track.samples = got;
      track.cover = { ...piece };
    } else if (piece.to <= track.cover.from + OVERLAP_MS && piece.from < track.cover.from) {
      track.samples.prepend(got);
      track.cover = { from: piece.from, to: track.cover.to };
    } else {
      track.samples.append(got);
      track.cover = { from: track.cover.from, to: Math.max(track.cover.to, piece.to) };
    }
    track.gapMs = gapAfter(track.samples);
  }

  /** The shown series over the shown stretch as a CSV table, handed to the program to save. */
  exportCsv(english: boolean): { name: string; text: string; rows: number } {
    const several = new Set(this.shown.map((s) => s.key.serial)).size > 1;
    const columns = this.shown.map((s) => ({ title: columnTitle(this.info(s.key), several), samples: this.samples(s.key) }));
    const to = Math.min(this.window.to, this.now());
    const text = trendsCsv(columns, { english, from: this.window.from, to, timeTitle: t('trendsTime') });
    const rows = text.split('\r\n').length - 2;
    const serials = [...new Set(this.shown.map((s) => s.key.serial))];
    const name = `trends${serials.length === 1 ? `-${serials[0]}` : ''}-${fileStamp(this.window.from)}--${fileStamp(to)}.csv`.replace(/[^\w.+-]/g, '_');
    saveText(name, text);
    messages.add(() => tf('trendsExported', columns.length, rows));
    return { name, text, rows };
  }
}

export const trends = new TrendsSession();
