// The utility's "handler" object, reached through the web channel. Outside the program (a plain
// browser) there is no channel: the page still shows and edits documents.
import type { Json, Obj } from './model/json';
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
}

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

/** The program's answer to a question the page asked; an answer nobody waits for is dropped. */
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
