// The latest state records the utility pushed, how old they are, and since when each value has
// been what it is.
import { deepEqual, isMap, type JsonMap } from './json';

export const STALE_AFTER_MS = 30_000;

export class LiveState {
  records = new Map<number, JsonMap>();
  updatedAt: number | null = null;
  version = 0;
  // The utility sends every record each time, changed or not: when a value last changed is known only
  // here, by comparing. Object id -> record key -> the time its value became what it is.
  private changedAt = new Map<number, Map<string, number>>();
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
      if (!Number.isFinite(id) || !isMap(record)) continue;
      const before = this.records.get(id);
      const times = new Map(this.changedAt.get(id));
      for (const k of Object.keys(record)) {
        if (!before || !(k in before) || !deepEqual(before[k], record[k])) times.set(k, now);
      }
      this.changedAt.set(id, times);
      next.set(id, record);
    }
    this.records = next;
    this.updatedAt = now;
    this.version++;
    for (const fn of this.listeners) fn();
  }

  /**
   * Since when a value of the object's record (or, without a key, the record as a whole) has been
   * what it is now, as far as this page has seen: the time it was first received or last changed.
   */
  since(id: number, key?: string): number | undefined {
    const times = this.changedAt.get(id);
    if (!times || !this.records.has(id)) return undefined;
    if (key !== undefined) return times.get(key);
    const record = this.records.get(id)!;
    const all = Object.keys(record).map((k) => times.get(k) ?? 0);
    return all.length ? Math.max(...all) : undefined;
  }

  isStale(now = Date.now()): boolean {
    return this.updatedAt !== null && now - this.updatedAt > STALE_AFTER_MS;
  }
}
