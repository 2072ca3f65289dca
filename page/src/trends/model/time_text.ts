// Times as the technician reads them: in the computer's local time, which is where the installation is.
// Russian and English differ only in month names and the order of a full date.

/** Minutes east of UTC at a moment, in the computer's time zone. */
export type ZoneOffset = (ms: number) => number;
export const localOffset: ZoneOffset = (ms) => -new Date(ms).getTimezoneOffset();

const MONTHS_RU = ['янв', 'фев', 'мар', 'апр', 'мая', 'июн', 'июл', 'авг', 'сен', 'окт', 'ноя', 'дек'];
const MONTHS_EN = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];

const p2 = (n: number) => String(n).padStart(2, '0');

interface Parts { year: number; month: number; day: number; hours: number; minutes: number; seconds: number; ms: number }

/** The wall-clock parts of a moment at a zone: the moment moved by the offset, read as UTC. */
function parts(ms: number, zone: ZoneOffset): Parts {
  const d = new Date(ms + zone(ms) * 60_000);
  return {
    year: d.getUTCFullYear(), month: d.getUTCMonth(), day: d.getUTCDate(),
    hours: d.getUTCHours(), minutes: d.getUTCMinutes(), seconds: d.getUTCSeconds(), ms: d.getUTCMilliseconds(),
  };
}

/** "+03:00", "-05:30", "+00:00". */
export function offsetText(minutes: number): string {
  const sign = minutes < 0 ? '-' : '+';
  const m = Math.abs(Math.round(minutes));
  return `${sign}${p2(Math.floor(m / 60))}:${p2(m % 60)}`;
}

/** "2026-12-16 10:00:00+03:00", with ".250" before the offset when asked for milliseconds. */
export function isoLocal(ms: number, withMs = false, zone: ZoneOffset = localOffset): string {
  const p = parts(ms, zone);
  const frac = withMs ? `.${String(p.ms).padStart(3, '0')}` : '';
  return `${p.year}-${p2(p.month + 1)}-${p2(p.day)} ${p2(p.hours)}:${p2(p.minutes)}:${p2(p.seconds)}${frac}${offsetText(zone(ms))}`;
}

/** A moment in full for the readout: "16.12.2026 10:00:05" in Russian, "2026-12-16 10:00:05" in English. */
export function fullTime(ms: number, english: boolean, zone: ZoneOffset = localOffset): string {
  const p = parts(ms, zone);
  const clock = `${p2(p.hours)}:${p2(p.minutes)}:${p2(p.seconds)}`;
  return english ? `${p.year}-${p2(p.month + 1)}-${p2(p.day)} ${clock}` : `${p2(p.day)}.${p2(p.month + 1)}.${p.year} ${clock}`;
}

/** "16 дек", "16 Dec". */
export function dayText(ms: number, english: boolean, zone: ZoneOffset = localOffset): string {
  const p = parts(ms, zone);
  return `${p.day} ${(english ? MONTHS_EN : MONTHS_RU)[p.month]}`;
}

/**
 * A moment as the span's fields show it and take it: "16.12.2026 10:00" in Russian, "2026-12-16 10:00"
 * in English. The page's own text, not the browser's date field, which speaks the system's language.
 */
export function typedTime(ms: number, english: boolean, zone: ZoneOffset = localOffset): string {
  const p = parts(ms, zone);
  const clock = `${p2(p.hours)}:${p2(p.minutes)}`;
  return english ? `${p.year}-${p2(p.month + 1)}-${p2(p.day)} ${clock}` : `${p2(p.day)}.${p2(p.month + 1)}.${p.year} ${clock}`;
}

/** The moment a typed time names, in either language's form (seconds allowed); NaN for a text that names none. */
export function parseTypedTime(text: string, zone: ZoneOffset = localOffset): number {
  const t = text.trim();
  const ru = /^(\d{1,2})\.(\d{1,2})\.(\d{4})\s+(\d{1,2}):(\d{2})(?::(\d{2}))?$/.exec(t);
  const en = /^(\d{4})-(\d{1,2})-(\d{1,2})[\sT]+(\d{1,2}):(\d{2})(?::(\d{2}))?$/.exec(t);
  const f = ru ? [ru[3], ru[2], ru[1], ru[4], ru[5], ru[6]] : en ? en.slice(1, 7) : null;
  if (!f) return NaN;
  const [year, month, day, hours, minutes, seconds] = f.map((x) => Number(x ?? 0));
  const wall = Date.UTC(year, month - 1, day, hours, minutes, seconds);
  const check = new Date(wall);
  // 31.02 or 25:00 would roll over into another day: no such moment was typed.
  if (check.getUTCMonth() !== month - 1 || check.getUTCDate() !== day || hours > 23 || minutes > 59 || seconds > 59) return NaN;
  // The offset of the moment itself, found from the offset at the wall-clock time taken as UTC: they
  // differ only about a clock change.
  const guess = wall - zone(wall) * 60_000;
  return wall - zone(guess) * 60_000;
}

const DAY = 86_400_000;

/**
 * The labels of the time axis at its ticks, `step` ms apart: the clock to the second, the minute or
 * the day as the step needs, and the day under the clock where a day begins (and at the first tick).
 */
export function tickLabels(ticks: number[], step: number, english: boolean, zone: ZoneOffset = localOffset): string[] {
  let day = '';
  return ticks.map((t) => {
    const p = parts(t, zone);
    const date = dayText(t, english, zone);
    if (step >= DAY) return p.month === 0 && p.day === 1 ? `${date}\n${p.year}` : date;
    const clock = step < 60_000 ? `${p2(p.hours)}:${p2(p.minutes)}:${p2(p.seconds)}` : `${p2(p.hours)}:${p2(p.minutes)}`;
    const newDay = date !== day;
    day = date;
    return newDay ? `${clock}\n${date}` : clock;
  });
}

/** A moment in a file name: "2026-12-16_1000". */
export function fileStamp(ms: number, zone: ZoneOffset = localOffset): string {
  const p = parts(ms, zone);
  return `${p.year}-${p2(p.month + 1)}-${p2(p.day)}_${p2(p.hours)}${p2(p.minutes)}`;
}
