import { typeByName } from '../schema';
import { store } from '../app_state';
import { label, t } from '../i18n';
import { rawList } from '../model/document';
import { useSubscribe } from './hooks';
import { ObjectList } from './ObjectList';
import { ObjectPanel } from './ObjectPanel';
import { askDelete } from './delete';

export function TypeView({ type }: { type: string }) {
  useSubscribe(store);
  const schema = typeByName(type);
  if (!schema) return null;
  const sel = store.selection && store.selection.type === type ? store.indexOf() : -1;
  const count = rawList(store.doc, type).length;
  return (
    <div class="type-view">
      <section class="list-pane">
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
      <section class="detail-pane" data-testid="detail-pane">
        {sel >= 0 ? <ObjectPanel schema={schema} index={sel} /> : <div class="empty-note">{count ? t('selectObject') : t('noObjects')}</div>}
      </section>
    </div>
  );
}
