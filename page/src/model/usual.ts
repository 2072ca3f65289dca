// Values the format takes but no installation has: a temperature no heating system or weather
// reaches, a pressure no building holds, a curve number the controller reads back as another. Each
// is a warning that says why; the technician may know better, so a save goes on.
import type { FieldSchema } from '../schema';
import type { Json } from './json';
import { num, t, tf, unitLabel } from '../i18n';

/** Degrees Celsius of a value kept in tenths of a degree or of a kelvin; the value itself otherwise. */
function celsius(why: string, v: number): number | null {
  if (why === 'temperatureTenths') return v / 10;
  if (why === 'kelvinTenths') return v / 10 - 273;
  return null;
}

/** What is unusual about one number of the field, if anything. */
function unusualNumber(field: FieldSchema, v: number): string | null {
  const usual = field.usual;
  if (!usual) return null;
  if (usual.why === 'curveNumber') {
    // Up to 10 the text keeps tenths (2.5 is 25); from 101 up the number itself; between the two a
    // number is written whole and read back as tenths.
    if (!(v > 10 && v < 101)) return null;
    return tf('uCurve', num(v), num(Math.trunc(v) / 10));
  }
  if (usual.markers?.includes(v)) return null;
  const below = usual.min !== undefined && v < usual.min;
  const above = usual.max !== undefined && v > usual.max;
  if (!below && !above) return null;
  const limit = (below ? usual.min : usual.max) as number;
  const unit = unitLabel(field.unit);
  const shown = (x: number) => {
    const c = celsius(usual.why, x);
    return c === null ? `${num(x)}${unit ? ` ${unit}` : ''}` : `${num(x)} (${num(c)} °C)`;
  };
  const reason = { temperature: 'uTemperature', temperatureTenths: 'uTemperatureTenths', kelvinTenths: 'uKelvinTenths', pressure: 'uPressure' } as const;
  return tf(below ? 'uBelow' : 'uAbove', shown(v), shown(limit), t(reason[usual.why]));
}

/** What is unusual about a value of the field that is otherwise right, if anything. */
export function unusualValue(field: FieldSchema, value: Json): string | null {
  if (!field.usual) return null;
  if (typeof value === 'number') return unusualNumber(field, value);
  if (Array.isArray(value)) {
    for (const x of value) {
      const fault = typeof x === 'number' ? unusualNumber(field, x) : null;
      if (fault) return fault;
    }
  }
  return null;
}
