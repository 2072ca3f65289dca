// Comparing the page's document with the controller's file or a file on the PC: the program reads the
// other configuration (without touching the page's document), compares, and calls show_comparison.
import { h } from 'preact';
import { messages, store, ui } from '../app_state';
import { isMap, type Doc } from '../model/json';
import { t } from '../i18n';
import type { Entry } from './diff';
import { EntryList } from './EntryList';
import { summaryLine } from './summary';

interface CompareHandler {
  compareWithController?(doc: Doc): void;
  compareWithFile?(doc: Doc): void;
}


function compareHandler(): CompareHandler | null {
  const handler = window.handler as unknown as CompareHandler | undefined;
  if (handler) return handler;
  messages.add(() => t('noHandler'), 'error');
  return null;
}

export function compareWithController(): void {
  compareHandler()?.compareWithController?.(store.doc);
}

export function compareWithFile(): void {
  compareHandler()?.compareWithFile?.(store.doc);
}

/** Opens an object of the page's document, as a click in its list does. */
export function openObject(type: string, id: number): void {
  const list = store.doc[type];
  const present = Array.isArray(list) && list.some((o) => isMap(o) && o.id === id);
  ui.set({ view: { kind: 'type', type }, query: '', modal: null });
  if (present) store.select({ type, id });
}

export function openSettings(): void {
  ui.set({ view: { kind: 'settings' }, query: '', modal: null });
}

/** What the program calls with the entries (from the other configuration to the page's document). */
export function showComparison(entries: unknown, title: unknown): void {
  const list = typeof entries === 'string' ? JSON.parse(entries) : entries;
  if (!Array.isArray(list)) {
    messages.add(() => t('badComparison'), 'error');
    return;
  }
  const body = h('div', { class: 'compare-view', 'data-testid': 'compare-view' },
    h('p', { class: 'compare-summary', 'data-testid': 'compare-summary' }, summaryLine(list as Entry[])),
    h(EntryList, { entries: list as Entry[], doc: store.doc, onOpenObject: openObject, onOpenSettings: openSettings }));
  ui.set({ modal: { title: typeof title === 'string' ? title : 'Сравнение', children: body } });
}

declare global {
  interface Window { show_comparison: typeof showComparison }
}

export function installCompareApi(): void {
  window.show_comparison = showComparison;
}
