// Choosing an object by name among the types a reference may point to.
import { useEffect, useRef, useState } from 'preact/hooks';
import { TYPES } from '../schema';
import { store } from '../app_state';
import { label, t } from '../i18n';
import { objectId, objectName, objectsOf } from '../model/document';
import { docIndex } from '../model/index';

interface Props {
  targets: string[] | undefined;
  fixed?: boolean;       // only the target types; otherwise they come first and any object follows
  nullable?: boolean;
  onPick: (id: number | null) => void;
  onClose: () => void;
}

const LIMIT = 100;

export function ReferencePicker({ targets, fixed, nullable, onPick, onClose }: Props) {
  const [query, setQuery] = useState('');
  const input = useRef<HTMLInputElement>(null);
  const root = useRef<HTMLDivElement>(null);
  useEffect(() => {
    input.current?.focus();
    const outside = (e: MouseEvent) => { if (root.current && !root.current.contains(e.target as Node)) onClose(); };
    document.addEventListener('mousedown', outside);
    return () => document.removeEventListener('mousedown', outside);
  }, [onClose]);
  const any = !targets || targets.includes('*');
  const q = query.trim().toLocaleLowerCase('ru');
  const preferred = any ? [] : TYPES.filter((ty) => targets!.includes(ty.type))
    .flatMap((ty) => objectsOf(store.doc, ty.type).map((obj) => ({ type: ty.type, obj })));
  const candidates = any ? docIndex(store.doc).all
    : fixed ? preferred : [...preferred, ...docIndex(store.doc).all.filter((r) => !targets!.includes(r.type))];
  const matches = [];
  for (const c of candidates) {
    if (!q || objectName(c.obj).toLocaleLowerCase('ru').includes(q) || String(objectId(c.obj)).startsWith(q)) matches.push(c);
    if (matches.length >= LIMIT) break;
  }
  const typeLabel = (name: string) => { const ty = TYPES.find((x) => x.type === name); return ty ? label(ty) : name; };
  return (
    <div class="picker" ref={root} onKeyDown={(e) => { if (e.key === 'Escape') { e.stopPropagation(); onClose(); } }}>
      <input ref={input} type="search" placeholder={t('search')} value={query} onInput={(e) => setQuery((e.target as HTMLInputElement).value)} />
      <ul role="listbox">
        {nullable && <li role="option" class="picker-none" onClick={() => onPick(null)}>— {t('notSet')}</li>}
        {matches.map((m) => (
          <li role="option" key={`${m.type}${String(m.obj.id)}`} data-id={String(m.obj.id)} onClick={() => onPick(objectId(m.obj))}>
            <span class="picker-name">{objectName(m.obj) || '—'}</span>
            <span class="picker-meta">#{String(m.obj.id)} · {typeLabel(m.type)}</span>
          </li>
        ))}
        {!matches.length && <li class="picker-empty">{t('nothingFound')}</li>}
      </ul>
    </div>
  );
}
