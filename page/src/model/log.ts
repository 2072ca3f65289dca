// Messages for the page's log: failures the utility reports and what the page itself did.
export interface LogEntry { time: Date; text: string; level: 'info' | 'error' }

export class MessageLog {
  entries: LogEntry[] = [];
  private listeners = new Set<() => void>();
  static readonly LIMIT = 2000;

  subscribe(fn: () => void): () => void {
    this.listeners.add(fn);
    return () => this.listeners.delete(fn);
  }

  add(text: string, level: LogEntry['level'] = 'info'): void {
    const next = [...this.entries, { time: new Date(), text, level }];
    this.entries = next.length > MessageLog.LIMIT ? next.slice(next.length - MessageLog.LIMIT) : next;
    for (const fn of this.listeners) fn();
  }

  clear(): void {
    this.entries = [];
    for (const fn of this.listeners) fn();
  }

  text(): string {
    return this.entries.map((e) => `${timeOf(e.time)} ${e.text}`).join('\n');
  }
}

export function timeOf(d: Date): string {
  const p = (n: number) => String(n).padStart(2, '0');
  return `${p(d.getHours())}:${p(d.getMinutes())}:${p(d.getSeconds())}`;
}
