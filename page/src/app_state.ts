// The page's single instances: the document store, the live state, the log, and what the
// technician is looking at.
import { Store } from './model/store';
import { LiveState } from './model/live_state';
import { MessageLog } from './model/log';
import { LinkInfo, SavedMarker } from './model/link';
import type { ModalProps } from './ui/Modal';

export type View = { kind: 'type'; type: string } | { kind: 'settings' } | { kind: 'unknown' } | { kind: 'issues' } | { kind: 'changes' } | { kind: 'help'; back: View }
  | { kind: 'trends'; back: View } | { kind: 'copy'; back: View } | { kind: 'templates'; back: View } | { kind: 'history'; back: View };

export class UiState {
  view: View = { kind: 'settings' };
  query = '';
  english = false;
  logOpen = true;
  /** The key of the field to bring into view in the object shown (after a search). */
  focus: string | null = null;
  modal: Omit<ModalProps, 'onClose'> | null = null;
  private listeners = new Set<() => void>();

  subscribe(fn: () => void): () => void {
    this.listeners.add(fn);
    return () => this.listeners.delete(fn);
  }

  set(patch: Partial<Pick<UiState, 'view' | 'query' | 'english' | 'logOpen' | 'modal' | 'focus'>>): void {
    Object.assign(this, patch);
    for (const fn of this.listeners) fn();
  }
}

export const store = new Store();
export const live = new LiveState();
export const messages = new MessageLog();
export const ui = new UiState();
export const link = new LinkInfo();
export const saved = new SavedMarker();
