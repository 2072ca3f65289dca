// Commands to the controller for one object (or for the whole controller), each with its small form.
// Those that switch equipment ask first, naming the object; every one goes into the journal.
import { useState } from 'preact/hooks';
import { commandByName, OBJECT_COMMANDS, type CommandArg, type CommandSchema, type FieldSchema, type TypeSchema } from '../schema';
import { messages, store, ui } from '../app_state';
import { label, t, tf } from '../i18n';
import type { Json, JsonMap } from '../model/json';
import { sendCommand } from '../bridge';
import { commandLine, confirmQuestion } from '../command_texts';
import { FieldEditor, initialValue } from './FieldEditor';

function argField(a: CommandArg): FieldSchema {
  return { ...a, nullValue: a.nullValue, default: a.default } as FieldSchema;
}

function startArgs(cmd: CommandSchema): JsonMap {
  const out: JsonMap = {};
  for (const a of cmd.args) out[a.key] = a.default !== undefined ? (a.default as Json) : initialValue(argField(a));
  return out;
}

export function send(cmd: CommandSchema, id: number, args: JsonMap): void {
  // Said again in whichever language the page speaks when the journal is looked at.
  const doc = store.doc;
  const line = () => commandLine(cmd, id, args, doc);
  const go = () => {
    if (sendCommand(id, cmd.name, args)) messages.add(() => tf('jSent', line()));
    else messages.add(() => tf('jNotSent', line()), 'error');
  };
  const question = confirmQuestion(cmd, id, args, store.doc);
  if (!question) {
    go();
    return;
  }
  ui.set({
    modal: {
      title: label(cmd), children: <p data-testid="confirm-text">{question}</p>, confirmLabel: t('send'), danger: true, onConfirm: go,
      onCancel: () => messages.add(() => tf('jCancelled', line())),
    },
  });
}

function CommandForm({ cmd, id }: { cmd: CommandSchema; id: number }) {
  const [args, setArgs] = useState<JsonMap>(() => startArgs(cmd));
  const asks = confirmQuestion(cmd, id, args, store.doc) !== null;
  return (
    <form class="command-form" data-command={cmd.name} onSubmit={(e) => { e.preventDefault(); send(cmd, id, args); }}>
      <div class="command-title">{label(cmd)}</div>
      {cmd.args.map((a) => (
        <label key={a.key} class="command-arg">
          <span>{label(a)}</span>
          <FieldEditor field={argField(a)} value={args[a.key]} id={`cmd-${cmd.name}-${a.key}`}
            onSet={(p, v) => { if (p.length === 0) setArgs({ ...args, [a.key]: v ?? null }); }} />
        </label>
      ))}
      <button type="submit" class={`btn btn-small ${asks ? 'btn-danger-outline' : ''}`}>{t('send')}</button>
    </form>
  );
}

export function CommandList({ names, id, title }: { names: string[]; id: number; title: string }) {
  const cmds = names.map(commandByName).filter((c): c is CommandSchema => c !== undefined);
  if (!cmds.length) return null;
  return (
    <section class="card" data-testid="commands">
      <div class="card-head"><h3>{title}</h3></div>
      <div class="command-grid">{cmds.map((c) => <CommandForm key={`${c.name}-${id}`} cmd={c} id={id} />)}</div>
    </section>
  );
}

export function CommandPanel({ schema, id }: { schema: TypeSchema; id: number }) {
  return <CommandList names={[...schema.commands, ...OBJECT_COMMANDS.filter((n) => !schema.commands.includes(n))]} id={id} title={t('commands')} />;
}
