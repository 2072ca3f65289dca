// Sends the edited objects to the controller at once, with the next change counter.
import { store, ui, messages } from '../app_state';
import { t, tf } from '../i18n';
import { afterObjectsApplied, changeSet, nextCounter } from '../model/changes';
import { setIn } from '../model/document';
import { validate, saveErrorText, describeObject } from '../model/validation';
import { changeObjects, removeObjects } from '../bridge';

export function applyToController(): void {
  const error = saveErrorText(validate(store.doc, store.base, store.drafts.values()));
  if (error) {
    ui.set({ modal: { title: t('errors'), children: <pre class="pre-wrap">{error}</pre> } });
    return;
  }
  const changes = changeSet(store.base, store.doc);
  if (!changes.changed.length && !changes.removed.length) {
    // Nothing to send: a counter line alone would only claim a change the controller never got.
    ui.set({
      modal: {
        title: t('apply'),
        children: (
          <div>
            <p data-testid="nothing-to-apply">{t('noObjectChanges')}</p>
            {changes.settingsChanged.length > 0 && <p class="warning-box">{t('settingsNotApplied')}</p>}
          </div>
        ),
      },
    });
    return;
  }
  const counter = nextCounter(store.doc);
  ui.set({
    modal: {
      title: t('applyTitle'),
      confirmLabel: t('apply'),
      children: (
        <div>
          <p>{t('toSend')}: {changes.changed.length}</p>
          <ul class="plain-list">{changes.changed.slice(0, 20).map((c) => <li key={`${c.type}${String(c.value.id)}`}>{describeObject(c.type, c.value)}</li>)}</ul>
          <p>{t('toRemove')}: {changes.removed.length}</p>
          <ul class="plain-list">{changes.removed.slice(0, 20).map((r) => <li key={`${r.type}${r.id}`}>#{r.id}</li>)}</ul>
          {changes.settingsChanged.length > 0 && <p class="warning-box" data-testid="settings-not-applied">{t('settingsNotApplied')}</p>}
        </div>
      ),
      onConfirm: () => {
        if (!removeObjects(changes.removed.map((r) => r.id))) {
          messages.add(t('jApplyFailed'), 'error');
          return;
        }
        changeObjects(changes.changed, counter.packed);
        messages.add(tf('jApplied', changes.changed.length, changes.removed.length, counter.value));
        const counters = store.doc.counters && typeof store.doc.counters === 'object' ? store.doc.counters : {};
        const doc = setIn({ ...store.doc, counters }, ['counters', counter.author], counter.value);
        store.commit(doc);
        store.rebase(afterObjectsApplied(store.base.doc, doc));
      },
    },
  });
}
