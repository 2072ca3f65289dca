// The least and greatest value and the longest step between two times over any stretch of a series,
// in a number of steps that grows with the logarithm of its length: a tree over blocks of values. The
// chart asks it once a pixel column, so that a week of polls every 2 s draws as fast as an hour.
import type { Samples } from './samples';

/** Values a leaf of the tree stands for: scanning that many is cheaper than climbing the tree. */
const LEAF = 16;

export class Summary {
  private readonly samples: Samples;
  private readonly size: number;
  private readonly least: Float64Array;
  private readonly most: Float64Array;
  /** The longest step t[i] - t[i - 1] for i within a node's values. */
  private readonly step: Float64Array;
  /** What minMax found: the least and the greatest value. */
  readonly found = new Float64Array(2);

  constructor(samples: Samples) {
    this.samples = samples;
    const blocks = Math.max(1, Math.ceil(samples.length / LEAF));
    let size = 1;
    while (size < blocks) size *= 2;
    this.size = size;
    this.least = new Float64Array(2 * size).fill(Infinity);
    this.most = new Float64Array(2 * size).fill(-Infinity);
    this.step = new Float64Array(2 * size).fill(-Infinity);
    const { times, values, length } = samples;
    for (let b = 0; b < blocks; b++) {
      let lo = Infinity;
      let hi = -Infinity;
      let st = -Infinity;
      const end = Math.min(length, (b + 1) * LEAF);
      for (let i = b * LEAF; i < end; i++) {
        const v = values[i];
        if (v < lo) lo = v;
        if (v > hi) hi = v;
        if (i > 0 && times[i] - times[i - 1] > st) st = times[i] - times[i - 1];
      }
      this.least[size + b] = lo;
      this.most[size + b] = hi;
      this.step[size + b] = st;
    }
    for (let n = size - 1; n >= 1; n--) {
      this.least[n] = Math.min(this.least[2 * n], this.least[2 * n + 1]);
      this.most[n] = Math.max(this.most[2 * n], this.most[2 * n + 1]);
      this.step[n] = Math.max(this.step[2 * n], this.step[2 * n + 1]);
    }
  }

  /** The least and greatest value of the indices [a, b), into `found`. */
  minMax(a: number, b: number): Float64Array {
    const values = this.samples.values;
    let lo = Infinity;
    let hi = -Infinity;
    const firstBlock = Math.ceil(a / LEAF);
    const endBlock = Math.floor(b / LEAF);
    if (endBlock - firstBlock < 1) {
      for (let i = a; i < b; i++) {
        const v = values[i];
        if (v < lo) lo = v;
        if (v > hi) hi = v;
      }
    } else {
      for (let i = a; i < firstBlock * LEAF; i++) {
        const v = values[i];
        if (v < lo) lo = v;
        if (v > hi) hi = v;
      }
      for (let i = endBlock * LEAF; i < b; i++) {
        const v = values[i];
        if (v < lo) lo = v;
        if (v > hi) hi = v;
      }
      for (let l = firstBlock + this.size, r = endBlock + this.size; l < r; l >>= 1, r >>= 1) {
        if (l & 1) {
          if (this.least[l] < lo) lo = this.least[l];
          if (this.most[l] > hi) hi = this.most[l];
          l++;
        }
        if (r & 1) {
          r--;
          if (this.least[r] < lo) lo = this.least[r];
          if (this.most[r] > hi) hi = this.most[r];
        }
      }
    }
    this.found[0] = lo;
    this.found[1] = hi;
    return this.found;
  }

  /**
   * The steps longer than `longer` that end within the indices [a, b) (a step ends at its later value),
   * as pairs of times into `out`: only the branches of the tree that hold such a step are walked.
   */
  gaps(a: number, b: number, longer: number, out: number[]): void {
    const { times } = this.samples;
    const scan = (from: number, to: number) => {
      for (let i = Math.max(from, 1); i < to; i++) if (times[i] - times[i - 1] > longer) out.push(times[i - 1], times[i]);
    };
    const walk = (node: number, lo: number, hi: number) => {
      // The node stands for the blocks [lo, hi); only those within the indices count.
      if (this.step[node] <= longer || hi * LEAF <= a || lo * LEAF >= b) return;
      if (node >= this.size) {
        scan(Math.max(a, lo * LEAF), Math.min(b, hi * LEAF));
        return;
      }
      const mid = (lo + hi) >> 1;
      walk(2 * node, lo, mid);
      walk(2 * node + 1, mid, hi);
    };
    walk(1, 0, this.size);
  }
}

const summaries = new WeakMap<Samples, { version: number; summary: Summary }>();

/** The summary of the values as they are now, worked out again only after they changed. */
export function summaryOf(samples: Samples): Summary {
  const known = summaries.get(samples);
  if (known && known.version === samples.version) return known.summary;
  const summary = new Summary(samples);
  summaries.set(samples, { version: samples.version, summary });
  return summary;
}
