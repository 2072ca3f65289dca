// Sends the edited objects to the controller at once, with the next change counter.
import { store, ui, messages } from '../app_state';
import { t, tf } from '../i18n';
import { afterObjectsApplied, changeSet, nextCounter } from '../model/changes';
import { setIn } from '../model/document';
import { validate, saveErrorText, describeObject } from '../model/validation';
import { applyObjects } from '../bridge';

// The answer the page waits for after an Apply went to the program.
let awaiting: ((sent: boolean) => void) | null = null;

/** The program's answer to an Apply: whether the objects went to the controller. */
export function objectsApplied(sent: boolean): void {
  awaiting?.(sent === true);
}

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
        if (awaiting) {
          messages.add(() => t('jApplyPending'), 'error');
          return;
        }
        const sentDoc = store.doc;
        // The objects count as applied only once the program says they went: it may find that the
        // controller's configuration changed meanwhile, and the technician may then keep it.
        const answered = (sent: boolean) => {
          awaiting = null;
          if (!sent) {
            messages.add(() => t('jApplyNotSent'), 'error');
            return;
          }
          messages.add(() => tf('jApplied', changes.changed.length, changes.removed.length, counter.value));
          const withCounter = (doc: typeof sentDoc) => {
            const counters = doc.counters && typeof doc.counters === 'object' ? doc.counters : {};
            return setIn({ ...doc, counters }, ['counters', counter.author], counter.value);
          };
          store.commit(withCounter(store.doc));
          store.rebase(afterObjectsApplied(store.base.doc, withCounter(sentDoc)));
        };
        awaiting = answered;
        if (!applyObjects(changes.removed.map((r) => r.id), changes.changed, counter.packed, answered)) {
          awaiting = null;
          messages.add(() => t('jApplyFailed'), 'error');
        }
      },
    },
  });
}
