// The objects of one type. Only the rows in view are rendered, so thousands of objects cost no more
// than a screenful.
import { useEffect, useLayoutEffect, useRef, useState } from 'preact/hooks';
import type { TypeSchema } from '../schema';
import { live, store } from '../app_state';
import { label, t } from '../i18n';
import { rawList, objectId, objectName } from '../model/document';
import { isMap } from '../model/json';
import { formatValue } from '../format';
import { stateBadge } from '../state_format';
import { useNow, useSubscribe } from './hooks';
import { askDelete } from './delete';

const ROW = 32;
const OVERSCAN = 6;

export function ObjectList({ schema, selected }: { schema: TypeSchema; selected: number }) {
  useSubscribe(live);
  const stale = live.isStale(useNow(5000));
  const box = useRef<HTMLDivElement>(null);
  const [scroll, setScroll] = useState(0);
  const [height, setHeight] = useState(600);
  const list = rawList(store.doc, schema.type);
  const cols = schema.listKeys.map((k) => schema.fields.find((f) => f.key === k)).filter((f) => f !== undefined);
  const hasName = schema.fields.some((f) => f.key === 'name');

  useLayoutEffect(() => {
    const el = box.current;
    if (!el) return;
    setHeight(el.clientHeight || 600);
    const ro = new ResizeObserver(() => setHeight(el.clientHeight || 600));
    ro.observe(el);
    return () => ro.disconnect();
  }, []);
  const shownType = useRef<string | null>(null);
  useEffect(() => {
    // Keep the selected row in view (after adding, duplicating, undoing, or coming from a search).
    const el = box.current;
    if (!el) return;
    const top = selected * ROW;
    if (shownType.current !== schema.type) {
      shownType.current = schema.type;
      el.scrollTop = selected >= 0 ? Math.max(0, top - el.clientHeight / 3) : 0;
    } else if (selected >= 0 && top < el.scrollTop) {
      el.scrollTop = top;
    } else if (selected >= 0 && top + ROW > el.scrollTop + el.clientHeight) {
      el.scrollTop = top + ROW - el.clientHeight;
    }
    setScroll(el.scrollTop);
  }, [selected, schema.type]);

  const onKey = (e: KeyboardEvent) => {
    const step = e.key === 'ArrowDown' ? 1 : e.key === 'ArrowUp' ? -1 : e.key === 'PageDown' ? 10 : e.key === 'PageUp' ? -10 : 0;
    if (step && list.length) {
      store.selectAt(schema.type, Math.min(list.length - 1, Math.max(0, selected + step)));
      e.preventDefault();
    } else if (e.key === 'Delete' && selected >= 0) {
      askDelete(schema.type, selected);
    }
  };

  const first = Math.max(0, Math.floor(scroll / ROW) - OVERSCAN);
  const last = Math.min(list.length, Math.ceil((scroll + height) / ROW) + OVERSCAN);
  const rows = [];
  for (let i = first; i < last; i++) {
    const o = list[i];
    if (!isMap(o)) continue;
    const status = store.base.status(schema.type, o);
    const id = objectId(o);
    const badge = stateBadge(schema, live.records.get(id), { doc: store.doc, obj: o, since: (key) => live.since(id, key) });
    rows.push(
      <div key={i} role="row" class={`row ${i === selected ? 'selected' : ''}`} style={{ top: `${i * ROW}px` }} data-index={i} data-id={String(o.id)}
        onClick={() => store.selectAt(schema.type, i)}>
        <span class={`mark mark-${status}`} title={status === 'added' ? t('newObject') : status === 'changed' ? t('modified') : ''} />
        <span class="c-id">{String(o.id)}</span>
        {hasName && <span class="c-name">{objectName(o)}</span>}
        {cols.map((f) => <span key={f.key} class="c-val">{formatValue(f, o[f.key], store.doc)}</span>)}
        <span class="c-state">{badge && <span class={`badge badge-${badge.tone} ${badge.dot ? 'badge-dot' : ''} ${stale ? 'badge-stale' : ''}`} title={badge.title} data-testid="badge">{badge.text}</span>}</span>
      </div>,
    );
  }
  return (
    <div class="object-list" role="grid">
      <div class="row head" role="row">
        <span class="mark" />
        <span class="c-id">№</span>
        {hasName && <span class="c-name">{t('name')}</span>}
        {cols.map((f) => <span key={f.key} class="c-val">{label(f)}</span>)}
        <span class="c-state">{schema.stateKind ? t('state') : ''}</span>
      </div>
      <div class="rows" ref={box} tabIndex={0} onKeyDown={onKey} onScroll={(e) => setScroll((e.target as HTMLDivElement).scrollTop)} data-testid="rows">
        <div style={{ height: `${list.length * ROW}px`, position: 'relative' }}>{rows}</div>
      </div>
    </div>
  );
}
