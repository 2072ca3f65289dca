import { useLayoutEffect, useRef, useState } from 'preact/hooks';
import { typeByName } from '../schema';
import { store } from '../app_state';
import { label, t } from '../i18n';
import { objectId, rawList } from '../model/document';
import { useSubscribe } from './hooks';
import { ObjectList } from './ObjectList';
import { ObjectPanel } from './ObjectPanel';
import { askDelete } from './delete';

// Where the technician put the divider between the list and the details, kept for the next start.
const WIDTH_KEY = 'velk.listWidth';
const LIST_LEAST = 280;
const DETAIL_LEAST = 380;
const KEY_STEP = 16;

function storedWidth(): number | null {
  try {
    const w = Number(localStorage.getItem(WIDTH_KEY));
    return Number.isFinite(w) && w > 0 ? w : null;
  } catch {
    return null; // a page without storage starts with the default every time
  }
}

function storeWidth(w: number | null): void {
  try {
    if (w === null) localStorage.removeItem(WIDTH_KEY);
    else localStorage.setItem(WIDTH_KEY, String(Math.round(w)));
  } catch {
    // nothing kept: the divider still moves
  }
}

/**
 * The divider between the list and the details: dragged with the mouse (without selecting the text
 * it passes over), moved with the arrow keys, put back to the default with a double click.
 */
function Divider({ view, width, onWidth }: { view: { current: HTMLDivElement | null }; width: () => number; onWidth: (w: number | null, keep: boolean) => void }) {
  const dragging = useRef(false);
  const clamp = (w: number) => {
    const total = view.current?.clientWidth ?? w + DETAIL_LEAST;
    return Math.max(LIST_LEAST, Math.min(w, total - DETAIL_LEAST));
  };
  const at = (e: PointerEvent) => clamp(e.clientX - (view.current?.getBoundingClientRect().left ?? 0));
  const end = (e: PointerEvent) => {
    if (!dragging.current) return;
    dragging.current = false;
    document.body.classList.remove('resizing');
    onWidth(at(e), true);
  };
  return (
    <div class="divider" role="separator" aria-orientation="vertical" aria-label={t('listWidth')} title={t('listWidth')} tabIndex={0}
      data-testid="divider"
      onPointerDown={(e) => {
        if (e.button !== 0) return;
        e.preventDefault();
        (e.currentTarget as HTMLElement).setPointerCapture(e.pointerId);
        dragging.current = true;
        document.body.classList.add('resizing');
      }}
      onPointerMove={(e) => { if (dragging.current) onWidth(at(e), false); }}
      onPointerUp={end}
      onPointerCancel={end}
      onDblClick={() => onWidth(null, true)}
      onKeyDown={(e) => {
        const step = e.key === 'ArrowLeft' ? -KEY_STEP : e.key === 'ArrowRight' ? KEY_STEP : 0;
        if (!step) return;
        e.preventDefault();
        onWidth(clamp(width() + step), true);
      }} />
  );
}

export function TypeView({ type }: { type: string }) {
  useSubscribe(store);
  const [listWidth, setListWidth] = useState<number | null>(storedWidth);
  const view = useRef<HTMLDivElement>(null);
  const listPane = useRef<HTMLElement>(null);
  const detail = useRef<HTMLElement>(null);
  const schema = typeByName(type);
  const sel = schema && store.selection && store.selection.type === type ? store.indexOf() : -1;
  const selected = sel >= 0 ? store.object(type, sel) : undefined;
  const selectedId = selected ? objectId(selected) : null;
  // Another object starts at its top; the same one, edited or undone, stays where it was. (A field a
  // search opens is brought into view after this, by the panel.)
  useLayoutEffect(() => {
    if (detail.current) detail.current.scrollTop = 0;
  }, [type, selectedId]);
  if (!schema) return null;
  const count = rawList(store.doc, type).length;
  return (
    <div class="type-view" ref={view}>
      <section class="list-pane" ref={listPane} style={listWidth !== null ? { flexBasis: `${listWidth}px` } : undefined} data-testid="list-pane">
        <div class="pane-head">
          <h2>{label(schema)} <span class="muted">{count}</span></h2>
          <div class="toolbar">
            <button type="button" class="btn btn-primary btn-small" onClick={() => store.addObject(type)} disabled={!store.loaded} data-testid="add">+ {t('add')}</button>
            <button type="button" class="btn btn-small" disabled={sel < 0} onClick={() => store.duplicate(type, sel)} data-testid="duplicate">{t('duplicate')}</button>
            <button type="button" class="btn btn-small btn-danger-outline" disabled={sel < 0} onClick={() => askDelete(type, sel)} data-testid="delete">{t('remove')}</button>
          </div>
        </div>
        <ObjectList schema={schema} selected={sel} />
      </section>
      <Divider view={view} width={() => listPane.current?.getBoundingClientRect().width ?? LIST_LEAST}
        onWidth={(w, keep) => { setListWidth(w); if (keep) storeWidth(w); }} />
      <section class="detail-pane" ref={detail} data-testid="detail-pane">
        {sel >= 0 ? <ObjectPanel schema={schema} index={sel} /> : <div class="empty-note">{count ? t('selectObject') : t('noObjects')}</div>}
      </section>
    </div>
  );
}
