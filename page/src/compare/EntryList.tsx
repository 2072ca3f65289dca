// Entries of a comparison grouped like the navigation: the device settings, each object type under
// its name, the unknown lines. An object's entry is a link to it in the page's document.
import './compare.css';
import { SETTINGS_FIELDS, typeByName } from '../schema';
import { isEnglish, label, t } from '../i18n';
import type { Doc } from '../model/json';
import type { Entry } from './diff';
import { describeChange, fieldAt } from './summary';

export interface EntryListProps {
  entries: Entry[];
  doc: Doc;             // the document the links and references lead into
  onOpenObject(type: string, id: number): void;
  onOpenSettings(): void;
}

function heading(e: Entry): string {
  if (e.type) { const ty = typeByName(e.type); return ty ? label(ty) : e.type; }
  return e.kind.startsWith('unknown_') ? t('unknownLines') : t('settings');
}

const TAGS: Record<string, [string, string, string]> = {
  added: ['добавлен', 'added', 'tag-added'], removed: ['удалён', 'removed', 'tag-removed'], changed: ['изменён', 'changed', 'tag-changed'],
};

function EntryRow({ entry, doc, onOpenObject, onOpenSettings }: { entry: Entry } & Omit<EntryListProps, 'entries'>) {
  const [russian, english, tagClass] = TAGS[entry.kind.slice(entry.kind.indexOf('_') + 1)];
  const tag = isEnglish() ? english : russian;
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
      {entry.changes && entry.changes.length > 0 && (
        <ul class="compare-changes">
          {entry.changes.map((c) => {
            const d = describeChange(entry, c, doc);
            return <li key={c.path} data-path={c.path}><span class="compare-where">{d.where}</span>: <span class="compare-old">{d.old}</span> → <span class="compare-new">{d.now}</span></li>;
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
          <h3>{g.title}</h3>
          <ul class="card change-list">
            {g.entries.map((e, i) => <EntryRow key={i} entry={e} doc={props.doc} onOpenObject={props.onOpenObject} onOpenSettings={props.onOpenSettings} />)}
          </ul>
        </section>
      ))}
    </div>
  );
}
