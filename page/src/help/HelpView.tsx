// The manual, in the language the page speaks: a list of topics, then each topic.
import { ui } from '../app_state';
import { t } from '../i18n';
import { useSubscribe } from '../ui/hooks';
import { leaveHelp } from '../ui/help_actions';
import { MANUAL, type Block, type Words } from './manual';

function say(words: Words): string {
  return words[ui.english ? 1 : 0];
}

function BlockView({ block }: { block: Block }) {
  if ('p' in block) return <p>{say(block.p)}</p>;
  if ('list' in block) return <ul>{block.list.map((item, i) => <li key={i}>{say(item)}</li>)}</ul>;
  return (
    <table class="help-keys">
      <tbody>{block.keys.map(([keys, what]) => <tr key={keys}><td><kbd>{keys}</kbd></td><td>{say(what)}</td></tr>)}</tbody>
    </table>
  );
}

export function HelpView({ topic }: { topic?: string }) {
  useSubscribe(ui);
  return (
    <div class="single-view help" data-testid="help">
      <div class="help-head">
        <h2>{t('help')}</h2>
        <button type="button" class="btn btn-ghost" onClick={leaveHelp} data-testid="help-back">{t('back')}</button>
      </div>
      <nav class="help-topics">
        {MANUAL.map((s) => <a key={s.id} href={`#help-${s.id}`} class={s.id === topic ? 'current' : ''}
          onClick={(e) => { e.preventDefault(); document.getElementById(`help-${s.id}`)?.scrollIntoView(); }}>{say(s.title)}</a>)}
      </nav>
      {MANUAL.map((s) => (
        <section key={s.id} id={`help-${s.id}`} data-topic={s.id}>
          <h3>{say(s.title)}</h3>
          {s.body.map((b, i) => <BlockView key={i} block={b} />)}
        </section>
      ))}
    </div>
  );
}
