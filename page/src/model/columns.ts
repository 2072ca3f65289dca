// How the columns of the object list share its width. Each column wants the width of its longest
// text; a name gets it first (a technician finds an object by its name), the other values after it in
// their order. A value column that cannot have at least its least width is left out rather than cut
// to a few letters: widening the list brings it back. Whatever is left over stays empty in the middle,
// so that the state keeps to the right edge.

export interface ColumnWish {
  key: string;
  /** The width of its longest text, header included up to a point. */
  want: number;
  /** The least width worth showing it at; a column whose `least` equals its `want` never shrinks. */
  least: number;
  /** Whether it may be left out when the width is short (value columns); the id, name and state stay. */
  optional?: boolean;
  /** Whether it gets spare width before the others (the name). */
  first?: boolean;
}

export interface ColumnFit { key: string; width: number }

/** Widths of the columns that are shown, in their order, within `avail` (gaps already taken off per column). */
export function fitColumns(wishes: ColumnWish[], avail: number, gap: number): ColumnFit[] {
  let shown = [...wishes];
  const leastSum = (cols: ColumnWish[]) => cols.reduce((s, c) => s + c.least, 0) + gap * Math.max(0, cols.length - 1);
  // Leave out value columns from the last one on until the least widths fit.
  while (leastSum(shown) > avail) {
    const last = shown.map((c) => c.optional).lastIndexOf(true);
    if (last < 0) break;
    shown = shown.filter((_, i) => i !== last);
  }
  const widths = new Map(shown.map((c) => [c.key, c.least]));
  let spare = avail - leastSum(shown);
  if (spare < 0) {
    // Even the columns that stay do not fit: the first (the name) gives way, down to nothing.
    const name = shown.find((c) => c.first);
    if (name) widths.set(name.key, Math.max(0, name.least + spare));
    spare = 0;
  }
  for (const c of [...shown.filter((x) => x.first), ...shown.filter((x) => !x.first)]) {
    const more = Math.min(spare, c.want - (widths.get(c.key) ?? 0));
    if (more <= 0) continue;
    widths.set(c.key, (widths.get(c.key) ?? 0) + more);
    spare -= more;
  }
  return shown.map((c) => ({ key: c.key, width: Math.floor(widths.get(c.key) ?? 0) }));
}
