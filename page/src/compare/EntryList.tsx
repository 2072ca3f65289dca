// Entries of a comparison grouped like the navigation: the device settings, each object type under
// its name, the unknown lines. An object's entry is a link to it in the page's document.
import './compare.css';
import { SETTINGS_FIELDS, typeByName } from '../schema';
import { isEnglish, label, t } from '../i18n';
import type { Doc } from '../model/json';
import type { Entry } from './diff';
import { describeChange, fieldAt } from './summary';
import { canTake } from '../copy/model/take';
import type { Taker } from './take_actions';

export interface EntryListProps {
  entries: Entry[];
  doc: Doc;             // the document the links and references lead into
  onOpenObject(type: string, id: number): void;
  onOpenSettings(): void;
  /** Offered when the other side's whole document is at hand: every difference can be taken from it. */
  take?: Taker;
}

function heading(e: Entry): string {
  if (e.type) { const ty = typeByName(e.type); return ty ? label(ty) : e.type; }
  return e.kind.startsWith('unknown_') ? t('unknownLines') : t('settings');
}

const TAGS: Record<string, [string, string, string]> = {
  added: ['добавлен', 'added', 'tag-added'], removed: ['удалён', 'removed', 'tag-removed'], changed: ['изменён', 'changed', 'tag-changed'],
};

function TakeButton({ onClick, testid }: { onClick(): void; testid: string }) {
  return <button type="button" class="btn btn-small take" title={t('takeHint')} data-testid={testid} onClick={onClick}>{t('take')}</button>;
}

function EntryRow({ entry, doc, onOpenObject, onOpenSettings, take }: { entry: Entry } & Omit<EntryListProps, 'entries'>) {
  const [russian, english, tagClass] = TAGS[entry.kind.slice(entry.kind.indexOf('_') + 1)];
  const tag = isEnglish() ? english : russian;
  const takeable = !!take && canTake(entry);
  let title;
  if (entry.type) {
    const text = `#${String(entry.id)}${entry.name ? ` «${entry.name}»` : ''}`;
    const present = Array.isArray(doc[entry.type]) && (doc[entry.type] as Doc[]).some((o) => o?.id === entry.id);
    title = present && typeof entry.id === 'number'
      ? <button type="button" class="link" data-testid="compare-link" onClick={() => onOpenObject(entry.type!, entry.id as number)}>{text}</button>
      : <span>{text}</span>;
  } else if (entry.line !== undefined) {
    title = <code>{entry.line}</code>;
  } else {
    title = <button type="button" class="link" onClick={onOpenSettings}>{fieldAt(SETTINGS_FIELDS, entry.key!).text}</button>;
  }
  return (
    <li class="compare-entry" data-kind={entry.kind} data-type={entry.type ?? ''} data-id={entry.id ?? ''}>
      <span class={`tag ${tagClass}`}>{tag}</span>{title}
      {takeable && <TakeButton testid="take" onClick={() => take!.entry(entry)} />}
      {entry.changes && entry.changes.length > 0 && (
        <ul class="compare-changes">
          {entry.changes.map((c) => {
            const d = describeChange(entry, c, doc);
            return (
              <li key={c.path} data-path={c.path}><span class="compare-where">{d.where}</span>: <span class="compare-old">{d.old}</span> → <span class="compare-new">{d.now}</span>
                {takeable && entry.changes!.length > 1 && <TakeButton testid="take-change" onClick={() => take!.change(entry, c.path)} />}
              </li>
            );
          })}
        </ul>
      )}
    </li>
  );
}

export function EntryList(props: EntryListProps) {
  const groups: { title: string; entries: Entry[] }[] = [];
  for (const e of props.entries) {
    const title = heading(e);
    if (!groups.length || groups[groups.length - 1].title !== title) groups.push({ title, entries: [] });
    groups[groups.length - 1].entries.push(e);
  }
  return (
    <div class="compare-groups" data-testid="compare-entries">
      {groups.map((g) => (
        <section key={g.title} class="compare-group">
          <h3>{g.title}
            {props.take && g.entries.some(canTake) && (
              <button type="button" class="btn btn-small take" data-testid="take-type" title={t('takeHint')}
                onClick={() => props.take!.entries(g.entries.filter(canTake))}>{t('takeType')}</button>
            )}
          </h3>
          <ul class="card change-list">
            {g.entries.map((e, i) => <EntryRow key={i} entry={e} doc={props.doc} onOpenObject={props.onOpenObject} onOpenSettings={props.onOpenSettings} take={props.take} />)}
          </ul>
        </section>
      ))}
    </div>
  );
}
