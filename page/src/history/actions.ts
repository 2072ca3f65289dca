// Opening and leaving the history view and its traffic with the program. The program keeps the
// versions and does the heavy work (comparing, opening, restoring); the page lists them and asks.
import { store, ui } from '../app_state';
import * as bridge from '../bridge';
import { HistorySession, SyncStatus } from './model/versions';

export const history = new HistorySession();
export const sync = new SyncStatus();

/** Asks the program for the list anew; only the answer to the request asked last counts. */
export function refreshHistory(): void {
  const mine = history.ask();
  if (!bridge.listHistory((value) => history.answered(mine, value))) history.notAsked(mine);
}

export function openHistory(): void {
  if (ui.view.kind === 'history') return;
  ui.set({ view: { kind: 'history', back: ui.view }, query: '' });
  // Every opening lists afresh: a read or a write since the last look made a version.
  refreshHistory();
}

export function leaveHistory(): void {
  if (ui.view.kind === 'history') ui.set({ view: ui.view.back });
}

export function compareChosen(): void {
  const pair = history.comparison();
  if (pair) bridge.compareVersions(pair[0], pair[1]);
}

export function compareWithOpen(id: string): void {
  if (store.loaded) bridge.compareVersionWithDocument(id, store.doc);
}

export const openVersion = (id: string) => bridge.openVersion(id);
export const restoreVersion = (id: string) => bridge.restoreVersion(id);

/** The program tells how sharing the history goes. A finished sync may have brought versions from
 * elsewhere: a list on show is asked for again. */
export function setHistorySync(state: unknown): void {
  const before = sync.value.state;
  let value = state;
  if (typeof state === 'string') {
    try { value = JSON.parse(state); } catch { return; }
  }
  if (!sync.set(value)) return;
  if (sync.value.state === 'synced' && before !== 'synced' && ui.view.kind === 'history') refreshHistory();
}
