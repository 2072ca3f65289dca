// The utility's "handler" object, reached through the web channel. Outside the program (a plain
// browser) there is no channel: the page still shows and edits documents.
import type { Doc, Json, Obj } from './model/json';
import { messages, ui } from './app_state';
import { t } from './i18n';

export interface Handler {
  sendCommand(command: [number, string, Json]): void;
  changeObjects(changes: { type: string; value: Obj }[], counter: number): void;
  removeObjects(ids: number[]): void;
  applyObjects?(removedIds: number[], changes: { type: string; value: Obj }[], counter: number): void;
  setLanguage?(language: string): void;
  // The recorded history of the states. Reading a week of it takes longer than the program's window
  // may stand still, so it reads elsewhere and answers later through window.program_answer(request, value).
  requestTrendSeries?(request: number): void;
  requestTrendData?(request: number, keys: TrendKey[], fromMs: number, toMs: number): void;
  setPollInterval?(seconds: number): void;
  saveText?(suggestedFileName: string, text: string): void;
  // Copying objects between configurations is worked out by the program (one engine for the page and
  // velk); these answer through window.program_answer too.
  previewCopy?(request: number, job: CopyJob): void;
  saveTemplate?(request: number, name: string, chosen: { source: Doc; ids: number[] }): void;
  listTemplates?(request: number): void;
  renameTemplate?(request: number, oldName: string, newName: string): void;
  deleteTemplate?(request: number, name: string): void;
  // The program answers these by calling window.copy_source, or by opening the file itself.
  insertTemplate?(name: string): void;
  openTemplateFile?(name: string): void;
  // The controller's configuration history. The list answers through window.program_answer; the others
  // the program carries out and shows itself (a comparison through window.show_comparison, an opened
  // version through window.load_config, a restore with its own questions and report).
  listHistory?(request: number): void;
  compareVersions?(older: string, newer: string): void;
  compareVersionWithDocument?(version: string, pageDocument: Doc): void;
  openVersion?(version: string): void;
  restoreVersion?(version: string): void;
}

/** What to copy: the chosen objects (by id) of the source into the target, with or without what they refer to. */
export interface CopyJob { target: Doc; source: Doc; ids: number[]; with_references: boolean }

/** A series of the recorded history: a field (a dotted path for nested ones) of an object's state on a controller. */
export interface TrendKey { serial: string; id: number; field: string }

declare global {
  interface Window {
    qt?: { webChannelTransport?: unknown };
    QWebChannel?: new (transport: unknown, ready: (channel: { objects: Record<string, unknown> }) => void) => unknown;
    handler?: Handler;
  }
}

export function connectHandler(): void {
  const transport = window.qt?.webChannelTransport;
  if (!transport || !window.QWebChannel) {
    messages.add(() => t('jOutside'));
    return;
  }
  new window.QWebChannel(transport, (channel) => {
    window.handler = channel.objects.handler as Handler;
    // What the page offers depends on what the program can do: show it now that the handler is known.
    ui.set({});
    // The program's own texts (its questions, boxes and menus) follow the language the page speaks. The
    // program chooses the language at start (window.set_language); the page tells it of every switch.
    let told = ui.english;
    ui.subscribe(() => {
      if (told === ui.english) return;
      told = ui.english;
      window.handler?.setLanguage?.(ui.english ? 'en' : 'ru');
    });
  });
}

function handler(): Handler | null {
  if (window.handler) return window.handler;
  messages.add(() => t('noHandler'), 'error');
  return null;
}

export function sendCommand(id: number, name: string, args: Json): boolean {
  const h = handler();
  if (!h) return false;
  h.sendCommand([id, name, args]);
  return true;
}

export function changeObjects(changes: { type: string; value: Obj }[], counter: number): boolean {
  const h = handler();
  if (!h) return false;
  h.changeObjects(changes, counter);
  return true;
}

export function removeObjects(ids: number[]): boolean {
  const h = handler();
  if (!h) return false;
  if (ids.length) h.removeObjects(ids);
  return true;
}

/** Removals and changes as one Apply; the program answers with window.objects_applied. False when there
 * is no program to send them. A program without applyObjects gets the two calls, taken as sent. */
export function applyObjects(removedIds: number[], changes: { type: string; value: Obj }[], counter: number, answered: (sent: boolean) => void): boolean {
  const h = handler();
  if (!h) return false;
  if (h.applyObjects) {
    h.applyObjects(removedIds, changes, counter);
    return true;
  }
  if (removedIds.length) h.removeObjects(removedIds);
  h.changeObjects(changes, counter);
  answered(true);
  return true;
}

/** Whether the program keeps the history of the states (an older one, or a plain browser, does not). */
export function hasTrends(): boolean {
  return typeof window.handler?.requestTrendSeries === 'function' && typeof window.handler?.requestTrendData === 'function';
}

// Questions to the program that wait for their answer, by request number.
const waiting = new Map<number, (value: unknown) => void>();
let lastRequest = 0;

function ask(send: (request: number) => void, done: (value: unknown) => void): void {
  const request = ++lastRequest;
  waiting.set(request, done);
  send(request);
}

/** The program's answer to any question the page asked it; an answer nobody waits for is dropped. */
export function programAnswer(request: number, value: unknown): void {
  const done = waiting.get(request);
  if (!done) return;
  waiting.delete(request);
  done(value);
}

/** Every recorded series, handed to done; false when there is no program that records them. */
export function trendSeries(done: (series: unknown) => void): boolean {
  if (!hasTrends()) return false;
  ask((request) => window.handler!.requestTrendSeries!(request), done);
  return true;
}

/** The values of the series (in their order) and the events within [fromMs, toMs], handed to done. */
export function trendData(keys: TrendKey[], fromMs: number, toMs: number, done: (data: unknown) => void): boolean {
  if (!hasTrends()) return false;
  const plain = keys.map(({ serial, id, field }) => ({ serial, id, field }));
  ask((request) => window.handler!.requestTrendData!(request, plain, fromMs, toMs), done);
  return true;
}

/** How often the program asks the controller for its states. */
export function setPollInterval(seconds: number): void {
  window.handler?.setPollInterval?.(seconds);
}

/** A text file the program saves where the technician says; outside it, the browser's download. */
export function saveText(fileName: string, text: string): void {
  if (typeof window.handler?.saveText === 'function') {
    window.handler.saveText(fileName, text);
    return;
  }
  const url = URL.createObjectURL(new Blob([text], { type: 'text/csv;charset=utf-8' }));
  const a = document.createElement('a');
  a.href = url;
  a.download = fileName;
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10_000);
}

type HandlerMethod = { [K in keyof Handler]-?: NonNullable<Handler[K]> extends (...args: never[]) => void ? K : never }[keyof Handler];

/** Whether the program offers the operation (an older one, or a plain browser, may not). */
export function offers(method: HandlerMethod): boolean {
  return typeof window.handler?.[method] === 'function';
}

/** The program's preview of a copy: { document, report } or { error: [ru, en] }, handed to done. */
export function previewCopy(job: CopyJob, done: (value: unknown) => void): boolean {
  if (!offers('previewCopy')) return false;
  const plain: CopyJob = { target: job.target, source: job.source, ids: job.ids.slice(), with_references: job.with_references };
  ask((request) => window.handler!.previewCopy!(request, plain), done);
  return true;
}

/** Keeps the chosen objects of the source (and what they refer to) as a template file of the program. */
export function saveTemplate(name: string, source: Doc, ids: number[], done: (value: unknown) => void): boolean {
  if (!offers('saveTemplate')) return false;
  ask((request) => window.handler!.saveTemplate!(request, name, { source, ids: ids.slice() }), done);
  return true;
}

export function listTemplates(done: (value: unknown) => void): boolean {
  if (!offers('listTemplates')) return false;
  ask((request) => window.handler!.listTemplates!(request), done);
  return true;
}

export function renameTemplate(oldName: string, newName: string, done: (value: unknown) => void): boolean {
  if (!offers('renameTemplate')) return false;
  ask((request) => window.handler!.renameTemplate!(request, oldName, newName), done);
  return true;
}

export function deleteTemplate(name: string, done: (value: unknown) => void): boolean {
  if (!offers('deleteTemplate')) return false;
  ask((request) => window.handler!.deleteTemplate!(request, name), done);
  return true;
}

export function insertTemplate(name: string): void {
  window.handler?.insertTemplate?.(name);
}

export function openTemplateFile(name: string): void {
  window.handler?.openTemplateFile?.(name);
}

/** The versions of the controller's configurations: { serial, versions, remote } or { error: [ru, en] }, handed to done. */
export function listHistory(done: (value: unknown) => void): boolean {
  if (!offers('listHistory')) return false;
  ask((request) => window.handler!.listHistory!(request), done);
  return true;
}

export function compareVersions(older: string, newer: string): void {
  window.handler?.compareVersions?.(older, newer);
}

/** The version against the page's document as it is now, edits included, as the other comparisons send it. */
export function compareVersionWithDocument(version: string, doc: Doc): void {
  window.handler?.compareVersionWithDocument?.(version, doc);
}

export function openVersion(version: string): void {
  window.handler?.openVersion?.(version);
}

export function restoreVersion(version: string): void {
  window.handler?.restoreVersion?.(version);
}
