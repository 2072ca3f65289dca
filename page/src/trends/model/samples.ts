// The recorded values of one series as the chart holds them: times (UTC ms) and values side by side in
// typed arrays, in time order. A week of polls every 2 s is 300,000 points a series: plain arrays of
// objects would cost ten times the memory, and every drawn frame walks them.

export class Samples {
  times: Float64Array;
  values: Float64Array;
  length: number;
  /** Raised by every change, so that what is worked out from the values knows when to work it out again. */
  version = 0;

  constructor(times: Float64Array = new Float64Array(0), values: Float64Array = new Float64Array(0), length = times.length) {
    this.times = times;
    this.values = values;
    this.length = length;
  }

  /** Pairs from the program's lists; what is no finite number is left out, and the rest put in time order. */
  static from(times: readonly unknown[], values: readonly unknown[]): Samples {
    const n = Math.min(times.length, values.length);
    const t = new Float64Array(n);
    const v = new Float64Array(n);
    let k = 0;
    let sorted = true;
    for (let i = 0; i < n; i++) {
      const time = times[i];
      const raw = values[i];
      const value = typeof raw === 'boolean' ? (raw ? 1 : 0) : raw;
      if (typeof time !== 'number' || typeof value !== 'number' || !Number.isFinite(time) || !Number.isFinite(value)) continue;
      if (k > 0 && time < t[k - 1]) sorted = false;
      t[k] = time;
      v[k] = value;
      k++;
    }
    if (sorted) return new Samples(t, v, k);
    const order = Array.from({ length: k }, (_, i) => i).sort((a, b) => t[a] - t[b] || a - b);
    return new Samples(Float64Array.from(order, (i) => t[i]), Float64Array.from(order, (i) => v[i]), k);
  }

  get first(): number | undefined { return this.length ? this.times[0] : undefined; }
  get last(): number | undefined { return this.length ? this.times[this.length - 1] : undefined; }

  /** The first index whose time is at or after t (the length when there is none). */
  lowerBound(t: number): number {
    let lo = 0;
    let hi = this.length;
    while (lo < hi) {
      const mid = (lo + hi) >>> 1;
      if (this.times[mid] < t) lo = mid + 1;
      else hi = mid;
    }
    return lo;
  }

  /** The first index whose time is after t. */
  upperBound(t: number): number {
    let lo = 0;
    let hi = this.length;
    while (lo < hi) {
      const mid = (lo + hi) >>> 1;
      if (this.times[mid] <= t) lo = mid + 1;
      else hi = mid;
    }
    return lo;
  }

  /**
   * Adds newer values at the end: those not after the last time held are ones already here (a fetch
   * overlaps the one before it). The arrays grow by half again, so that a follow of hours of polls
   * copies them a few times, not once per poll.
   */
  append(more: Samples): void {
    const last = this.last ?? -Infinity;
    const start = more.upperBound(last);
    const add = more.length - start;
    if (add <= 0) return;
    if (this.length + add > this.times.length) {
      const capacity = Math.max(this.length + add, Math.ceil(this.times.length * 1.5), 64);
      const t = new Float64Array(capacity);
      const v = new Float64Array(capacity);
      t.set(this.times.subarray(0, this.length));
      v.set(this.values.subarray(0, this.length));
      this.times = t;
      this.values = v;
    }
    this.times.set(more.times.subarray(start, more.length), this.length);
    this.values.set(more.values.subarray(start, more.length), this.length);
    this.length += add;
    this.version++;
  }

  /** Adds older values at the start: those not before the first time held are already here. */
  prepend(more: Samples): void {
    const keep = more.lowerBound(this.first ?? Infinity);
    if (keep === 0) return;
    const t = new Float64Array(keep + this.length);
    const v = new Float64Array(keep + this.length);
    t.set(more.times.subarray(0, keep));
    v.set(more.values.subarray(0, keep));
    t.set(this.times.subarray(0, this.length), keep);
    v.set(this.values.subarray(0, this.length), keep);
    this.times = t;
    this.values = v;
    this.length = keep + this.length;
    this.version++;
  }

  /** Forgets the values before t (a follow that has run for days keeps what it shows, not all it saw). */
  dropBefore(t: number): void {
    const cut = this.lowerBound(t);
    if (cut === 0) return;
    this.times = this.times.slice(cut, this.length);
    this.values = this.values.slice(cut, this.length);
    this.length -= cut;
    this.version++;
  }

  /**
   * The time between two polls as this series was recorded: the median of up to 512 steps spread
   * over it. The poll interval changes while the trends are watched, so no single step would do.
   */
  typicalStep(): number | undefined {
    if (this.length < 2) return undefined;
    const steps: number[] = [];
    const stride = Math.max(1, Math.floor((this.length - 1) / 512));
    for (let i = 1; i < this.length; i += stride) steps.push(this.times[i] - this.times[i - 1]);
    steps.sort((a, b) => a - b);
    return steps[steps.length >> 1];
  }
}

// The slowest poll is once a minute: a step longer than that is a poll missed, several are a pause.
const LEAST_GAP_MS = 65_000;

/** How long a silence breaks the curve: four typical steps, and never less than one slowest poll. */
export function gapAfter(samples: Samples): number {
  const step = samples.typicalStep();
  return Math.max(LEAST_GAP_MS, step === undefined ? 0 : 4 * step);
}

/**
 * The value shown for a moment: the last one recorded at or before it, as the controller said it and
 * as it stayed until the next poll. None before the first value or after a silence longer than gapMs.
 */
export function valueAt(samples: Samples, t: number, gapMs: number): { time: number; value: number } | null {
  const i = samples.upperBound(t) - 1;
  if (i < 0) return null;
  const time = samples.times[i];
  if (t - time > gapMs) return null;
  return { time, value: samples.values[i] };
}
