// A new object as the editor creates it: every field that has a default, in
// the document's key order, and `id` last, as the controller's file reads back.
import type { TypeSchema } from './types';

export function newObject(type: TypeSchema, id: number): Record<string, unknown> {
  const object: Record<string, unknown> = {};
  for (const f of type.fields) {
    if (f.readOnly || f.default === undefined) continue;
    object[f.key] = structuredClone(f.default);
  }
  object.id = id;
  return object;
}
