// Finding fields across the document: by their label (in the language shown) or by their value as
// the page shows it, so that "темпер" finds the temperature fields of every object.
import { TYPES, type FieldSchema } from './schema';
import { isMap, type Doc, type Json, type Obj } from './model/json';
import { rawList } from './model/document';
import { label } from './i18n';
import { formatValue } from './format';

export interface FieldHit { type: string; index: number; obj: Obj; field: FieldSchema; key: string; value: string }

export function searchFields(doc: Doc, query: string, limit = 200): FieldHit[] {
  const q = query.trim().toLocaleLowerCase('ru');
  if (q.length < 2) return [];
  const hits: FieldHit[] = [];
  for (const ty of TYPES) {
    const fields = ty.fields.filter((f) => f.key !== 'rest' && f.key !== 'name');
    const byLabel = fields.filter((f) => label(f).toLocaleLowerCase('ru').includes(q) || (f.label.toLocaleLowerCase('ru').includes(q)));
    const list = rawList(doc, ty.type);
    for (let index = 0; index < list.length; index++) {
      const obj = list[index];
      if (!isMap(obj)) continue;
      for (const field of fields) {
        if (!(field.key in obj) || field.kind === 'password') continue;
        const value = formatValue(field, obj[field.key] as Json, doc);
        if (byLabel.includes(field) || (field.kind !== 'object_list' && value.toLocaleLowerCase('ru').includes(q))) {
          hits.push({ type: ty.type, index, obj, field, key: field.key, value });
          if (hits.length >= limit) return hits;
        }
      }
    }
  }
  return hits;
}
