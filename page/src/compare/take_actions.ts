// Taking from the other side of a comparison into the open document: each take is one step of the
// editor's undo history, whether it brings one value or every difference.
import { store } from '../app_state';
import type { Doc } from '../model/json';
import { takeAll, takeChange, takeEntry } from '../copy/model/take';
import type { Entry } from './diff';

/** What an entry list needs to offer taking: the other side's whole document. */
export interface Taker {
  entry(entry: Entry): void;
  change(entry: Entry, path: string): void;
  entries(entries: Entry[]): void;
}

function commit(next: Doc): void {
  if (next !== store.doc) store.commit(next);
}

export function takerFrom(other: Doc): Taker {
  return {
    entry: (entry) => commit(takeEntry(store.doc, other, entry)),
    change: (entry, path) => commit(takeChange(store.doc, other, entry, path)),
    entries: (entries) => commit(takeAll(store.doc, other, entries)),
  };
}
