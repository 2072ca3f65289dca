// Opening and leaving the trends: the header's button, an object's "Show on chart", Back. The program
// polls faster only while the view is shown, whichever way it is left (the manual, a search, a reload).
import { ui } from '../app_state';
import { trends } from './session';

export function openTrends(): void {
  if (ui.view.kind === 'trends') return;
  ui.set({ view: { kind: 'trends', back: ui.view }, query: '' });
}

export function leaveTrends(): void {
  if (ui.view.kind === 'trends') ui.set({ view: ui.view.back });
}

/** The trends with an object's recorded state fields. */
export function showOnChart(id: number): void {
  trends.showObject(id, trends.currentSerial());
  openTrends();
}

export function installTrends(): void {
  const follow = () => {
    if (ui.view.kind === 'trends' && !ui.query.trim()) trends.activate();
    else trends.deactivate();
  };
  ui.subscribe(follow);
  window.addEventListener('pagehide', () => trends.deactivate());
}
