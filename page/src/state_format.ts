// Live state in words: each value of a state record as a line with its meaning, the flags that are
// set by name, references by the names of their objects, and readings in the scale of the values they
// are compared with. What the controller's formats do not explain stays the number it is.
import { STATE_FIELDS, type StateField, type TypeSchema } from './schema';
import { isMap, type Doc, type Json, type JsonMap, type Obj } from './model/json';
import { timeOf } from './model/log';
import { label, num, t, tf, unitLabel, isEnglish } from './i18n';
import { refText } from './format';
import { analogScale } from './model/analog';

export { analogScale };

export type Tone = 'ok' | 'alarm' | 'warn' | 'plain';

export interface StateChip { text: string; tone: Tone }

export interface StateLine {
  key: string;
  label: string;
  /** The value in words. */
  text: string;
  tone: Tone;
  /** The value as it came, where the words do not show it. */
  title?: string;
  /** Named flags that are set, each on its own. */
  chips?: StateChip[];
  /** The values of a map, a line each. */
  lines?: StateLine[];
}

export interface StateContext {
  doc: Doc;
  /** The object the record belongs to, for values read in the scale of its settings. */
  obj?: Obj;
}

// A 16-bit reading of 65535 is the sensor's "no value"; through the temperature rule it reads 6280.5,
// and a field missing from a short line is filled with 0, which reads -273.
const NO_TEMPERATURE = [6280.5, -273];

/** A state number: readings carry at most two decimals (OpenTherm's are 1/256 steps). */
export function stateNumber(n: number): string {
  return num(Math.round(n * 100) / 100);
}

// A number keeps its unit on its line (a no-break space).
const withUnit = (text: string, unit: string | undefined) => (unit ? `${text}\u00a0${unitLabel(unit)}` : text);
const emptyText = (f: StateField | undefined) => (f?.empty ? (isEnglish() ? f.emptyEn ?? f.empty : f.empty) : t('noData'));

/** The numbers of the set bits of a register. */
export function setBits(n: number): number[] {
  const bits: number[] = [];
  for (let bit = 0, v = Math.trunc(n); v > 0 && bit < 53; bit++, v = Math.floor(v / 2)) if (v % 2 === 1) bits.push(bit);
  return bits;
}

function analogLines(f: StateField, record: JsonMap, obj: Obj | undefined): StateLine[] {
  const scale = analogScale(obj);
  const raw = record.value;
  if (!scale || typeof raw !== 'number') return [plainLine(f, record[f.key])];
  const line: StateLine = {
    key: f.key, label: label(f), text: withUnit(num(raw / scale.divisor), scale.unit), tone: 'plain',
    title: tf('rawScaled', raw, scale.divisor),
  };
  const bounds = [obj?.lower_threshold, obj?.upper_threshold];
  if (bounds.every((b) => typeof b !== 'number')) return [line];
  const shown = bounds.map((b) => (typeof b === 'number' ? num(b) : '—'));
  return [line, { key: 'thresholds', label: t('thresholds'), text: withUnit(`${shown[0]}\u00a0…\u00a0${shown[1]}`, scale.unit), tone: 'plain' }];
}

function flagChips(f: StateField, names: Json[]): StateChip[] {
  return names.map((n) => {
    const o = f.options?.find((x) => x.value === n);
    return { text: o ? label(o) : String(n), tone: f.alarmFlags?.includes(String(n)) ? 'alarm' : 'plain' };
  });
}

function chipLine(f: StateField, chips: StateChip[], title?: string): StateLine {
  const tone: Tone = chips.some((c) => c.tone === 'alarm') ? 'alarm' : chips.some((c) => c.tone === 'warn') ? 'warn' : 'plain';
  const line: StateLine = { key: f.key, label: label(f), text: chips.length ? chips.map((c) => c.text).join(', ') : emptyText(f), tone, chips };
  if (title !== undefined) line.title = title;
  return line;
}

function plainLine(f: StateField | undefined, v: Json, key = f?.key ?? ''): StateLine {
  const line: StateLine = { key, label: f ? label(f) : key, text: '', tone: 'plain' };
  if (v === null || v === undefined) return { ...line, text: emptyText(f) };
  if (typeof v === 'boolean') {
    const bad = v ? f?.whenSet : f?.whenClear;
    return { ...line, text: v ? t('yes') : t('no'), tone: bad ?? 'plain' };
  }
  if (typeof v === 'number') {
    const o = f?.options?.find((x) => x.value === v);
    if (o) return { ...line, text: label(o), title: String(v) };
    return { ...line, text: withUnit(stateNumber(v), f?.unit) };
  }
  if (typeof v === 'string') return { ...line, text: v };
  return { ...line, text: JSON.stringify(v) };
}

function valueLines(kind: string, f: StateField | undefined, key: string, v: Json, ctx: StateContext, record: JsonMap): StateLine[] {
  if (!f) return [isMap(v) ? { ...plainLine(undefined, null, key), text: '', lines: mapLines(`${kind}.${key}`, v, ctx) } : plainLine(undefined, v, key)];
  switch (f.show) {
    case 'analog':
      return analogLines(f, record, ctx.obj);
    case 'reading': {
      const valid = f.validKey ? record[f.validKey] !== false : true;
      if (typeof v === 'number' && (!valid || (f.unit === '°C' && NO_TEMPERATURE.includes(v)))) {
        return [{ key, label: label(f), text: t('noReading'), tone: 'alarm', title: String(v) }];
      }
      return [plainLine(f, v)];
    }
    case 'reference':
      if (typeof v !== 'number') return [plainLine(f, v)];
      return [{ key, label: label(f), text: refText(ctx.doc, v), tone: 'plain', title: String(v) }];
    case 'references':
      if (!Array.isArray(v)) return [plainLine(f, v)];
      return [{ key, label: label(f), text: v.length ? v.map((x) => refText(ctx.doc, x)).join(', ') : t('none'), tone: 'plain' }];
    case 'flagword':
      if (typeof v !== 'number') return [plainLine(f, v)];
      return [{ key, label: label(f), text: v === 0 ? t('none') : `${v}: ${tf('bitsSet', setBits(v).join(', '))}`, tone: 'plain' }];
    case 'flaglist':
      if (!Array.isArray(v)) return [plainLine(f, v)];
      return [chipLine(f, flagChips(f, v))];
    case 'flagmap': {
      if (!isMap(v)) return [plainLine(f, v)];
      const members = STATE_FIELDS[`${kind}.${key}`] ?? [];
      const chips: StateChip[] = Object.keys(v).filter((k) => v[k] === true || (typeof v[k] === 'number' && v[k] !== 0)).map((k) => {
        const m = members.find((x) => x.key === k);
        return { text: m ? label(m) : k, tone: m?.whenSet ?? 'plain' };
      });
      return [chipLine(f, chips)];
    }
    case 'values':
      if (!isMap(v)) return [plainLine(f, v)];
      return [{ key, label: label(f), text: Object.keys(v).length ? '' : emptyText(f), tone: 'plain', lines: mapLines(`${kind}.${key}`, v, ctx) }];
    case 'bounds':
    case 'version':
    case 'pair': {
      if (!Array.isArray(v) || v.length !== 2 || !v.every((x) => typeof x === 'number')) return [plainLine(f, v)];
      const [a, b] = v as number[];
      const text = f.show === 'bounds' ? withUnit(`${a}\u00a0…\u00a0${b}`, f.unit) : f.show === 'version' ? tf('typeVersion', a, b) : `${a}, ${b}`;
      return [{ key, label: label(f), text, tone: 'plain', title: JSON.stringify(v) }];
    }
    default:
      return [plainLine(f, v)];
  }
}

function mapLines(kind: string, record: JsonMap, ctx: StateContext): StateLine[] {
  const fields = STATE_FIELDS[kind] ?? [];
  const keys = [...fields.map((f) => f.key).filter((k) => k in record), ...Object.keys(record).filter((k) => !fields.some((f) => f.key === k))];
  return keys.flatMap((k) => valueLines(kind, fields.find((f) => f.key === k), k, record[k], ctx, record));
}

/** The lines of a state record of the kind, in the order of its fields, unknown keys last. */
export function stateLines(kind: string, record: JsonMap, ctx: StateContext): StateLine[] {
  return mapLines(kind, record, ctx);
}

const worst = (lines: StateLine[]): StateLine | undefined =>
  lines.find((l) => l.tone === 'alarm') ?? lines.find((l) => l.tone === 'warn');

export interface StateBadge { text: string; tone: Tone; title: string; dot?: boolean }

/**
 * A one-line summary of an object's live state for its row in the list, with what it means and since
 * when in its title. A boiler adapter shows a dot: its values are many, what matters is its link and
 * its faults.
 */
export function stateBadge(type: TypeSchema, record: JsonMap | undefined, ctx: StateContext & { since?: (key?: string) => number | undefined }): StateBadge | null {
  if (!record || !type.stateKind) return null;
  const lines = stateLines(type.stateKind, record, ctx);
  const sinceText = (key?: string) => {
    const at = ctx.since?.(key);
    return at === undefined ? '' : ` — ${tf('sinceTime', timeOf(new Date(at)))}`;
  };
  const bad = worst(lines.filter((l) => !l.lines));
  if (type.stateKind === 'boiler_adapters') {
    const status = lines.find((l) => l.key === 'status');
    const tone: Tone = !status ? 'plain' : status.tone !== 'plain' ? status.tone : 'ok';
    const meaning = status ? (status.chips?.length ? status.text : t('boilerNormal')) : t('noData');
    return { text: '●', tone, dot: true, title: `${meaning}${sinceText('status')}` };
  }
  // A flag says what is wrong by its name; a reading by its words ("no reading").
  if (bad) return { text: `⚠ ${typeof record[bad.key] === 'boolean' ? bad.label : bad.text}`, tone: bad.tone, title: `${bad.label}: ${bad.text}${sinceText(bad.key)}` };
  const fields = STATE_FIELDS[type.stateKind] ?? [];
  const primary = lines.find((l) => {
    const f = fields.find((x) => x.key === l.key);
    return f && (f.unit || f.show === 'analog' || f.show === 'reading') && typeof record[l.key] === 'number';
  }) ?? lines.find((l) => !l.lines && !l.chips && typeof record[l.key] !== 'object') ?? lines.find((l) => !l.lines);
  if (!primary) return { text: '●', tone: 'ok', dot: true, title: sinceText().replace(/^ — /, '') };
  return { text: primary.text, tone: 'ok', title: `${primary.label}: ${primary.text}${sinceText(primary.key)}` };
}
