// The controller's configuration versions, newest first: compare two of them, or one with the open
// document; open one in the editor; restore one to the controller.
import './history.css';
import { store, ui } from '../../app_state';
import { t, tf } from '../../i18n';
import { offers } from '../../bridge';
import { useSubscribe } from '../../ui/hooks';
import { actionWord, syncBadge, versionTime, type Bilingual } from '../model/versions';
import { compareChosen, compareWithOpen, history, sync, leaveHistory, openVersion, refreshHistory, restoreVersion } from '../actions';

const bilingual = (text: Bilingual | null) => (text ? text[ui.english ? 1 : 0] : t('copyBadAnswer'));

export function HistoryView() {
  useSubscribe(history, ui, store, sync);
  const h = history;
  const pair = h.comparison();
  const shared = syncBadge(sync.value, ui.english);
  return (
    <div class="history-view" data-testid="history-view">
      <div class="panel-head">
        <div>
          <h2 data-testid="history-title">{h.serial ? tf('historyOf', h.serial) : t('historyNoSerial')}</h2>
          {h.listed && <div class="muted" data-testid="history-remote">{tf('historyRemote', h.remote ?? t('historyRemoteNotSet'))}</div>}
          {shared && <div class={`small history-sync sync-${shared.state}`} data-testid="history-sync">{shared.word}: {shared.title}</div>}
        </div>
        <div class="header-actions">
          {h.loading && <span class="muted" data-testid="history-loading">{t('historyLoading')}</span>}
          {offers('compareVersions') && (
            <button type="button" class="btn btn-primary" data-testid="history-compare" disabled={!pair} title={t('compareChosenHint')} onClick={compareChosen}>
              {t('compareChosen')}{h.chosen.length ? ` (${h.chosen.length}/2)` : ''}
            </button>
          )}
          {/* Never disabled while a list is out: a program that did not answer must not lock the view, and
              only the answer to the request asked last counts. */}
          <button type="button" class="btn" data-testid="history-refresh" onClick={refreshHistory}>{t('refresh')}</button>
          <button type="button" class="btn" data-testid="history-back" onClick={leaveHistory}>{t('back')}</button>
        </div>
      </div>
      {h.failure !== undefined && <p class="issue issue-error" data-testid="history-failure">{bilingual(h.failure)}</p>}
      {h.listed && !h.versions.length ? <p class="muted" data-testid="history-empty">{t('historyEmpty')}</p> : h.versions.length > 0 && (
        <div class="history-scroll">
          <table class="card history-table" data-testid="history-list">
            <thead>
              <tr>
                <th class="h-choose"><span class="sr-only">{t('historyChoose')}</span></th>
                <th>{t('historyTime')}</th><th>{t('historyAction')}</th><th>{t('historyAuthor')}</th>
                <th>{t('historySummary')}</th><th class="h-num">{t('historyObjects')}</th><th />
              </tr>
            </thead>
            <tbody>
              {h.versions.map((v) => (
                <tr key={v.id} data-id={v.id} data-action={v.action} class={h.isChosen(v.id) ? 'chosen' : ''}>
                  <td class="h-choose">
                    <input type="checkbox" data-testid="history-choose" checked={h.isChosen(v.id)} aria-label={`${t('historyChoose')}: ${v.short_id}`}
                      onChange={(e) => h.choose(v.id, (e.target as HTMLInputElement).checked)} />
                  </td>
                  <td class="h-time">
                    <div>{versionTime(v, ui.english)}</div>
                    <div class="h-id" title={v.id}>{v.short_id}</div>
                  </td>
                  <td class="h-action">{actionWord(v.action)}</td>
                  <td class="h-author">{v.author}</td>
                  <td class="h-summary" lang="en">{v.summary}</td>
                  <td class="h-num">{v.objects ?? ''}</td>
                  <td><div class="h-actions">
                    {offers('compareVersionWithDocument') && (
                      <button type="button" class="btn btn-small" data-testid="history-compare-open" disabled={!store.loaded}
                        title={store.loaded ? undefined : t('compareWithOpenNone')} onClick={() => compareWithOpen(v.id)}>{t('compareWithOpen')}</button>
                    )}
                    {offers('openVersion') && <button type="button" class="btn btn-small" data-testid="history-open" title={t('openVersionHint')} onClick={() => openVersion(v.id)}>{t('openVersion')}</button>}
                    {offers('restoreVersion') && <button type="button" class="btn btn-small btn-danger-outline" data-testid="history-restore" title={t('restoreVersionHint')} onClick={() => restoreVersion(v.id)}>{t('restoreVersion')}</button>}
                  </div></td>
                </tr>
              ))}
            </tbody>
          </table>
        </div>
      )}
    </div>
  );
}
