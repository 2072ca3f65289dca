// Values of the configuration document exactly as the utility sends them.
export type Json = null | boolean | number | string | Json[] | JsonMap;
export interface JsonMap { [key: string]: Json }
export type Doc = JsonMap;
export type Obj = JsonMap;

export function isMap(value: unknown): value is JsonMap {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

export function deepEqual(a: unknown, b: unknown): boolean {
  if (a === b) return true;
  if (typeof a !== typeof b || a === null || b === null || typeof a !== 'object') return false;
  if (Array.isArray(a) !== Array.isArray(b)) return false;
  if (Array.isArray(a)) {
    const bb = b as unknown[];
    return a.length === bb.length && a.every((v, i) => deepEqual(v, bb[i]));
  }
  const ka = Object.keys(a as object);
  const kb = Object.keys(b as object);
  if (ka.length !== kb.length) return false;
  // Key order is part of what the document must give back, so it is part of equality too.
  return ka.every((k, i) => k === kb[i] && deepEqual((a as JsonMap)[k], (b as JsonMap)[k]));
}

export function clone<T>(value: T): T {
  return value === undefined ? value : (JSON.parse(JSON.stringify(value)) as T);
}

/** The value at a key path inside a map; undefined where the path leaves the document. */
export function getPath(root: Json | undefined, path: (string | number)[]): Json | undefined {
  let cur: Json | undefined = root;
  for (const step of path) {
    if (cur === null || cur === undefined || typeof cur !== 'object') return undefined;
    cur = (cur as Record<string | number, Json>)[step as never];
  }
  return cur;
}
