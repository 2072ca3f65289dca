// The copy view: the source's objects to choose from (grouped and searched like the editor's lists),
// then the program's preview of the copy, then the copy itself as one edit.
import './copy.css';
import { store, ui } from '../../app_state';
import { label, t, tf } from '../../i18n';
import { typeByName } from '../../schema';
import { offers } from '../../bridge';
import { useSubscribe } from '../../ui/hooks';
import { sourceGroups } from '../model/copy_session';
import { previewWords } from '../model/copy_preview';
import { askPreview, askSaveTemplate, bilingual, confirmCopy, copying, leaveCopy, sourceTitle } from './copy_actions';

function ChooserTools() {
  return (
    <div class="copy-tools">
      <input type="search" class="search" placeholder={t('copySearch')} value={copying.query} data-testid="copy-search"
        onInput={(e) => copying.setQuery((e.target as HTMLInputElement).value)} />
      <label class="check">
        <input type="checkbox" checked={copying.withReferences} data-testid="copy-with-references"
          onChange={(e) => copying.setWithReferences((e.target as HTMLInputElement).checked)} />
        {t('withReferences')}
      </label>
      <span class="muted" data-testid="copy-chosen">{tf('copyChosen', copying.chosen.size)}</span>
    </div>
  );
}

function Chooser() {
  const groups = sourceGroups(copying.doc, copying.query);
  const empty = !sourceGroups(copying.doc, '').length;
  return (
    <>
      {empty ? <p class="muted">{t('copyEmpty')}</p> : !groups.length ? <p class="muted">{t('nothingFound')}</p> : null}
      <div class="copy-groups" data-testid="copy-list">
        {groups.map((g) => {
          const schema = typeByName(g.type);
          const ids = g.objects.map((o) => o.id);
          const all = ids.every((id) => copying.chosen.has(id));
          return (
            <section class="copy-group" key={g.type} data-type={g.type}>
              <h3>
                <label class="check">
                  <input type="checkbox" checked={all} data-testid="copy-type" onChange={() => copying.choose(ids, !all)} />
                  {schema ? label(schema) : g.type} <span class="muted">({g.objects.length})</span>
                </label>
              </h3>
              <ul class="card copy-objects">
                {g.objects.map((o) => (
                  <li key={o.id} data-id={o.id}>
                    <label class="check">
                      <input type="checkbox" checked={copying.chosen.has(o.id)} data-testid="copy-object" onChange={() => copying.choose([o.id], !copying.chosen.has(o.id))} />
                      <span class="copy-name">{o.name || `#${o.id}`}</span><span class="muted">#{o.id}</span>
                    </label>
                  </li>
                ))}
              </ul>
            </section>
          );
        })}
      </div>
    </>
  );
}

function Preview() {
  if (copying.phase.kind !== 'preview') return null;
  const { report, document } = copying.phase.result;
  const words = previewWords(report, copying.doc, document);
  return (
    <div class="copy-preview" data-testid="copy-preview">
      {copying.renewed && <p class="issue issue-warning" data-testid="copy-renewed">{t('copyStale')}</p>}
      <h3>{tf('copyCopiedHead', words.copied.length)}</h3>
      <table class="card copy-table" data-testid="copy-copied">
        <thead><tr><th>{t('name')}</th><th>{t('copyOldId')}</th><th /><th>{t('copyNewId')}</th></tr></thead>
        <tbody>
          {words.copied.map((c) => (
            <tr key={`${c.type}${c.oldId}`} data-type={c.type} data-old={c.oldId} data-new={c.newId}>
              <td><span class="muted">{c.typeText} · </span>{c.name || '—'}</td><td>#{c.oldId}</td><td>→</td><td>#{c.newId}</td>
            </tr>
          ))}
        </tbody>
      </table>
      {words.cleared.length > 0 && (
        <section class="warning-box copy-cleared" data-testid="copy-cleared">
          <h3>{tf('copyClearedHead', words.cleared.length)}</h3>
          <ul class="plain-list">{words.cleared.map((w, i) => <li key={i}>{w}</li>)}</ul>
        </section>
      )}
      {words.rewritten.length > 0 && (
        <section data-testid="copy-rewritten">
          <h3>{tf('copyRewrittenHead', words.rewritten.length)}</h3>
          <ul class="card plain-list">{words.rewritten.map((w, i) => <li key={i}>{w}</li>)}</ul>
        </section>
      )}
      {words.kept.length > 0 && (
        <section data-testid="copy-kept">
          <h3>{tf('copyKeptHead', words.kept.length)}</h3>
          <ul class="card plain-list">{words.kept.map((w, i) => <li key={i}>{w}</li>)}</ul>
        </section>
      )}
    </div>
  );
}

export function CopyView() {
  useSubscribe(copying, store, ui);
  const source = copying.source;
  if (!source) return null;
  const phase = copying.phase;
  const chosen = copying.chosen.size > 0;
  return (
    <div class="single-view copy-view" data-testid="copy-view" data-phase={phase.kind}>
      <div class="copy-top">
        <div class="panel-head">
          <div>
            <div class="eyebrow">{t('copy')}</div>
            <h2>{sourceTitle(source)}</h2>
          </div>
          <div class="header-actions">
            {phase.kind === 'choose' && offers('saveTemplate') && (
              <button type="button" class="btn" disabled={!chosen} data-testid="copy-save-template"
                onClick={() => askSaveTemplate(copying.doc, copying.chosenIds())}>{t('saveAsTemplate')}</button>
            )}
            {phase.kind === 'choose' && offers('previewCopy') && (
              <button type="button" class="btn btn-primary" disabled={!chosen || !store.loaded} title={store.loaded ? undefined : t('noConfig')}
                data-testid="copy-preview-button" onClick={() => askPreview()}>{t('preview')}</button>
            )}
            {phase.kind === 'preview' && (
              <>
                <button type="button" class="btn" data-testid="copy-back" onClick={() => copying.back()}>{t('back')}</button>
                <button type="button" class="btn btn-primary" data-testid="copy-confirm" onClick={confirmCopy}>{t('copy')}</button>
              </>
            )}
            {phase.kind === 'failed' && <button type="button" class="btn" data-testid="copy-back" onClick={() => copying.back()}>{t('back')}</button>}
            <button type="button" class="btn" data-testid="copy-cancel" onClick={leaveCopy}>{t('cancel')}</button>
          </div>
        </div>
        {phase.kind === 'choose' && <ChooserTools />}
      </div>
      {phase.kind === 'choose' && <Chooser />}
      {phase.kind === 'waiting' && <p class="muted" data-testid="copy-waiting">{t('copyWaiting')}</p>}
      {phase.kind === 'failed' && <p class="issue issue-error" data-testid="copy-failed">{bilingual(phase.error)}</p>}
      <Preview />
    </div>
  );
}
