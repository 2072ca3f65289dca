// The series the program records, named the way the editor names things: the object by its name in the
// document shown, the field by the label of the state panel, with its unit. A series the document does
// not explain keeps its number and its field's path.
import { STATE_FIELDS, typeByName, type StateField } from '../../schema';
import { docIndex } from '../../model/index';
import { objectName } from '../../model/document';
import { analogScale } from '../../model/analog';
import { isMap, type Doc } from '../../model/json';
import { label, unitLabel } from '../../i18n';
import { ENGLISH } from '../../i18n_en';

/** One recorded series: a field of one object's state records on one controller. */
export interface SeriesKey { serial: string; id: number; field: string }

export const keyId = (k: SeriesKey): string => `${k.serial}|${k.id}|${k.field}`;
export const sameKey = (a: SeriesKey, b: SeriesKey): boolean => a.serial === b.serial && a.id === b.id && a.field === b.field;

/** An entry of the program's list, which may also say whether the series holds truth values. */
export interface ListedSeries extends SeriesKey { boolean?: boolean }

/** The program's list of series; entries of another shape are left out. */
export function parseSeriesList(value: unknown): ListedSeries[] {
  if (!Array.isArray(value)) return [];
  const out: ListedSeries[] = [];
  for (const item of value) {
    if (!isMap(item)) continue;
    const { serial, id, field } = item;
    if (typeof serial !== 'string' || typeof id !== 'number' || !Number.isFinite(id) || typeof field !== 'string' || !field) continue;
    // Numbers come through the web channel as reals.
    const entry: ListedSeries = { serial, id: Math.trunc(id), field };
    if (typeof item.boolean === 'boolean') entry.boolean = item.boolean;
    out.push(entry);
  }
  return out;
}

export interface SeriesInfo {
  key: SeriesKey;
  /** The object's name in the document, '' when it has none there. */
  name: string;
  /** The object's type, '' when the document does not hold the object. */
  type: string;
  /** The field in the language shown. */
  field: string;
  /** The unit as the tables write it ('°C', 'бар'), '' for none. */
  unit: string;
  truth: boolean;
  /** What a search looks through: names, labels in both languages, the field's path, the controller. */
  haystack: string;
}

const both = (x: { label: string; labelEn?: string }) => [x.label, x.labelEn ?? ENGLISH[x.label] ?? x.label];

/** The fields along a dotted path of a state record of the kind, as far as the tables name them. */
function fieldsAlong(kind: string, path: string[]): (StateField | undefined)[] {
  const out: (StateField | undefined)[] = [];
  let prefix = kind;
  for (const step of path) {
    out.push(STATE_FIELDS[prefix]?.find((f) => f.key === step));
    prefix = `${prefix}.${step}`;
  }
  return out;
}

/**
 * A series as the page names it. `doc` is the document that describes the series' controller, or
 * null when the document shown is another controller's.
 */
export function describeSeries(entry: ListedSeries, doc: Doc | null): SeriesInfo {
  const key = { serial: entry.serial, id: entry.id, field: entry.field };
  const path = entry.field.split('.');
  // The decoder reads a line by the first object with its id that has live states.
  const ref = doc ? docIndex(doc).byId.get(entry.id)?.find((r) => typeByName(r.type)?.stateKind) : undefined;
  const schema = ref ? typeByName(ref.type) : undefined;
  const fields = schema?.stateKind ? fieldsAlong(schema.stateKind, path) : [];
  const leaf = fields[path.length - 1];
  // A member of a map of values says whose it is ("Faults: maker's fault code"); one level down, the
  // member alone reads well ("Boiler failure").
  const parent = path.length >= 3 ? fields[path.length - 2] : undefined;
  const fieldText = leaf ? `${parent ? `${label(parent)}: ` : ''}${label(leaf)}` : entry.field;
  let unit = leaf?.unit ?? '';
  if (schema?.stateKind === 'analog_inputs' && entry.field === 'voltage') unit = analogScale(ref?.obj)?.unit ?? '';
  const truth = entry.boolean ?? (leaf?.truth === true || (path.length > 1 && fields[path.length - 2]?.show === 'flagmap'));
  const name = ref ? objectName(ref.obj) : '';
  const words = [name, `#${entry.id}`, entry.field, entry.serial];
  if (schema) words.push(...both(schema));
  if (parent) words.push(...both(parent));
  if (leaf) words.push(...both(leaf));
  return { key, name, type: schema?.type ?? '', field: fieldText, unit, truth, haystack: words.join('\n').toLocaleLowerCase('ru') };
}

/** "Котёл (#12) Температура теплоносителя", "#12 ot.bt"; with the controller first where several are shown. */
export function seriesName(info: SeriesInfo, withSerial = false): string {
  const object = info.name ? `${info.name} (#${info.key.id})` : `#${info.key.id}`;
  return `${withSerial ? `${info.key.serial}: ` : ''}${object} ${info.field}`;
}

/** The unit in the language shown, '' for none. */
export const unitText = (info: SeriesInfo): string => unitLabel(info.unit) ?? '';

/** A column of an export: the series' name, then its unit after a comma. */
export function columnTitle(info: SeriesInfo, withSerial = false): string {
  const unit = unitText(info);
  return `${seriesName(info, withSerial)}${unit ? `, ${unit}` : ''}`;
}

/** The series whose words hold every word of the query (object name, #id, field, unit, controller). */
export function searchSeries(infos: SeriesInfo[], query: string): SeriesInfo[] {
  const words = query.toLocaleLowerCase('ru').split(/\s+/).filter((w) => w);
  if (!words.length) return infos;
  return infos.filter((i) => words.every((w) => i.haystack.includes(w) || i.unit.toLocaleLowerCase('ru') === w));
}

/** At most this many series open at once from an object: a boiler adapter records dozens. */
export const OBJECT_SERIES_LIMIT = 8;

/**
 * The series to show for one object (its state fields on the chart): the measured values with units
 * first, then the others, in the order the program lists them.
 */
export function seriesOfObject(infos: SeriesInfo[], id: number, serial: string | null): SeriesInfo[] {
  const own = infos.filter((i) => i.key.id === id && (serial === null || i.key.serial === serial));
  const ranked = [...own.filter((i) => i.unit), ...own.filter((i) => !i.unit)];
  return ranked.slice(0, OBJECT_SERIES_LIMIT);
}
