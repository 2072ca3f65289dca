// The objects of one type. Only the rows in view are rendered, so thousands of objects cost no more
// than a screenful. The columns are as wide as their texts need, as far as the list's width allows
// (model/columns.ts); a text that still does not fit ends in an ellipsis and shows whole on hover.
import { useEffect, useLayoutEffect, useMemo, useRef, useState } from 'preact/hooks';
import type { FieldSchema, TypeSchema } from '../schema';
import { live, store, ui } from '../app_state';
import { label, t } from '../i18n';
import { rawList, objectId, objectName } from '../model/document';
import { isMap, type Doc, type Json } from '../model/json';
import { fitColumns, type ColumnWish } from '../model/columns';
import { formatValue } from '../format';
import { stateBadge } from '../state_format';
import { useNow, useSubscribe } from './hooks';
import { askDelete } from './delete';

const ROW = 32;
const OVERSCAN = 6;
// The row's own room: its padding (8 + 12), the change mark (4) and the gaps (10) around it and
// around the empty room before the state.
const PADDING = 20;
const MARK = 4;
const GAP = 10;
// A name gets at least this much before any value column is shown; a value column this much or none.
const NAME_LEAST = 200;
const VALUE_LEAST = 72;
const NAME_MOST = 320;
const VALUE_MOST = 260;
const HEADER_MOST = 120;
const STATE_WANT = 110;
const STATE_LEAST = 64;
const DOT = 28;

let canvas: CanvasRenderingContext2D | null | undefined;
/** The width a text takes in the given font; a rough one where the page cannot measure. */
function textWidth(text: string, font: string, spacing = 0): number {
  if (canvas === undefined) canvas = document.createElement('canvas').getContext('2d');
  if (!canvas) return text.length * 7.5;
  canvas.font = font;
  return Math.ceil(canvas.measureText(text).width + spacing * text.length) + 2;
}

/** The least width at which a header takes at most two lines (it wraps at its spaces). */
function twoLineWidth(text: string, font: string): number {
  const words = text.split(/\s+/).filter((w) => w);
  let best = textWidth(text, font);
  for (let i = 1; i < words.length; i++) {
    best = Math.min(best, Math.max(textWidth(words.slice(0, i).join(' '), font), textWidth(words.slice(i).join(' '), font)));
  }
  return best;
}

/** What each column would like, from the texts of all objects (not only those in view). */
function columnWishes(schema: TypeSchema, list: Json[], cols: FieldSchema[], hasName: boolean, doc: Doc): ColumnWish[] {
  const family = getComputedStyle(document.body).fontFamily;
  const cell = `13px ${family}`;
  const headFont = `12px ${family}`;
  const head = (text: string) => twoLineWidth(text, headFont);
  const objs = list.filter(isMap);
  const longest = (texts: string[], font = cell) => texts.reduce((m, x) => Math.max(m, textWidth(x, font)), 0);
  const wishes: ColumnWish[] = [];
  const idWant = Math.max(head('№'), longest(objs.map((o) => String(o.id))));
  wishes.push({ key: 'id', want: idWant, least: idWant });
  if (hasName) {
    const want = Math.min(NAME_MOST, Math.max(head(t('name')), longest(objs.map(objectName), `500 ${cell}`)));
    wishes.push({ key: 'name', want, least: Math.min(want, NAME_LEAST), first: true });
  }
  for (const f of cols) {
    const header = head(label(f));
    const want = Math.min(VALUE_MOST, Math.max(Math.min(header, HEADER_MOST), longest(objs.map((o) => formatValue(f, o[f.key], doc)))));
    // Narrower than the longest word of its header, a column would show its header cut.
    const word = Math.max(...label(f).split(/\s+/).map((w) => textWidth(w, headFont)));
    wishes.push({ key: f.key, want, least: Math.min(want, Math.max(VALUE_LEAST, word)), optional: true });
  }
  if (schema.stateKind) {
    // A boiler adapter's state is a dot: its column needs no more room than the dot, and its head no word.
    const dotOnly = schema.stateKind === 'boiler_adapters';
    const want = dotOnly ? DOT : Math.max(head(t('state')), STATE_WANT);
    wishes.push({ key: 'state', want, least: dotOnly ? want : Math.max(head(t('state')), STATE_LEAST) });
  }
  return wishes;
}

export function ObjectList({ schema, selected }: { schema: TypeSchema; selected: number }) {
  useSubscribe(live);
  const stale = live.isStale(useNow(5000));
  const box = useRef<HTMLDivElement>(null);
  const [scroll, setScroll] = useState(0);
  const [height, setHeight] = useState(600);
  const [width, setWidth] = useState(0);
  const list = rawList(store.doc, schema.type);
  const allCols = schema.listKeys.map((k) => schema.fields.find((f) => f.key === k)).filter((f) => f !== undefined);
  const hasName = schema.fields.some((f) => f.key === 'name');
  const wishes = useMemo(() => columnWishes(schema, list, allCols, hasName, store.doc), [schema, list, store.doc, ui.english]);
  const fit = width > 0 ? fitColumns(wishes, width - PADDING - MARK - 2 * GAP, GAP) : wishes.map((w) => ({ key: w.key, width: w.least }));
  const widthOf = new Map(fit.map((c) => [c.key, c.width]));
  const cols = allCols.filter((f) => widthOf.has(f.key));
  const room = Math.max(0, width - PADDING - MARK - GAP * (fit.length + 1) - fit.reduce((s, c) => s + c.width, 0));
  // The state keeps to the right: the room left over stands before it.
  const template = [`${MARK}px`, ...fit.map((c) => (c.key === 'state' ? `${room}px ${c.width}px` : `${c.width}px`)),
    ...(widthOf.has('state') ? [] : [`${room}px`])].join(' ');

  useLayoutEffect(() => {
    const el = box.current;
    if (!el) return;
    const measure = () => { setHeight(el.clientHeight || 600); setWidth(el.clientWidth); };
    measure();
    const ro = new ResizeObserver(measure);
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
        {widthOf.has('name') && <span class="c-name" title={objectName(o)}>{objectName(o)}</span>}
        {cols.map((f) => { const text = formatValue(f, o[f.key], store.doc); return <span key={f.key} class="c-val" title={text}>{text}</span>; })}
        <span class="c-room" />
        {widthOf.has('state') && <span class="c-state">{badge && <span class={`badge badge-${badge.tone} ${badge.dot ? 'badge-dot' : ''} ${stale ? 'badge-stale' : ''}`} title={badge.title} data-testid="badge">{badge.text}</span>}</span>}
      </div>,
    );
  }
  return (
    <div class="object-list" role="grid" style={{ '--cols': template }}>
      <div class="row head" role="row">
        <span class="mark" />
        <span class="c-id">№</span>
        {widthOf.has('name') && <span class="c-name" title={t('name')}>{t('name')}</span>}
        {cols.map((f) => <span key={f.key} class="c-val" title={label(f)}>{label(f)}</span>)}
        <span class="c-room" />
        {widthOf.has('state') && <span class="c-state" title={t('state')}>{schema.stateKind === 'boiler_adapters' ? '' : t('state')}</span>}
      </div>
      <div class="rows" ref={box} tabIndex={0} onKeyDown={onKey} onScroll={(e) => setScroll((e.target as HTMLDivElement).scrollTop)} data-testid="rows">
        <div style={{ height: `${list.length * ROW}px`, position: 'relative' }}>{rows}</div>
      </div>
    </div>
  );
}
