import { DEVICE_COMMANDS, SETTINGS_FIELDS } from '../schema';
import { store } from '../app_state';
import { t } from '../i18n';
import { isMap } from '../model/json';
import { TYPE_NAMES } from '../model/document';
import { useSubscribe } from './hooks';
import { FaultsContext, FieldsForm, type FieldFaults } from './FieldEditor';
import { SETTINGS_SCOPE } from '../model/store';
import { settingIssues } from '../model/validation';

function settingFaults(): FieldFaults {
  const out = new Map<string, { severity: 'error' | 'warning'; text: string }>();
  for (const i of settingIssues(store.doc, store.base, store.drafts.values())) {
    const key = i.path.join('.');
    if (out.get(key)?.severity !== 'error') out.set(key, { severity: i.severity, text: i.fault });
  }
  return out;
}
import { CommandList } from './CommandPanel';

export function SettingsView() {
  useSubscribe(store);
  const doc = store.doc;
  const counters = isMap(doc.counters) ? doc.counters : {};
  // Object lists, unknown lines and counters have views of their own.
  const skip = [...TYPE_NAMES, 'unknown', 'counters'];
  return (
    <div class="single-view" data-testid="settings-view">
      <div class="panel-head"><h2>{t('settings')}</h2></div>
      <CommandList names={DEVICE_COMMANDS} id={0} title={t('deviceCommands')} />
      <section class="card">
        <FaultsContext.Provider value={settingFaults()}>
          <FieldsForm fields={SETTINGS_FIELDS} map={doc} skip={skip} idPrefix="s" draft={{ scope: SETTINGS_SCOPE, path: [] }}
            original={store.base.doc} onSet={(path, value) => store.setSetting(path, value)} />
        </FaultsContext.Provider>
      </section>
      <section class="card">
        <div class="card-head"><h3>{t('counters')}</h3></div>
        <dl class="state-grid">
          {Object.entries(counters).map(([a, v]) => <div class="state-row" key={a}><dt>#{a}</dt><dd>{String(v)}</dd></div>)}
        </dl>
      </section>
    </div>
  );
}
