// What the chart draws: the values of every series in one table on one time axis, at most four rows a
// pixel column whatever the number of values. A pixel column shows a series' first, least, greatest
// and last value there: a line through them looks exactly like a line through all its values, and the
// drawing costs the same for an hour of polls as for a week. Where a window holds many values a column,
// their least and greatest come from the series' summary rather than from a walk over all of them.
import type { Samples } from './samples';
import { summaryOf, type Summary } from './summary';

export interface TableSeries {
  samples: Samples;
  /** Added to every value: truth values are drawn each in a lane of its own. */
  offset: number;
  /** A silence longer than this breaks the curve. */
  gapMs: number;
  /** Drawn as steps: the value holds until the next one (truth values). */
  step: boolean;
}

export interface ChartTable {
  /** Times of the rows: one before the window, four a column, one after it. */
  x: Float64Array;
  /** Per series, its value at each row; undefined where it has none. */
  ys: (number | undefined)[][];
  /** Per series, the silences that touch the window: pairs of times, the last value before and the first after. */
  gaps: number[][];
}

const SLOTS = 4;

function between(samples: Samples, a: number, b: number, at: number, step: boolean): number {
  const ta = samples.times[a];
  const tb = samples.times[b];
  if (step || tb === ta) return samples.values[a];
  const r = Math.min(1, Math.max(0, (at - ta) / (tb - ta)));
  return samples.values[a] + (samples.values[b] - samples.values[a]) * r;
}

/**
 * Each column's first, least, greatest and last value into its four rows (only the first when it has
 * one value). A function of its own with no closure: the loop runs over every value in the window, and
 * V8 keeps its variables in registers only when nothing else can reach them.
 */
function columnsOf(times: Float64Array, values: Float64Array, i0: number, i1: number, from: number, inv: number, cols: number,
  offset: number, y: (number | undefined)[]): void {
  let column = -1;
  let first = 0;
  let least = 0;
  let most = 0;
  let last = 0;
  for (let i = i0; i <= i1; i++) {
    let c = cols;
    let v = 0;
    if (i < i1) {
      c = ((times[i] - from) * inv) | 0;
      if (c >= cols) c = cols - 1;
      v = values[i];
      if (c === column) {
        if (v < least) least = v;
        else if (v > most) most = v;
        last = v;
        continue;
      }
    }
    if (column >= 0) {
      const at = 1 + column * SLOTS;
      y[at] = first + offset;
      if (least !== first || most !== first || last !== first) {
        y[at + 1] = least + offset;
        y[at + 2] = most + offset;
        y[at + 3] = last + offset;
      }
    }
    column = c;
    first = least = most = last = v;
  }
}

/** The first index in [lo, hi) whose time is at or after t (hi when there is none). */
function lowerBoundIn(times: Float64Array, t: number, lo: number, hi: number): number {
  while (lo < hi) {
    const mid = (lo + hi) >>> 1;
    if (times[mid] < t) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

/** The same rows as columnsOf, each column's bounds found by a search and its extremes by the summary. */
function columnsBySummary(summary: Summary, times: Float64Array, values: Float64Array, i0: number, i1: number, from: number, width: number,
  cols: number, offset: number, y: (number | undefined)[]): void {
  let a = i0;
  for (let c = 0; c < cols && a < i1; c++) {
    const b = c === cols - 1 ? i1 : lowerBoundIn(times, from + (c + 1) * width, a, i1);
    if (b === a) continue;
    const at = 1 + c * SLOTS;
    const first = values[a];
    const last = values[b - 1];
    y[at] = first + offset;
    if (b - a > 1) {
      const [least, most] = summary.minMax(a, b);
      if (least !== first || most !== first || last !== first) {
        y[at + 1] = least + offset;
        y[at + 2] = most + offset;
        y[at + 3] = last + offset;
      }
    }
    a = b;
  }
}

// Above this many values a column, the summary's searches cost less than a walk over every value.
const DENSE = 8;

/**
 * The table for the window [from, to] drawn `columns` pixels wide. The rows just outside the window
 * hold where each curve comes from and goes to, so that lines run on to the edges of the plot.
 */
export function chartTable(series: TableSeries[], from: number, to: number, columns: number): ChartTable {
  const cols = Math.max(1, Math.floor(columns));
  const width = Math.max(to - from, 1) / cols;
  const rows = cols * SLOTS + 2;
  const x = new Float64Array(rows);
  x[0] = from - width;
  for (let c = 0; c < cols; c++) for (let s = 0; s < SLOTS; s++) x[1 + c * SLOTS + s] = from + (c + s / SLOTS) * width;
  x[rows - 1] = to + width;
  const inv = 1 / width;
  const ys: (number | undefined)[][] = [];
  const gaps: number[][] = [];
  for (const { samples, offset, gapMs, step } of series) {
    const y: (number | undefined)[] = new Array(rows);
    const found: number[] = [];
    const { times, values } = samples;
    const n = samples.length;
    const i0 = samples.lowerBound(from);
    const i1 = samples.upperBound(to);
    if (i0 > 0 && i0 < n && times[i0] - times[i0 - 1] <= gapMs) y[0] = between(samples, i0 - 1, i0, x[0], step) + offset;
    if (i1 > 0 && i1 < n && times[i1] - times[i1 - 1] <= gapMs) y[rows - 1] = between(samples, i1 - 1, i1, x[rows - 1], step) + offset;
    // Silences reaching into the window from either side count too: the line across them is hidden.
    if (i1 - i0 > DENSE * cols) {
      const summary = summaryOf(samples);
      summary.gaps(i0, Math.min(i1 + 1, n), gapMs, found);
      columnsBySummary(summary, times, values, i0, i1, from, width, cols, offset, y);
    } else {
      for (let i = Math.max(i0, 1); i <= Math.min(i1, n - 1); i++) {
        if (times[i] - times[i - 1] > gapMs) found.push(times[i - 1], times[i]);
      }
      columnsOf(times, values, i0, i1, from, inv, cols, offset, y);
    }
    ys.push(y);
    gaps.push(found);
  }
  return { x, ys, gaps };
}
