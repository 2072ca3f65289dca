import { useEffect, useLayoutEffect, useReducer } from 'preact/hooks';

interface Subscribable { subscribe(fn: () => void): () => void }

/**
 * Re-renders the component whenever one of the sources changes. It subscribes in the same task as
 * the render: plain effects wait for a frame, and a web view that is not shown may not draw one for
 * a long time, so a change in between would be missed.
 */
export function useSubscribe(...sources: Subscribable[]): void {
  const [, bump] = useReducer((n: number) => n + 1, 0);
  useLayoutEffect(() => {
    const offs = sources.map((s) => s.subscribe(() => bump(undefined)));
    return () => offs.forEach((off) => off());
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, sources);
}

/** The current time, renewed at the interval. */
export function useNow(intervalMs: number): number {
  const [now, set] = useReducer((_: number, v: number) => v, Date.now());
  useEffect(() => {
    const h = setInterval(() => set(Date.now()), intervalMs);
    return () => clearInterval(h);
  }, [intervalMs]);
  return now;
}
