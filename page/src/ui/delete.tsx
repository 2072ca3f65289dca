// Deleting an object that others point at leaves them dangling: say which ones first.
import { store, ui } from '../app_state';
import { label, t } from '../i18n';
import { objectId } from '../model/document';
import { referrersOf } from '../model/index';
import { describeObject } from '../model/validation';
import { TYPES } from '../schema';

export function askDelete(type: string, index: number): void {
  const obj = store.object(type, index);
  if (!obj) return;
  const refs = referrersOf(store.doc, objectId(obj), type).filter((r) => !(r.type === type && r.index === index));
  ui.set({
    modal: {
      title: t('deleteTitle'),
      danger: true,
      confirmLabel: t('remove'),
      children: (
        <div>
          <p>{describeObject(type, obj)}</p>
          {refs.length > 0 && (
            <div class="warning-box" data-testid="referrers">
              <p>{t('referencedBy')}</p>
              <ul class="plain-list">
                {refs.slice(0, 30).map((r) => {
                  const ty = TYPES.find((x) => x.type === r.type);
                  return <li key={`${r.type}${r.index}${r.path.join('.')}`}>{describeObject(r.type, r.obj)} — {ty ? label(r.field) : r.path.join('.')}</li>;
                })}
                {refs.length > 30 && <li>… {refs.length - 30}</li>}
              </ul>
            </div>
          )}
        </div>
      ),
      onConfirm: () => store.remove(type, index),
    },
  });
}
