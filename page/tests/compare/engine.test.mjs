// The page's comparison against the utility's: velk diff --json and the page give the same entries for
// the same two configurations, and the summary line counts them in Russian.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { importBundle, repoDir } from '../support.mjs';

const C = await importBundle('tests/compare/entry.ts');
const velk = path.resolve(repoDir, process.env.VELK_CLI || 'build/dev/src/cli/velk');
const EXAMPLE_TEXT = readFileSync(path.join(repoDir, 'examples/config.txt'), 'utf8');

function run(args) {
  try {
    return { status: 0, out: execFileSync(velk, args, { encoding: 'utf8' }) };
  } catch (e) {
    return { status: e.status, out: e.stdout };
  }
}

// Each case edits the example's text; the line edits cover every kind of entry.
const lines = EXAMPLE_TEXT.split(/\r?\n/);
const edit = (f) => f([...lines]).join('\r\n');
const CASES = [
  ['the same text', (l) => l],
  ['objects in another order', (l) => [...l].reverse()],
  ['a setting changed, one added, one removed', (l) => l.map((x) => (x === '#S36=3' ? '#S36=4' : x)).filter((x) => !x.startsWith('#S203=')).concat(['#S214=dacha2'])],
  ['an object changed, one removed, one added', (l) => l.map((x) => x.replace("#Z12=12,'Сирена',255,180000,1", "#Z12=12,'Сирена 2',255,90000,1")).filter((x) => !x.startsWith('#Z11=')).concat(["#Z9999=29,'Новый брелок'"])],
  ['passwords changed', (l) => l.map((x) => x.replace('#S204=12345', '#S204=54321').replace("'7788'", "'1111'"))],
  ['unknown lines', (l) => l.concat(['junk line', '#S99=abc'])],
  ['emptied', () => ['#S36=3']],
];

test('the page and velk diff give the same entries', () => {
  const dir = mkdtempSync(path.join(tmpdir(), 'velk-compare-'));
  try {
    const a = path.join(dir, 'a.txt');
    writeFileSync(a, EXAMPLE_TEXT);
    const docA = JSON.parse(run(['config', 'read', a]).out);
    for (const [name, change] of CASES) {
      const b = path.join(dir, 'b.txt');
      writeFileSync(b, edit(change));
      const docB = JSON.parse(run(['config', 'read', b]).out);
      const velkDiff = run(['diff', '--json', a, b]);
      const expected = JSON.parse(velkDiff.out);
      assert.equal(velkDiff.status, expected.length ? 1 : 0, name);
      assert.deepEqual(C.diff(docA, docB), expected, name);
      assert.deepEqual(C.diff(docB, docA), JSON.parse(run(['diff', '--json', b, a]).out), `${name}, reversed`);
    }
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});

test('the summary line counts objects in Russian', () => {
  const entries = (changed, added, removed) => [
    ...Array(changed).fill({ kind: 'object_changed' }), ...Array(added).fill({ kind: 'object_added' }), ...Array(removed).fill({ kind: 'object_removed' }),
  ];
  const cases = [
    [entries(3, 1, 2), '3 объекта изменены, 1 добавлен, 2 удалены'],
    [entries(1, 0, 0), '1 объект изменён'],
    [entries(0, 5, 21), '5 объектов добавлены, 21 удалён'],
    [entries(11, 0, 0), '11 объектов изменены'],
    [[{ kind: 'setting_changed' }, { kind: 'unknown_added' }], '1 настройка изменена, 1 нераспознанная строка изменена'],
    [[], 'Различий нет'],
  ];
  for (const [list, text] of cases) assert.equal(C.summaryLine(list), text);
});

test('a change path leads to the field labels of the schema', () => {
  const scenarios = C.typeByName('scenarios').fields;
  assert.equal(C.fieldAt(scenarios, 'timetable.time').text, 'Расписание › Время суток');
  const users = C.typeByName('users').fields;
  const roles = C.fieldAt(users, 'role_list[1]');
  assert.equal(roles.text, 'Роли › № 2');
  assert.equal(roles.element, true);
  assert.equal(C.fieldAt(users, 'no_such_key').text, 'no_such_key');
});

test('the type names of velk diff are the schema\'s', () => {
  const dir = mkdtempSync(path.join(tmpdir(), 'velk-compare-'));
  try {
    // One object of every type in the example, all removed: velk names each type's group.
    const a = path.join(dir, 'a.txt');
    const b = path.join(dir, 'b.txt');
    writeFileSync(a, EXAMPLE_TEXT);
    writeFileSync(b, '');
    const headings = run(['diff', a, b]).out.split('\n').filter((l) => l && !l.startsWith(' '));
    const docA = JSON.parse(run(['config', 'read', a]).out);
    const expected = C.TYPES.filter((t) => Array.isArray(docA[t.type])).map((t) => t.label);
    assert.deepEqual(headings.filter((h) => h !== 'Настройки устройства' && h !== 'Нераспознанные строки'), expected);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});
