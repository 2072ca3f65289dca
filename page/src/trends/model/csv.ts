// The shown series as a table a spreadsheet opens as it is, in the page's language: a Russian one wants
// ";" between cells and the decimal comma, an English one "," and the point. Both get UTF-8 with a byte
// order mark, without which a spreadsheet reads the object names (Cyrillic) and "°C" in a local code page.
// Cells are quoted as RFC 4180 has it; lines end in CR LF.
import { num } from '../../i18n';
import type { Samples } from './samples';
import { isoLocal, localOffset, type ZoneOffset } from './time_text';

export interface CsvColumn { title: string; samples: Samples }

export interface CsvOptions {
  english: boolean;
  from: number;
  to: number;
  /** The first column's heading. */
  timeTitle: string;
  zone?: ZoneOffset;
}

/** A cell as it goes into the file: quoted when it holds the separator, a quote or a line break. */
export function csvCell(text: string, separator: string): string {
  return text.includes(separator) || /["\r\n]/.test(text) ? `"${text.replace(/"/g, '""')}"` : text;
}

/** A value with the decimal separator of the language; reals lose their binary noise as on screen. */
export function csvNumber(value: number, english: boolean): string {
  const text = num(value);
  return english ? text : text.replace('.', ',');
}

/**
 * The table: the time, then one column per series; a row at every time any series has a value within
 * [from, to], with empty cells for the series that have none then. The time is local with its offset,
 * to the millisecond when some value was recorded off the whole second.
 */
export function trendsCsv(columns: CsvColumn[], options: CsvOptions): string {
  const { english, from, to } = options;
  const zone = options.zone ?? localOffset;
  const sep = english ? ',' : ';';
  const starts = columns.map((c) => c.samples.lowerBound(from));
  const ends = columns.map((c) => c.samples.upperBound(to));
  let wholeSeconds = true;
  columns.forEach((c, k) => {
    for (let i = starts[k]; i < ends[k] && wholeSeconds; i++) if (c.samples.times[i] % 1000 !== 0) wholeSeconds = false;
  });
  const lines: string[] = [[options.timeTitle, ...columns.map((c) => c.title)].map((t) => csvCell(t, sep)).join(sep)];
  const at = starts.slice();
  const cells: string[] = new Array(columns.length);
  for (;;) {
    // The next time of any column; each column's values at it (the last, should one repeat its time).
    let next = Infinity;
    for (let k = 0; k < columns.length; k++) if (at[k] < ends[k] && columns[k].samples.times[at[k]] < next) next = columns[k].samples.times[at[k]];
    if (next === Infinity) break;
    for (let k = 0; k < columns.length; k++) {
      const { times, values } = columns[k].samples;
      let cell = '';
      while (at[k] < ends[k] && times[at[k]] === next) cell = csvNumber(values[at[k]++], english);
      cells[k] = cell;
    }
    lines.push(`${isoLocal(next, !wholeSeconds, zone)}${sep}${cells.join(sep)}`);
  }
  return `\uFEFF${lines.join('\r\n')}\r\n`;
}
