import { link, ui } from '../app_state';
import { useSubscribe } from './hooks';
import type { Connection, Source } from '../model/link';

const STATES: Record<Connection['state'], [string, string]> = {
  none: ['контроллер не выбран', 'no controller'],
  disconnected: ['отключён', 'disconnected'],
  connected: ['подключён', 'connected'],
  logged_in: ['вход выполнен', 'logged in'],
};

function sourceText(source: Source, en: boolean): string {
  if (source.kind === 'file') return `${en ? 'File' : 'Файл'} ${source.path}`;
  if (source.kind === 'controller') return `${en ? 'Controller' : 'Контроллер'} ${source.serial}, ${en ? 'read' : 'прочитано'} ${source.time}`;
  return '';
}

/** The controller link and the shown document's source, in the header. */
export function LinkStatus() {
  useSubscribe(link, ui);
  const en = ui.english;
  const { entry, state } = link.connection;
  const source = sourceText(link.source, en);
  return (
    <div class="link-status">
      <div class={`link-connection link-${state}`} data-testid="connection" data-state={state}>
        {entry && <span class="link-entry">{entry}: </span>}{STATES[state][en ? 1 : 0]}
      </div>
      {source && <div class="link-source" data-testid="source">{source}</div>}
    </div>
  );
}
