// The program's templates: objects kept for other installations, inserted through the copy view.
import './copy.css';
import { ui } from '../../app_state';
import { t } from '../../i18n';
import { offers } from '../../bridge';
import { useSubscribe } from '../../ui/hooks';
import { modifiedText } from '../model/copy_session';
import { askDeleteTemplate, askRename, bilingual, insertTemplate, leaveTemplates, openTemplateFile, refreshTemplates, shelf } from './copy_actions';

export function TemplatesView() {
  useSubscribe(shelf, ui);
  return (
    <div class="single-view templates-view" data-testid="templates-view">
      <div class="panel-head">
        <div>
          <h2>{t('templates')}</h2>
          <div class="muted">{t('templatesHint')}</div>
        </div>
        <div class="header-actions">
          {offers('listTemplates') && <button type="button" class="btn" data-testid="templates-refresh" onClick={refreshTemplates}>{t('refresh')}</button>}
          <button type="button" class="btn" data-testid="templates-back" onClick={leaveTemplates}>{t('back')}</button>
        </div>
      </div>
      {shelf.failure !== undefined && <p class="issue issue-error" data-testid="templates-failure">{bilingual(shelf.failure)}</p>}
      {!shelf.list.length ? <p class="muted" data-testid="no-templates">{t('noTemplates')}</p> : (
        <table class="card copy-table templates-table" data-testid="templates-list">
          <thead><tr><th>{t('name')}</th><th>{t('templateModified')}</th><th /></tr></thead>
          <tbody>
            {shelf.list.map((tpl) => (
              <tr key={tpl.name} data-name={tpl.name}>
                <td class="template-name">{tpl.name}</td>
                <td class="muted template-time">{modifiedText(tpl.modified)}</td>
                <td><div class="template-actions">
                  {offers('insertTemplate') && <button type="button" class="btn btn-small btn-primary" data-testid="template-insert" onClick={() => insertTemplate(tpl.name)}>{t('insert')}</button>}
                  {offers('renameTemplate') && <button type="button" class="btn btn-small" data-testid="template-rename" onClick={() => askRename(tpl.name)}>{t('rename')}</button>}
                  {offers('openTemplateFile') && <button type="button" class="btn btn-small" data-testid="template-open" onClick={() => openTemplateFile(tpl.name)}>{t('openAsFile')}</button>}
                  {offers('deleteTemplate') && <button type="button" class="btn btn-small btn-danger-outline" data-testid="template-delete" onClick={() => askDeleteTemplate(tpl.name)}>{t('remove')}</button>}
                </div></td>
              </tr>
            ))}
          </tbody>
        </table>
      )}
    </div>
  );
}
