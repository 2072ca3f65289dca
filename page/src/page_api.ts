// The four functions the utility calls on the page.
import { isMap, type Doc } from './model/json';
import { validate, saveErrorText } from './model/validation';
import { TYPES } from './schema';
import { objectsOf } from './model/document';
import { link, live, messages, saved, store, ui, type View } from './app_state';
import type { Connection, Source } from './model/link';
import { t, tf } from './i18n';
import { objectsApplied } from './ui/apply';
import { showHelp } from './ui/help_actions';
import { programAnswer } from './bridge';
import { setHistorySync } from './history/actions';

export function loadConfig(doc: unknown): void {
  const value = typeof doc === 'string' ? JSON.parse(doc) : doc;
  if (!isMap(value)) {
    messages.add(() => t('jBadConfig'), 'error');
    return;
  }
  store.load(value as Doc);
  const count = TYPES.reduce((n, ty) => n + objectsOf(store.doc, ty.type).length, 0);
  const device = isMap(store.doc.device) ? [store.doc.device.name, store.doc.device.firmware].filter((x) => typeof x === 'string' && x).join(' ') : '';
  messages.add(() => tf('jLoaded', count, device ? ` (${device})` : ''));
  saved.loaded(store.doc);
  const first = TYPES.find((t) => objectsOf(store.doc, t.type).length > 0);
  // A configuration read while the trends are shown leaves them shown: the editor waits behind them.
  const trends = ui.view.kind === 'trends';
  const editor = ui.view.kind === 'trends' ? ui.view.back : ui.view;
  const show = (view: View) => ui.set({ view: trends ? { kind: 'trends', back: view } : view });
  if (editor.kind === 'type' && objectsOf(store.doc, editor.type).length > 0) {
    store.selectAt(editor.type, 0);
  } else if (first) {
    show({ kind: 'type', type: first.type });
    store.selectAt(first.type, 0);
  } else {
    show({ kind: 'settings' });
  }
}

/** [document, commands to follow the save], or the Russian text of what stops the save. */
export function saveConfig(): [Doc, unknown[]] | string {
  try {
    const issues = validate(store.doc, store.base, store.drafts.values());
    const text = saveErrorText(issues);
    if (text) {
      const errors = issues.filter((i) => i.severity === 'error').length;
      messages.add(() => tf('jSaveStopped', errors), 'error', text);
      return text;
    }
    messages.add(() => t('jSaveGiven'));
    saved.offer(store.doc);
    return [store.doc, []];
  } catch (e) {
    return tf('vPrepareFailed', String(e));
  }
}

export function loadState(map: unknown): void {
  live.update(map);
}

/** Something the program did (a file opened or saved, a controller read or written): ["Russian", "English"]. */
export function logEvent(text: unknown): void {
  if (Array.isArray(text) && text.length === 2 && text.every((x) => typeof x === 'string')) {
    const [russian, english] = text as [string, string];
    messages.add(() => (ui.english ? english : russian));
  } else {
    messages.add(typeof text === 'string' ? text : JSON.stringify(text));
  }
}

/** A failure text from the program, as it came. */
export function logMessage(text: unknown): void {
  messages.add(typeof text === 'string' ? text : JSON.stringify(text), 'error');
}

/** A failure from the program in both languages, ["Russian", "English"]: the page shows the one it speaks. */
export function logFailure(text: unknown): void {
  if (Array.isArray(text) && text.length === 2 && text.every((x) => typeof x === 'string')) {
    const [russian, english] = text as [string, string];
    messages.add(() => (ui.english ? english : russian), 'error');
  } else {
    logMessage(text);
  }
}

/** The journal as it reads now, one line an entry, for the support bundle. */
export function journalText(): string {
  return messages.text();
}

/** The controller link as the header shows it: { entry, state }. */
export function setConnection(connection: unknown): void {
  if (isMap(connection)) link.set({ connection: connection as unknown as Connection });
}

/** Where the shown document came from: { kind: 'file', path } or { kind: 'controller', serial, time }. */
export function setSource(source: unknown): void {
  if (isMap(source)) link.set({ source: source as unknown as Source });
}

/** The language the page speaks, "ru" or "en", as the program remembers it from the last run. */
export function setLanguage(language: unknown): void {
  if (language === 'en' || language === 'ru') ui.set({ english: language === 'en' });
}

/** Whether the document has edits that were neither saved nor written since it was loaded. */
export function hasUnsavedChanges(): boolean {
  return saved.unsaved(store.doc, store.loaded);
}

/** The document last handed out by save_config has been saved. */
export function markSaved(): void {
  saved.confirm();
}

/** The document last handed out by save_config was written to the controller and read back: it is saved,
 * and the changes are counted from it on ("Изменено" and Apply start afresh). */
export function documentWritten(): void {
  const written = saved.confirm();
  if (written) store.rebase(written);
}

declare global {
  interface Window {
    load_config: typeof loadConfig;
    save_config: typeof saveConfig;
    load_state: typeof loadState;
    logMessage: typeof logMessage;
    log_failure: typeof logFailure;
    set_language: typeof setLanguage;
    show_help: typeof showHelp;
    program_answer: typeof programAnswer;
    document_written: typeof documentWritten;
    log_event: typeof logEvent;
    journal_text: typeof journalText;
    set_connection: typeof setConnection;
    set_source: typeof setSource;
    has_unsaved_changes: typeof hasUnsavedChanges;
    mark_saved: typeof markSaved;
    objects_applied: typeof objectsApplied;
    set_history_sync: typeof setHistorySync;
  }
}

export function installPageApi(): void {
  window.load_config = loadConfig;
  window.save_config = saveConfig;
  window.load_state = loadState;
  window.logMessage = logMessage;
  window.log_failure = logFailure;
  window.set_language = setLanguage;
  window.show_help = showHelp;
  window.program_answer = programAnswer;
  window.document_written = documentWritten;
  window.log_event = logEvent;
  window.journal_text = journalText;
  window.set_connection = setConnection;
  window.set_source = setSource;
  window.has_unsaved_changes = hasUnsavedChanges;
  window.mark_saved = markSaved;
  window.objects_applied = objectsApplied;
  window.set_history_sync = setHistorySync;
}
