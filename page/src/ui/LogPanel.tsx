import { useEffect, useRef } from 'preact/hooks';
import { messages, ui } from '../app_state';
import { t } from '../i18n';
import { timeOf } from '../model/log';
import { useSubscribe } from './hooks';

function copyText(text: string): void {
  if (navigator.clipboard?.writeText) {
    navigator.clipboard.writeText(text).catch(() => fallbackCopy(text));
  } else fallbackCopy(text);
}

function fallbackCopy(text: string): void {
  const area = document.createElement('textarea');
  area.value = text;
  document.body.appendChild(area);
  area.select();
  document.execCommand('copy');
  area.remove();
}

export function LogPanel() {
  useSubscribe(messages, ui);
  const list = useRef<HTMLOListElement>(null);
  useEffect(() => { if (list.current) list.current.scrollTop = list.current.scrollHeight; }, [messages.entries.length, ui.logOpen]);
  return (
    <section class={`log ${ui.logOpen ? 'open' : ''}`} data-testid="log">
      <div class="log-head">
        <button type="button" class="btn btn-ghost btn-small" onClick={() => ui.set({ logOpen: !ui.logOpen })}>{ui.logOpen ? '▾' : '▸'} {t('log')} <span class="muted">{messages.entries.length}</span></button>
        <div class="toolbar">
          <button type="button" class="btn btn-ghost btn-small" onClick={() => copyText(messages.text())}>{t('copy')}</button>
          <button type="button" class="btn btn-ghost btn-small" onClick={() => messages.clear()} data-testid="log-clear">{t('clear')}</button>
        </div>
      </div>
      {ui.logOpen && messages.entries.length > 0 && (
        <ol class="log-lines" ref={list}>
          {messages.entries.map((e, i) => (
            <li key={i} class={`log-${e.level}`}>
              <time>{timeOf(e.time)}</time><span class="log-text">{e.say()}</span>
              {e.detail !== undefined && <span class="log-detail">{e.detail}</span>}
            </li>
          ))}
        </ol>
      )}
    </section>
  );
}
