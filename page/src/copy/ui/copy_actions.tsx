// Copying objects from another configuration and keeping them as templates. The program works the copy
// out (the one engine that knows which fields refer to which objects); the page lets the technician
// choose, shows what the copy would do before anything changes, and applies it as one edit.
import { messages, store, ui, type View } from '../../app_state';
import { t, tf, isEnglish } from '../../i18n';
import { isMap, type Doc } from '../../model/json';
import * as bridge from '../../bridge';
import { CopySession, readOutcome, readSource, readTemplates, type CopySource, type TemplateInfo } from '../model/copy_session';
import type { Bilingual } from '../model/copy_preview';

export const copying = new CopySession();

/** The program's templates as last listed, and what went wrong last with them (null inside: an answer of no known form). */
class TemplateShelf {
  list: TemplateInfo[] = [];
  failure: Bilingual | null | undefined = undefined;
  private listeners = new Set<() => void>();
  subscribe(fn: () => void): () => void {
    this.listeners.add(fn);
    return () => this.listeners.delete(fn);
  }
  set(patch: Partial<Pick<TemplateShelf, 'list' | 'failure'>>): void {
    Object.assign(this, patch);
    for (const fn of this.listeners) fn();
  }
}
export const shelf = new TemplateShelf();

/** A text of the program in the page's language; null stands for an answer the page could not read. */
export const bilingual = (text: Bilingual | null) => (text ? (isEnglish() ? text[1] : text[0]) : t('copyBadAnswer'));

/** The view under the copy and template views, where leaving them returns to. */
function editorView(): View {
  const v = ui.view;
  return v.kind === 'copy' || v.kind === 'templates' ? v.back : v;
}

export function sourceTitle(source: CopySource): string {
  if (source.kind === 'file') return tf('copySourceFile', source.name);
  if (source.kind === 'controller') return tf('copySourceController', source.name);
  return tf('copySourceTemplate', source.name);
}

/** The program opens a copy source: a file, a controller's configuration or a template. */
export function copySourceFromProgram(source: unknown, doc: unknown): void {
  const src = readSource(source);
  const value = typeof doc === 'string' ? JSON.parse(doc) : doc;
  if (!src || !isMap(value)) {
    messages.add(() => t('copyBadAnswer'), 'error');
    return;
  }
  copying.open(src, value as Doc);
  ui.set({ view: { kind: 'copy', back: editorView() }, query: '', modal: null });
}

export function leaveCopy(): void {
  const back = editorView();
  copying.close();
  ui.set({ view: back });
}

// Only the answer to the preview asked last counts: an earlier one may arrive after it.
let asking = 0;

export function askPreview(renewed = false): void {
  const target = store.doc;
  const mine = ++asking;
  copying.asked(target, renewed);
  const sent = bridge.previewCopy({ target, source: copying.doc, ids: copying.chosenIds(), with_references: copying.withReferences }, (value) => {
    if (mine === asking) copying.answered(value);
  });
  if (!sent) copying.back();
}

/** Applies the preview as one edit; a preview made for another state of the document is made again instead. */
export function confirmCopy(): void {
  const result = copying.resultFor(store.doc);
  if (!result) {
    if (copying.phase.kind === 'preview') askPreview(true);
    return;
  }
  const first = result.report.copied[0];
  const source = copying.source;
  const count = result.report.copied.length;
  store.commit(result.document, first ? { type: first.type, id: first.new_id } : store.selection);
  messages.add(() => tf('copyDone', count, source ? sourceTitle(source) : ''));
  copying.close();
  ui.set({ view: first ? { kind: 'type', type: first.type } : editorView() });
}

/** A failure the program reported, shown where it cannot be missed and kept in the journal. */
function showFailure(text: Bilingual | null): void {
  messages.add(() => bilingual(text), 'error');
  ui.set({ modal: { title: t('error'), children: <p class="failure" data-testid="program-failure">{bilingual(text)}</p> } });
}

/** Asks for a name (the dialog's field starts with `initial`) and hands a non-empty one to done. */
function askName(title: string, fieldLabel: string, initial: string, confirmLabel: string, done: (name: string) => void): void {
  let value = initial;
  ui.set({
    modal: {
      title,
      confirmLabel,
      children: (
        <label class="name-prompt">
          <span>{fieldLabel}</span>
          <input type="text" value={initial} data-testid="name-input" autoFocus
            onInput={(e) => { value = (e.target as HTMLInputElement).value; }} />
        </label>
      ),
      onConfirm: () => { const name = value.trim(); if (name) setTimeout(() => done(name), 0); },
    },
  });
}

function afterOutcome(value: unknown, success: () => void): void {
  const outcome = readOutcome(value);
  if (outcome === true) success();
  else showFailure(outcome);
}

/** Keeps the chosen objects of a document (the program follows their references) as a template. */
export function askSaveTemplate(source: Doc, ids: number[]): void {
  if (!bridge.offers('saveTemplate') || !ids.length) return;
  askName(t('saveAsTemplate'), t('templateName'), '', t('save'), (name) => {
    bridge.saveTemplate(name, source, ids, (value) => afterOutcome(value, () => {
      messages.add(() => tf('templateSaved', name));
      if (ui.view.kind === 'templates') refreshTemplates();
    }));
  });
}

export function refreshTemplates(): void {
  bridge.listTemplates((value) => {
    const list = readTemplates(value);
    shelf.set(list ? { list, failure: undefined } : { failure: null });
  });
}

/** The program shows its templates (or the page's button asks for them). */
export function showTemplates(list?: unknown): void {
  if (list !== undefined) {
    const read = readTemplates(typeof list === 'string' ? JSON.parse(list) : list);
    shelf.set(read ? { list: read, failure: undefined } : { failure: null });
  } else {
    refreshTemplates();
  }
  if (ui.view.kind !== 'templates') ui.set({ view: { kind: 'templates', back: editorView() }, query: '', modal: null });
}

export function leaveTemplates(): void {
  ui.set({ view: editorView() });
}

export function askRename(name: string): void {
  askName(t('rename'), t('newName'), name, t('rename'), (newName) => {
    if (newName === name) return;
    bridge.renameTemplate(name, newName, (value) => afterOutcome(value, () => {
      messages.add(() => tf('templateRenamed', name, newName));
      refreshTemplates();
    }));
  });
}

export function askDeleteTemplate(name: string): void {
  ui.set({
    modal: {
      title: tf('deleteTemplateQuestion', name),
      danger: true,
      confirmLabel: t('remove'),
      onConfirm: () => bridge.deleteTemplate(name, (value) => afterOutcome(value, () => {
        messages.add(() => tf('templateDeleted', name));
        refreshTemplates();
      })),
    },
  });
}

export const insertTemplate = (name: string) => bridge.insertTemplate(name);
export const openTemplateFile = (name: string) => bridge.openTemplateFile(name);

declare global {
  interface Window {
    copy_source: typeof copySourceFromProgram;
    show_templates: typeof showTemplates;
  }
}

export function installCopyApi(): void {
  window.copy_source = copySourceFromProgram;
  window.show_templates = (list: unknown) => showTemplates(list ?? []);
}
