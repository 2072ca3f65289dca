// What happened to the controllers on the chart's time axis: a curve that jumps at a configuration
// written or a restart explains itself.
import { isMap } from '../../model/json';
import { isEnglish } from '../../i18n';

export interface TrendEvent { time: number; serial: string; kind: string; detail: string }

type Words = [string, string];
interface Kind { short: Words; long: Words; tone: 'config' | 'device' | 'link' | 'lost' | 'command' }

// The program keeps kinds as words, so that an older page still shows a newer program's events (by the word).
const KINDS: Record<string, Kind> = {
  'configuration-read': { short: ['Чтение', 'Read'], long: ['Конфигурация прочитана', 'Configuration read'], tone: 'config' },
  'configuration-written': { short: ['Запись', 'Write'], long: ['Конфигурация записана', 'Configuration written'], tone: 'config' },
  'configuration-restored': { short: ['Восстановление', 'Restore'], long: ['Конфигурация восстановлена из копии', 'Configuration restored from a backup'], tone: 'config' },
  'firmware-installed': { short: ['Прошивка', 'Firmware'], long: ['Установлена прошивка', 'Firmware installed'], tone: 'device' },
  restart: { short: ['Перезапуск', 'Restart'], long: ['Контроллер перезапущен', 'Controller restarted'], tone: 'device' },
  'command-sent': { short: ['Команда', 'Command'], long: ['Отправлена команда', 'Command sent'], tone: 'command' },
  login: { short: ['Вход', 'Login'], long: ['Вход по сервисному паролю', 'Service password login'], tone: 'link' },
  connected: { short: ['Связь', 'Connected'], long: ['Контроллер подключён', 'Controller connected'], tone: 'link' },
  gone: { short: ['Нет связи', 'Gone'], long: ['Контроллер отключён', 'Controller gone'], tone: 'lost' },
};

const say = (w: Words) => w[isEnglish() ? 1 : 0];
export const eventShort = (kind: string): string => (KINDS[kind] ? say(KINDS[kind].short) : kind);
export const eventLong = (kind: string): string => (KINDS[kind] ? say(KINDS[kind].long) : kind);
export const eventTone = (kind: string): string => KINDS[kind]?.tone ?? 'other';

export const eventId = (e: TrendEvent): string => `${e.time}|${e.serial}|${e.kind}|${e.detail}`;

/** The events of the program's answer, in time order; entries of another shape are left out. */
export function parseEvents(value: unknown): TrendEvent[] {
  if (!Array.isArray(value)) return [];
  const out: TrendEvent[] = [];
  for (const e of value) {
    if (!isMap(e) || typeof e.time !== 'number' || !Number.isFinite(e.time) || typeof e.kind !== 'string') continue;
    out.push({ time: e.time, serial: typeof e.serial === 'string' ? e.serial : '', kind: e.kind, detail: typeof e.detail === 'string' ? e.detail : '' });
  }
  return out.sort((a, b) => a.time - b.time);
}

/** Two lists of events as one, each event once, in time order. */
export function mergeEvents(a: TrendEvent[], b: TrendEvent[]): TrendEvent[] {
  const seen = new Set(a.map(eventId));
  const added = b.filter((e) => !seen.has(eventId(e)) && (seen.add(eventId(e)), true));
  return added.length ? [...a, ...added].sort((x, y) => x.time - y.time) : a;
}

export interface EventMark {
  x: number;
  events: TrendEvent[];
  /** The row of its label, from the top. */
  row: number;
  /** Its label stands left of it: to the right it would leave the chart. */
  flip: boolean;
}

/**
 * Events as marks on the chart at x = position(time). Events closer than `apart` pixels share a mark.
 * A mark's label stands right of it, or left where it would leave the chart, on the first of `rows`
 * rows where it covers no label before it (or, when every row is taken, where it covers least);
 * labelWidth says how wide a mark's label is. Events outside [0, width] have no mark.
 */
export function eventMarks(events: TrendEvent[], position: (t: number) => number, width: number, apart: number,
  labelWidth: (m: EventMark) => number, rows: number): EventMark[] {
  const marks: EventMark[] = [];
  for (const e of events) {
    const x = position(e.time);
    if (!(x >= 0 && x <= width)) continue;
    const last = marks[marks.length - 1];
    if (last && x - last.x < apart) last.events.push(e);
    else marks.push({ x, events: [e], row: 0, flip: false });
  }
  const ends = new Array<number>(Math.max(1, rows)).fill(-Infinity);
  for (const m of marks) {
    const w = labelWidth(m);
    m.flip = m.x + w > width;
    const start = m.flip ? m.x - w : m.x;
    let row = ends.findIndex((end) => end <= start);
    if (row < 0) row = ends.indexOf(Math.min(...ends));
    m.row = row;
    ends[row] = start + w;
  }
  return marks;
}
