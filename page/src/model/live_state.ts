// The latest state records the utility pushed, and how old they are.
import { isMap, type JsonMap } from './json';

export const STALE_AFTER_MS = 30_000;

export class LiveState {
  records = new Map<number, JsonMap>();
  updatedAt: number | null = null;
  version = 0;
  private listeners = new Set<() => void>();

  subscribe(fn: () => void): () => void {
    this.listeners.add(fn);
    return () => this.listeners.delete(fn);
  }

  /** The utility sends its whole map each time: one record per object id (decimal keys). */
  update(map: unknown, now = Date.now()): void {
    if (!isMap(map)) return;
    const next = new Map(this.records);
    for (const [key, record] of Object.entries(map)) {
      const id = Number(key);
      if (Number.isFinite(id) && isMap(record)) next.set(id, record);
    }
    this.records = next;
    this.updatedAt = now;
    this.version++;
    for (const fn of this.listeners) fn();
  }

  isStale(now = Date.now()): boolean {
    return this.updatedAt !== null && now - this.updatedAt > STALE_AFTER_MS;
  }
}
