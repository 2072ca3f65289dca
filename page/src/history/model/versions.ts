// The history of a controller's configurations as the program keeps it: every configuration it held is
// a version (read, backed up, written, restored, around a firmware update). The page lists them, lets
// the technician choose two to compare, and reads the program's answers only in their known forms.
import { isMap } from '../../model/json';
import { t, type TextKey } from '../../i18n';
import { fullTime } from '../../trends/model/time_text';

/** A text of the program in both languages: [Russian, English]. */
export type Bilingual = [string, string];

export interface Version {
  id: string;
  short_id: string;
  /** ISO 8601 UTC, "2026-12-16T08:00:00Z". */
  time: string;
  action: string;
  author: string;
  /** In English, as the program writes it into the history. */
  summary: string;
  objects: number | null;
  size: number;
}

export interface HistoryList { serial: string; versions: Version[]; remote: string | null }

export function readBilingual(value: unknown): Bilingual | null {
  return Array.isArray(value) && value.length === 2 && value.every((x) => typeof x === 'string') ? [value[0], value[1]] : null;
}

function readVersion(value: unknown): Version | null {
  if (!isMap(value) || typeof value.id !== 'string' || !value.id) return null;
  const text = (x: unknown) => (typeof x === 'string' ? x : '');
  const { id } = value;
  return {
    id,
    short_id: text(value.short_id) || id.slice(0, 7),
    time: text(value.time),
    action: text(value.action),
    author: text(value.author),
    summary: text(value.summary),
    objects: typeof value.objects === 'number' ? value.objects : null,
    size: typeof value.size === 'number' ? value.size : 0,
  };
}

/**
 * The program's answer to listHistory: the list, the failure it reports, or null for an answer of no
 * known form (a version without an id cannot be compared, opened or restored, so it spoils the list).
 */
export function readHistoryAnswer(value: unknown): HistoryList | { error: Bilingual } | null {
  if (!isMap(value)) return null;
  if ('error' in value) {
    const error = readBilingual(value.error);
    return error ? { error } : null;
  }
  if (typeof value.serial !== 'string' || !Array.isArray(value.versions)) return null;
  const versions = value.versions.map(readVersion);
  if (versions.some((v) => v === null)) return null;
  const remote = typeof value.remote === 'string' && value.remote ? value.remote : null;
  return { serial: value.serial, versions: versions as Version[], remote };
}

const ACTIONS: Record<string, TextKey> = {
  read: 'actionRead', backup: 'actionBackup', write: 'actionWrite', restore: 'actionRestore', firmware: 'actionFirmware',
};

/** What made the version, in the page's language; a word the page does not know, as the program gave it. */
export function actionWord(action: string): string {
  const key = ACTIONS[action];
  return key ? t(key) : action;
}

/** Milliseconds since the epoch of a version's time; NaN when it names none. */
export function versionMs(v: Pick<Version, 'time'>): number {
  return v.time ? Date.parse(v.time) : NaN;
}

/** The version's moment in local time, as the trends' readout shows moments; a text of another form as it came. */
export function versionTime(v: Pick<Version, 'time'>, english: boolean, zone?: (ms: number) => number): string {
  const ms = versionMs(v);
  return Number.isNaN(ms) ? v.time : fullTime(ms, english, zone);
}

/**
 * Two versions in the order a comparison wants them: the older first. The list comes newest first, so
 * of two with the same time (or none) the one further down is the older.
 */
export function olderFirst(list: Version[], a: string, b: string): [string, string] {
  const ia = list.findIndex((v) => v.id === a);
  const ib = list.findIndex((v) => v.id === b);
  const ta = ia >= 0 ? versionMs(list[ia]) : NaN;
  const tb = ib >= 0 ? versionMs(list[ib]) : NaN;
  if (!Number.isNaN(ta) && !Number.isNaN(tb) && ta !== tb) return ta < tb ? [a, b] : [b, a];
  return ia > ib ? [a, b] : [b, a];
}

export type SyncStateName = 'off' | 'syncing' | 'synced' | 'behind' | 'failed';
export interface SyncState { state: SyncStateName; detail: Bilingual | null; time: string | null }

const SYNC_STATES: readonly string[] = ['off', 'syncing', 'synced', 'behind', 'failed'];

/** What the program says of sharing the history; null for a state of no known form. */
export function readSyncState(value: unknown): SyncState | null {
  if (!isMap(value) || typeof value.state !== 'string' || !SYNC_STATES.includes(value.state)) return null;
  return {
    state: value.state as SyncStateName,
    detail: readBilingual(value.detail),
    time: typeof value.time === 'string' && value.time ? value.time : null,
  };
}

/**
 * The view's state: the list as last answered, which versions are chosen, whether a list request is out
 * and what went wrong with the last one. Each request gets a number; only the answer to the one asked
 * last counts, since an earlier one may come after it.
 */
export class HistorySession {
  serial = '';
  remote: string | null = null;
  versions: Version[] = [];
  /** Whether the program has answered with a list at all (before that, "no versions yet" would be untrue). */
  listed = false;
  /** The chosen ids in the order they were chosen: at most two are kept. */
  chosen: string[] = [];
  loading = false;
  /** The failure of the last request: the program's words, or null for an answer of no known form. */
  failure: Bilingual | null | undefined = undefined;
  private asked = 0;
  private listeners = new Set<() => void>();

  subscribe(fn: () => void): () => void {
    this.listeners.add(fn);
    return () => this.listeners.delete(fn);
  }

  private emit(): void {
    for (const fn of this.listeners) fn();
  }

  /** A list request goes out: the number its answer must bring back. */
  ask(): number {
    this.loading = true;
    this.emit();
    return ++this.asked;
  }

  /** No program took the request (a plain browser, an older program). */
  notAsked(request: number): void {
    if (request !== this.asked) return;
    this.loading = false;
    this.emit();
  }

  /** The program's answer to request. A failure leaves the list and the choice as they were. */
  answered(request: number, value: unknown): void {
    if (request !== this.asked) return;
    this.loading = false;
    const answer = readHistoryAnswer(value);
    if (!answer) this.failure = null;
    else if ('error' in answer) this.failure = answer.error;
    else {
      this.failure = undefined;
      this.serial = answer.serial;
      this.remote = answer.remote;
      this.versions = answer.versions;
      this.listed = true;
      // Another controller's list, or versions gone: a choice only of what is listed.
      this.chosen = this.chosen.filter((id) => answer.versions.some((v) => v.id === id));
    }
    this.emit();
  }

  isChosen(id: string): boolean {
    return this.chosen.includes(id);
  }

  /** Ticks a version or takes its tick off; a third tick drops the one chosen first. */
  choose(id: string, on: boolean): void {
    const rest = this.chosen.filter((x) => x !== id);
    this.chosen = on ? [...rest, id].slice(-2) : rest;
    this.emit();
  }

  /** The two chosen, the older first; null unless two are chosen. */
  comparison(): [string, string] | null {
    if (this.chosen.length !== 2) return null;
    return olderFirst(this.versions, this.chosen[0], this.chosen[1]);
  }
}

/** The header's badge for a sync state: its word, its tooltip and its accessible label; null for none. */
export interface SyncBadge { state: Exclude<SyncStateName, 'off'>; word: string; title: string; label: string }

export function syncBadge(sync: SyncState, english: boolean, zone?: (ms: number) => number): SyncBadge | null {
  const detail = sync.detail ? sync.detail[english ? 1 : 0] : '';
  const when = sync.time ? versionTime({ time: sync.time }, english, zone) : '';
  const badge = (state: SyncBadge['state'], wordKey: TextKey, title: string): SyncBadge => {
    const word = t(wordKey);
    return { state, word, title, label: `${word}: ${title}` };
  };
  switch (sync.state) {
    case 'off': return null;
    case 'synced': return badge('synced', 'syncSynced', when ? `${t('syncSyncedHint')} (${t('syncLast')} ${when})` : t('syncSyncedHint'));
    case 'syncing': return badge('syncing', 'syncSyncing', t('syncSyncingHint'));
    case 'behind': return badge('behind', 'syncBehind', detail ? `${t('syncBehindHint')}: ${detail}` : t('syncBehindHint'));
    case 'failed': return badge('failed', 'syncFailed', detail || t('syncFailedHint'));
  }
}

/** The sync state as the program last told it; "off" until it says otherwise. */
export class SyncStatus {
  value: SyncState = { state: 'off', detail: null, time: null };
  private listeners = new Set<() => void>();

  subscribe(fn: () => void): () => void {
    this.listeners.add(fn);
    return () => this.listeners.delete(fn);
  }

  /** Takes a state of the program; false (and nothing changes) for one of no known form. */
  set(value: unknown): boolean {
    const read = readSyncState(value);
    if (!read) return false;
    this.value = read;
    for (const fn of this.listeners) fn();
    return true;
  }
}
