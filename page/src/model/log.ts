// Messages for the page's log: failures the utility reports and what the page itself did.
/** What a journal line says: a text, or words made anew in the language the page speaks now, so that a
 * switch of language leaves no line in the other one. */
export type LogText = string | (() => string);

/** One line of the journal: what happened, and for a failure the technical text as it came. */
export interface LogEntry { time: Date; say: () => string; level: 'info' | 'error'; detail?: string }

export class MessageLog {
  entries: LogEntry[] = [];
  private listeners = new Set<() => void>();
  static readonly LIMIT = 2000;

  subscribe(fn: () => void): () => void {
    this.listeners.add(fn);
    return () => this.listeners.delete(fn);
  }

  add(text: LogText, level: LogEntry['level'] = 'info', detail?: string): void {
    const say = typeof text === 'string' ? () => text : text;
    const entry: LogEntry = detail === undefined ? { time: new Date(), say, level } : { time: new Date(), say, level, detail };
    const next = [...this.entries, entry];
    this.entries = next.length > MessageLog.LIMIT ? next.slice(next.length - MessageLog.LIMIT) : next;
    for (const fn of this.listeners) fn();
  }

  clear(): void {
    this.entries = [];
    for (const fn of this.listeners) fn();
  }

  text(): string {
    return this.entries.map((e) => `${timeOf(e.time)} ${e.say()}${e.detail !== undefined ? ` (${e.detail})` : ''}`).join('\n');
  }
}

export function timeOf(d: Date): string {
  const p = (n: number) => String(n).padStart(2, '0');
  return `${p(d.getHours())}:${p(d.getMinutes())}:${p(d.getSeconds())}`;
}
