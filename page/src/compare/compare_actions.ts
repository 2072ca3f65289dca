// Comparing the page's document with the controller's file or a file on the PC: the program reads the
// other configuration (without touching the page's document), compares, and calls show_comparison.
import { h } from 'preact';
import { messages, store, ui } from '../app_state';
import { isMap, type Doc } from '../model/json';
import { t } from '../i18n';
import type { Entry } from './diff';
import { ComparisonBody } from './ComparisonBody';
export { openObject, openSettings } from './open_actions';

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

/**
 * What the program calls with the entries (from the other configuration to the page's document) and,
 * from programs that can, the other configuration itself, whose differences can then be taken.
 */
export function showComparison(entries: unknown, title: unknown, other?: unknown): void {
  const list = typeof entries === 'string' ? JSON.parse(entries) : entries;
  if (!Array.isArray(list)) {
    messages.add(() => t('badComparison'), 'error');
    return;
  }
  const otherDoc = typeof other === 'string' ? JSON.parse(other) : other;
  const body = h(ComparisonBody, { entries: list as Entry[], other: isMap(otherDoc) ? (otherDoc as Doc) : null, madeFor: store.doc });
  ui.set({ modal: { title: typeof title === 'string' ? title : 'Сравнение', children: body } });
}

declare global {
  interface Window { show_comparison: typeof showComparison }
}

export function installCompareApi(): void {
  window.show_comparison = showComparison;
}
