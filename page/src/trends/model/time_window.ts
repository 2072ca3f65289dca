// The stretch of time the chart shows, and how the mouse and the keys move it.

export interface TimeWindow { from: number; to: number }

const HOUR = 3_600_000;
export const RANGES = [
  { id: 'hour', ms: HOUR },
  { id: 'shift', ms: 8 * HOUR },
  { id: 'day', ms: 24 * HOUR },
  { id: 'week', ms: 7 * 24 * HOUR },
] as const;
export type RangeId = (typeof RANGES)[number]['id'];

/** Closer than a few polls shows nothing; further than a year nothing the program keeps. */
export const LEAST_SPAN = 10_000;
export const LONGEST_SPAN = 366 * 24 * HOUR;

const clampSpan = (span: number) => Math.min(LONGEST_SPAN, Math.max(LEAST_SPAN, span));

/** The last `span` up to now. */
export function followWindow(span: number, now: number): TimeWindow {
  return { from: now - span, to: now };
}

/** Zoomed by the factor (below 1 closer, above 1 further) about a moment, which stays where it is on the chart. */
export function zoomWindow(w: TimeWindow, factor: number, anchor = (w.from + w.to) / 2): TimeWindow {
  const span = w.to - w.from;
  const next = clampSpan(span * factor);
  const at = Math.min(w.to, Math.max(w.from, anchor));
  const from = at - ((at - w.from) / span) * next;
  return { from, to: from + next };
}

/**
 * Moved by a share of its span (negative: into the past). Nothing is recorded after now, so the window
 * stops there; moving back from it keeps its span.
 */
export function panWindow(w: TimeWindow, share: number, now: number): TimeWindow {
  const span = w.to - w.from;
  const to = Math.min(Math.max(now, w.to), w.to + span * share);
  return { from: to - span, to };
}

/** A stretch the technician typed: in order, and at least the least span. */
export function chosenWindow(a: number, b: number): TimeWindow | null {
  if (!Number.isFinite(a) || !Number.isFinite(b)) return null;
  const from = Math.min(a, b);
  const to = Math.max(a, b);
  if (to - from < LEAST_SPAN) return null;
  return { from, to: Math.min(to, from + LONGEST_SPAN) };
}
