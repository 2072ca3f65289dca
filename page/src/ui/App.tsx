import { useEffect } from 'preact/hooks';
import { store, ui } from '../app_state';
import { setEnglish, t } from '../i18n';
import { useSubscribe } from './hooks';
import { Header } from './Header';
import { Sidebar } from './Sidebar';
import { TypeView } from './TypeView';
import { SettingsView } from './SettingsView';
import { UnknownLinesView } from './UnknownLinesView';
import { SearchResults } from './SearchResults';
import { IssuesView } from './IssuesView';
import { ChangesView } from '../compare/ChangesView';
import { LogPanel } from './LogPanel';
import { Modal } from './Modal';
import { HelpView } from '../help/HelpView';
import { showHelp } from './help_actions';
import { TrendsView } from '../trends/ui/TrendsView';
import { CopyView } from '../copy/ui/CopyView';
import { TemplatesView } from '../copy/ui/TemplatesView';
import { HistoryView } from '../history/ui/HistoryView';

function isEditable(target: EventTarget | null): boolean {
  const el = target as HTMLElement | null;
  return !!el && (el.tagName === 'INPUT' || el.tagName === 'TEXTAREA' || el.tagName === 'SELECT' || el.isContentEditable);
}

export function App() {
  useSubscribe(ui, store);
  setEnglish(ui.english);
  document.title = t('title');
  useEffect(() => {
    // Text fields keep the browser's own undo; elsewhere the keys undo document edits.
    const key = (e: KeyboardEvent) => {
      if (e.key === 'F1') {
        showHelp();
        e.preventDefault();
        return;
      }
      if (!(e.ctrlKey || e.metaKey)) return;
      const k = e.key.toLowerCase();
      if (k === 'f' || e.code === 'KeyF') {
        const search = document.querySelector<HTMLInputElement>('[data-testid=search]');
        search?.focus();
        search?.select();
        e.preventDefault();
        return;
      }
      if (isEditable(e.target)) return;
      if (k === 'z' && !e.shiftKey) { store.undo(); e.preventDefault(); }
      else if (k === 'y' || (k === 'z' && e.shiftKey)) { store.redo(); e.preventDefault(); }
    };
    window.addEventListener('keydown', key);
    return () => window.removeEventListener('keydown', key);
  }, []);
  const v = ui.view;
  return (
    <div class="app" lang={ui.english ? 'en' : 'ru'}>
      <Header />
      {v.kind === 'trends' && !ui.query.trim() ? <div class="body"><TrendsView /></div>
        : v.kind === 'history' && !ui.query.trim() ? <div class="body"><HistoryView /></div> : <div class="body">
        <Sidebar />
        <main class="main">
          {v.kind === 'help' ? <HelpView />
            : v.kind === 'copy' && !ui.query.trim() ? <CopyView />
            : v.kind === 'templates' && !ui.query.trim() ? <TemplatesView />
            : !store.loaded ? <div class="banner" data-testid="no-config">{t('noConfig')}</div>
            : ui.query.trim() ? <SearchResults query={ui.query} />
            : v.kind === 'type' ? <TypeView type={v.type} />
            : v.kind === 'settings' ? <SettingsView />
            : v.kind === 'issues' ? <IssuesView />
            : v.kind === 'changes' ? <ChangesView />
            : v.kind === 'unknown' ? <UnknownLinesView />
            : null}
        </main>
      </div>}
      <LogPanel />
      {ui.modal && <Modal {...ui.modal} onClose={() => ui.set({ modal: null })} />}
    </div>
  );
}
