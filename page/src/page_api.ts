// The four functions the utility calls on the page.
import { isMap, type Doc } from './model/json';
import { validate, saveErrorText } from './model/validation';
import { TYPES } from './schema';
import { objectsOf } from './model/document';
import { link, live, messages, saved, store, ui } from './app_state';
import type { Connection, Source } from './model/link';

export function loadConfig(doc: unknown): void {
  const value = typeof doc === 'string' ? JSON.parse(doc) : doc;
  if (!isMap(value)) {
    messages.add('Получена конфигурация неверного вида', 'error');
    return;
  }
  store.load(value as Doc);
  saved.loaded(store.doc);
  const first = TYPES.find((t) => objectsOf(store.doc, t.type).length > 0);
  if (ui.view.kind === 'type' && objectsOf(store.doc, ui.view.type).length > 0) {
    store.select({ type: ui.view.type, index: 0 });
  } else if (first) {
    ui.set({ view: { kind: 'type', type: first.type } });
    store.select({ type: first.type, index: 0 });
  } else {
    ui.set({ view: { kind: 'settings' } });
  }
}

/** [document, commands to follow the save], or the Russian text of what stops the save. */
export function saveConfig(): [Doc, unknown[]] | string {
  try {
    const text = saveErrorText(validate(store.doc, store.base));
    if (text) {
      messages.add(text, 'error');
      return text;
    }
    saved.offer(store.doc);
    return [store.doc, []];
  } catch (e) {
    return `Не удалось подготовить конфигурацию к сохранению: ${String(e)}`;
  }
}

export function loadState(map: unknown): void {
  live.update(map);
}

export function logMessage(text: unknown): void {
  messages.add(typeof text === 'string' ? text : JSON.stringify(text), 'error');
}

/** The controller link as the header shows it: { entry, state }. */
export function setConnection(connection: unknown): void {
  if (isMap(connection)) link.set({ connection: connection as unknown as Connection });
}

/** Where the shown document came from: { kind: 'file', path } or { kind: 'controller', serial, time }. */
export function setSource(source: unknown): void {
  if (isMap(source)) link.set({ source: source as unknown as Source });
}

/** Whether the document has edits that were neither saved nor written since it was loaded. */
export function hasUnsavedChanges(): boolean {
  return saved.unsaved(store.doc, store.loaded);
}

/** The document last handed out by save_config has been saved. */
export function markSaved(): void {
  saved.confirm();
}

declare global {
  interface Window {
    load_config: typeof loadConfig;
    save_config: typeof saveConfig;
    load_state: typeof loadState;
    logMessage: typeof logMessage;
    set_connection: typeof setConnection;
    set_source: typeof setSource;
    has_unsaved_changes: typeof hasUnsavedChanges;
    mark_saved: typeof markSaved;
  }
}

export function installPageApi(): void {
  window.load_config = loadConfig;
  window.save_config = saveConfig;
  window.load_state = loadState;
  window.logMessage = logMessage;
  window.set_connection = setConnection;
  window.set_source = setSource;
  window.has_unsaved_changes = hasUnsavedChanges;
  window.mark_saved = markSaved;
}
