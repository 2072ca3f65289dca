// Short texts for values in lists, badges and read-only fields.
import type { FieldSchema } from './schema';
import { isMap, type Doc, type Json } from './model/json';
import { objectId, objectName } from './model/document';
import { resolve } from './model/index';
import { label, t, unitLabel } from './i18n';

export function formatNumber(n: number): string {
  return Number.isInteger(n) ? String(n) : String(Math.round(n * 1000) / 1000);
}

/** How a reference reads: the object's name and id, or what is wrong with it. */
export function refText(doc: Doc, id: Json | undefined, field?: Pick<FieldSchema, 'targets' | 'fixedTargets' | 'special'>): string {
  if (id === null || id === undefined || id === 0 || id === '') return t('notSet');
  if (typeof id !== 'number') return String(id);
  if (field?.special?.includes(id)) return `${id} (${t('specialValue')})`;
  const r = resolve(doc, id, field?.fixedTargets ? field.targets : undefined);
  if (!r) return `#${id} — ${t('notFound')}`;
  const name = objectName(r.obj);
  return name ? `${name} (#${objectId(r.obj)})` : `#${objectId(r.obj)}`;
}

export function formatValue(field: FieldSchema, value: Json | undefined, doc: Doc): string {
  if (value === undefined) return '';
  if (value === null || (value === '' && field.nullable)) return t('notSet');
  switch (field.kind) {
    case 'password':
      return value === '' ? '' : '••••';
    case 'boolean':
      return value ? t('yes') : t('no');
    case 'enum': {
      const o = field.options?.find((x) => x.value === value);
      return o ? label(o) : String(value);
    }
    case 'reference':
      return refText(doc, value, field);
    case 'reference_list':
      return Array.isArray(value) ? value.map((v) => refText(doc, v, field)).join(', ') : JSON.stringify(value);
    case 'integer': case 'real':
      return typeof value === 'number' ? `${formatNumber(value)}${field.unit ? ` ${unitLabel(field.unit)}` : ''}` : String(value);
    case 'object':
      if (isMap(value)) {
        if (typeof value.value === 'string') return value.value;
        return Object.values(value).filter((v) => typeof v !== 'object').map(String).join(' ');
      }
      return JSON.stringify(value);
    case 'object_list':
      return Array.isArray(value) ? `${value.length} ${t('pieces')}` : JSON.stringify(value);
    default:
      if (typeof value === 'string') return value;
      if (Array.isArray(value) && value.every((v) => typeof v !== 'object')) return value.join(', ');
      return JSON.stringify(value);
  }
}
