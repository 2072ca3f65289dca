// The web engine of Qt 5.15 (Chromium 87) has no structuredClone; document values are plain JSON.
const g = globalThis as { structuredClone?: (v: unknown) => unknown };
if (typeof g.structuredClone !== 'function') {
  g.structuredClone = (v: unknown) => (v === undefined ? v : JSON.parse(JSON.stringify(v)));
}
export {};
