// The scale of an analog input's values: the controller keeps its reading and its thresholds as whole
// numbers in one scale, which depends on the input's settings.
import type { Obj } from './json';

/**
 * An analog input's reading in the scale of its thresholds. The controller keeps both as whole
 * numbers: a voltage input with bit 2 of its setting register in thousandths of a volt, every other
 * input in tenths of its unit. The record's `voltage` is rounded to tenths (a threshold of 4.512 V
 * would sit beside 4.5) and, for sensor types the decoder does not scale, not divided at all.
 */
export function analogScale(obj: Obj | undefined): { divisor: number; unit?: string } | null {
  if (!obj || typeof obj.sensor_type !== 'number') return null;
  const register = typeof obj.setting_register === 'number' ? Math.trunc(obj.setting_register) : 0;
  const voltage = obj.sensor_type === 0;
  return { divisor: voltage && (register & 4) !== 0 ? 1000 : 10, unit: voltage ? 'В' : undefined };
}
