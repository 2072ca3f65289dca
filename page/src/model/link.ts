// What the utility tells the page about the controller link and where the shown document came from,
// and the document as it was last loaded or saved, against which unsaved edits are judged.
import type { Doc } from './json';

export type LinkState = 'none' | 'disconnected' | 'connected' | 'logged_in';
export interface Connection { entry: string; state: LinkState }
export type Source = { kind: 'none' } | { kind: 'file'; path: string } | { kind: 'controller'; serial: string; time: string };

export class LinkInfo {
  connection: Connection = { entry: '', state: 'none' };
  source: Source = { kind: 'none' };
  private listeners = new Set<() => void>();

  subscribe(fn: () => void): () => void {
    this.listeners.add(fn);
    return () => this.listeners.delete(fn);
  }

  set(patch: Partial<Pick<LinkInfo, 'connection' | 'source'>>): void {
    Object.assign(this, patch);
    for (const fn of this.listeners) fn();
  }
}

/** Documents are never changed in place: the one last saved is known by identity, also after undo. */
export class SavedMarker {
  private saved: Doc | null = null;
  private offered: Doc | null = null;

  loaded(doc: Doc): void { this.saved = doc; this.offered = null; }
  /** save_config handed this document out; it counts as saved once the utility says so. */
  offer(doc: Doc): void { this.offered = doc; }
  /** The document that now counts as saved; null when none was handed out. */
  confirm(): Doc | null {
    if (this.offered) this.saved = this.offered;
    return this.offered;
  }
  unsaved(current: Doc, loaded: boolean): boolean { return loaded && current !== this.saved; }
}
