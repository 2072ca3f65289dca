// What was edited since the configuration was loaded (or last applied to the controller).
import { SETTINGS_FIELDS, TYPES } from '../schema';
import { store, ui } from '../app_state';
import { label, t } from '../i18n';
import { changeSet } from '../model/changes';
import { objectId } from '../model/document';
import { describeObject } from '../model/validation';
import { useSubscribe } from './hooks';

export function ChangesView() {
  useSubscribe(store);
  const c = changeSet(store.base, store.doc);
  const open = (type: string, id: number) => {
    ui.set({ view: { kind: 'type', type } });
    store.select({ type, id });
  };
  const typeLabel = (name: string) => { const ty = TYPES.find((x) => x.type === name); return ty ? label(ty) : name; };
  return (
    <div class="single-view" data-testid="changes-view">
      <div class="panel-head"><h2>{t('changed')}</h2></div>
      {!c.changed.length && !c.removed.length && !c.settingsChanged.length && <p class="muted">{t('noChanges')}</p>}
      <ul class="card change-list">
        {c.changed.map((x) => (
          <li key={`${x.type}${String(x.value.id)}`}>
            <span class={`tag tag-${store.base.status(x.type, x.value)}`}>{store.base.status(x.type, x.value) === 'added' ? t('newObject') : t('modified')}</span>
            <button type="button" class="link" onClick={() => open(x.type, objectId(x.value))}>{describeObject(x.type, x.value)}</button>
          </li>
        ))}
        {c.removed.map((r) => (
          <li key={`-${r.type}${r.id}`}><span class="tag tag-removed">{t('removed')}</span>{typeLabel(r.type)} #{r.id}</li>
        ))}
        {c.settingsChanged.map((k) => {
          const f = SETTINGS_FIELDS.find((x) => x.key === k);
          return (
            <li key={`s-${k}`}><span class="tag tag-changed">{t('modified')}</span>
              <button type="button" class="link" onClick={() => ui.set({ view: { kind: 'settings' } })}>{t('settings')}: {f ? label(f) : k}</button>
            </li>
          );
        })}
      </ul>
    </div>
  );
}
