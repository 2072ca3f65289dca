import { STATE_FIELDS, type StateField } from '../schema';
import { live } from '../app_state';
import { label, t } from '../i18n';
import { timeOf } from '../model/log';
import { isMap, type Json, type JsonMap } from '../model/json';
import { formatStateValue } from '../format';
import { useNow, useSubscribe } from './hooks';

function Rows({ kind, record }: { kind: string; record: JsonMap }) {
  const fields = STATE_FIELDS[kind] ?? [];
  const keys = [...fields.map((f) => f.key).filter((k) => k in record), ...Object.keys(record).filter((k) => !fields.some((f) => f.key === k))];
  return (
    <dl class="state-grid">
      {keys.map((k) => {
        const f: StateField | undefined = fields.find((x) => x.key === k);
        const v: Json = record[k];
        return (
          <div class={`state-row ${isMap(v) ? 'state-nested' : ''}`} key={k}>
            <dt>{f ? label(f) : k}</dt>
            <dd>{isMap(v) ? <Rows kind={`${kind}.${k}`} record={v} /> : formatStateValue(f, v)}</dd>
          </div>
        );
      })}
    </dl>
  );
}

export function StatePanel({ kind, id }: { kind: string; id: number }) {
  useSubscribe(live);
  const now = useNow(1000);
  const record = live.records.get(id);
  const stale = live.isStale(now);
  return (
    <section class="card state-card" data-testid="state-panel">
      <div class="card-head">
        <h3>{t('state')}</h3>
        {live.updatedAt !== null && (
          <span class={`muted small ${stale ? 'stale' : ''}`} data-testid="state-time">
            {t('lastUpdate')} {timeOf(new Date(live.updatedAt))}{stale ? ` — ${t('stale')}` : ''}
          </span>
        )}
      </div>
      {record ? <Rows kind={kind} record={record} /> : <p class="muted">{t('noState')}</p>}
    </section>
  );
}
