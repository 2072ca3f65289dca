// The four functions the utility calls on the page.
import { isMap, type Doc } from './model/json';
import { validate, saveErrorText } from './model/validation';
import { TYPES } from './schema';
import { objectsOf } from './model/document';
import { live, messages, store, ui } from './app_state';
import { tf } from './i18n';

export function loadConfig(doc: unknown): void {
  const value = typeof doc === 'string' ? JSON.parse(doc) : doc;
  if (!isMap(value)) {
    messages.add('Получена конфигурация неверного вида', 'error');
    return;
  }
  store.load(value as Doc);
  const first = TYPES.find((t) => objectsOf(store.doc, t.type).length > 0);
  if (ui.view.kind === 'type' && objectsOf(store.doc, ui.view.type).length > 0) {
    store.selectAt(ui.view.type, 0);
  } else if (first) {
    ui.set({ view: { kind: 'type', type: first.type } });
    store.selectAt(first.type, 0);
  } else {
    ui.set({ view: { kind: 'settings' } });
  }
}

/** [document, commands to follow the save], or the Russian text of what stops the save. */
export function saveConfig(): [Doc, unknown[]] | string {
  try {
    const text = saveErrorText(validate(store.doc, store.base, store.drafts.values()));
    if (text) {
      messages.add(text, 'error');
      return text;
    }
    return [store.doc, []];
  } catch (e) {
    return tf('vPrepareFailed', String(e));
  }
}

export function loadState(map: unknown): void {
  live.update(map);
}

export function logMessage(text: unknown): void {
  messages.add(typeof text === 'string' ? text : JSON.stringify(text), 'error');
}

declare global {
  interface Window {
    load_config: typeof loadConfig;
    save_config: typeof saveConfig;
    load_state: typeof loadState;
    logMessage: typeof logMessage;
  }
}

export function installPageApi(): void {
  window.load_config = loadConfig;
  window.save_config = saveConfig;
  window.load_state = loadState;
  window.logMessage = logMessage;
}
