// The history's model: the program's answers read only in their known forms, choosing two versions and
// their order for a comparison, the words for the actions and the sync badge, and late answers.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { importBundle } from '../support.mjs';

const M = await importBundle('tests/history/entry.ts');
const UTC = () => 0;
const HOUR = 3_600_000;

const version = (id, time, action = 'read', more = {}) => ({
  id, short_id: id.slice(0, 7), time, action, author: 'ivanov', summary: `${action} of 0:config.txt`, objects: 12, size: 4096, ...more,
});
// Newest first, as the program lists them; the two of 08:00 share their second (a read, then its backup).
const LIST = [
  version('c3c3c3c3c3', '2026-12-16T10:00:00Z', 'write'),
  version('b2b2b2b2b2', '2026-12-16T08:00:00Z', 'backup'),
  version('a1a1a1a1a1', '2026-12-16T08:00:00Z', 'read'),
  version('0000000000', '2026-12-15T17:30:00Z', 'firmware', { objects: null }),
];
const answer = (versions = LIST, more = {}) => ({ serial: 'SN0042', versions, remote: 'git@example.org:velk/history.git', ...more });

test('the list answer is read in its known form; anything else is no list', () => {
  const read = M.readHistoryAnswer(answer());
  assert.equal(read.serial, 'SN0042');
  assert.equal(read.remote, 'git@example.org:velk/history.git');
  assert.deepEqual(read.versions, LIST);
  assert.equal(M.readHistoryAnswer(answer(LIST, { remote: null })).remote, null);
  // A version with only an id is still one: the rest as nothing is known of it.
  assert.deepEqual(M.readHistoryAnswer(answer([{ id: 'abcdef0123' }])).versions,
    [{ id: 'abcdef0123', short_id: 'abcdef0', time: '', action: '', author: '', summary: '', objects: null, size: 0 }]);
  assert.deepEqual(M.readHistoryAnswer({ error: ['Хранилище истории занято', 'The history store is busy'] }),
    { error: ['Хранилище истории занято', 'The history store is busy'] });
  const bad = [null, [], 'x', {}, { serial: 'SN1' }, { serial: 5, versions: [] }, answer([{ time: 'x' }]), answer([{ id: '' }]), { error: 'busy' }, { error: ['одно'] }];
  for (const value of bad) assert.equal(M.readHistoryAnswer(value), null, JSON.stringify(value));
});

test('actions are words of the page\'s language; a word it does not know stays as the program gave it', () => {
  const cases = [
    ['read', 'Чтение', 'Read'], ['backup', 'Резервная копия', 'Backup'], ['write', 'Запись', 'Write'],
    ['restore', 'Восстановление', 'Restore'], ['firmware', 'Прошивка', 'Firmware'], ['import', 'import', 'import'], ['', '', ''],
  ];
  for (const [action, ru, en] of cases) {
    M.setEnglish(false);
    assert.equal(M.actionWord(action), ru, action);
    M.setEnglish(true);
    assert.equal(M.actionWord(action), en, action);
  }
  M.setEnglish(false);
});

test('a version\'s time reads in local time as the page writes moments; a text of another form as it came', () => {
  const moscow = () => 180;
  const cases = [
    ['2026-12-16T08:00:00Z', UTC, '16.12.2026 08:00:00', '2026-12-16 08:00:00'],
    ['2026-12-16T22:30:05Z', moscow, '17.12.2026 01:30:05', '2026-12-17 01:30:05'],
    ['2026-12-16T08:00:00+03:00', UTC, '16.12.2026 05:00:00', '2026-12-16 05:00:00'],
    ['yesterday', UTC, 'yesterday', 'yesterday'],
    ['', UTC, '', ''],
  ];
  for (const [time, zone, ru, en] of cases) {
    assert.equal(M.versionTime({ time }, false, zone), ru, time);
    assert.equal(M.versionTime({ time }, true, zone), en, time);
  }
});

test('two chosen versions compare the older first; a third choice drops the one chosen first', () => {
  const s = new M.HistorySession();
  s.answered(s.ask(), answer());
  const steps = [
    // [id, on, chosen after, the comparison]
    ['c3c3c3c3c3', true, ['c3c3c3c3c3'], null],
    ['0000000000', true, ['c3c3c3c3c3', '0000000000'], ['0000000000', 'c3c3c3c3c3']],
    ['a1a1a1a1a1', true, ['0000000000', 'a1a1a1a1a1'], ['0000000000', 'a1a1a1a1a1']],
    ['0000000000', false, ['a1a1a1a1a1'], null],
    // The same second: the one further down the list is the older.
    ['b2b2b2b2b2', true, ['a1a1a1a1a1', 'b2b2b2b2b2'], ['a1a1a1a1a1', 'b2b2b2b2b2']],
    ['a1a1a1a1a1', true, ['b2b2b2b2b2', 'a1a1a1a1a1'], ['a1a1a1a1a1', 'b2b2b2b2b2']],
    ['c3c3c3c3c3', true, ['a1a1a1a1a1', 'c3c3c3c3c3'], ['a1a1a1a1a1', 'c3c3c3c3c3']],
  ];
  for (const [id, on, chosen, pair] of steps) {
    s.choose(id, on);
    assert.deepEqual(s.chosen, chosen, `${on ? 'choose' : 'drop'} ${id}`);
    assert.deepEqual(s.comparison(), pair, `${on ? 'choose' : 'drop'} ${id}`);
  }
  // Times decide over the list's order when they differ, whichever way the program sorted.
  assert.deepEqual(M.olderFirst([LIST[3], LIST[0]], 'c3c3c3c3c3', '0000000000'), ['0000000000', 'c3c3c3c3c3']);
});

test('an error answer is shown and changes nothing else; a new list keeps only choices it still holds', () => {
  const s = new M.HistorySession();
  assert.equal(s.listed, false, 'no list before the program answered');
  s.answered(s.ask(), answer());
  s.choose('c3c3c3c3c3', true);
  s.choose('a1a1a1a1a1', true);
  const request = s.ask();
  assert.equal(s.loading, true);
  s.answered(request, { error: ['Нет доступа к истории', 'No access to the history'] });
  assert.equal(s.loading, false);
  assert.deepEqual(s.failure, ['Нет доступа к истории', 'No access to the history']);
  assert.deepEqual([s.serial, s.versions, s.chosen, s.listed], ['SN0042', LIST, ['c3c3c3c3c3', 'a1a1a1a1a1'], true]);
  s.answered(s.ask(), { versions: 'broken' });
  assert.equal(s.failure, null, 'an answer of no known form is a failure too');
  assert.deepEqual(s.versions, LIST);
  s.answered(s.ask(), answer(LIST.slice(1)));
  assert.equal(s.failure, undefined, 'a good answer clears the failure');
  assert.deepEqual(s.chosen, ['a1a1a1a1a1']);
  s.answered(s.ask(), answer([]));
  assert.deepEqual([s.versions, s.listed, s.chosen], [[], true, []]);
});

test('a late answer to an older request is ignored, whichever comes first', () => {
  for (const order of [['old', 'new'], ['new', 'old']]) {
    const s = new M.HistorySession();
    const old = s.ask();
    const fresh = s.ask();
    const answers = { old: [old, answer(LIST.slice(2), { serial: 'SN0001' })], new: [fresh, answer()] };
    for (const which of order) s.answered(...answers[which]);
    assert.equal(s.serial, 'SN0042', order.join(' then '));
    assert.deepEqual(s.versions, LIST, order.join(' then '));
    assert.equal(s.loading, false);
  }
  // An error to an older request does not spoil the list either, nor end the loading of the new one.
  const s = new M.HistorySession();
  const old = s.ask();
  const fresh = s.ask();
  s.answered(old, { error: ['поздно', 'late'] });
  assert.deepEqual([s.failure, s.loading], [undefined, true]);
  s.answered(fresh, answer());
  assert.deepEqual([s.failure, s.loading, s.versions.length], [undefined, false, 4]);
});

test('sync states are read in their known forms and worded for the header\'s badge', () => {
  const failed = { state: 'failed', detail: ['Сервер не отвечает', 'The server does not answer'] };
  const cases = [
    // [state from the program, badge state, Russian title, English title]
    [{ state: 'off' }, null],
    [{ state: 'synced', time: '2026-12-16T08:00:00Z' }, 'synced',
      'История версий совпадает с общим хранилищем (последняя синхронизация 16.12.2026 08:00:00)',
      'The version history matches the shared copy (last synced 2026-12-16 08:00:00)'],
    [{ state: 'synced' }, 'synced', 'История версий совпадает с общим хранилищем', 'The version history matches the shared copy'],
    [{ state: 'syncing' }, 'syncing', 'История версий отправляется в общее хранилище и забирается из него', 'The version history is being shared with the shared copy'],
    [{ state: 'behind', detail: ['2 версии', '2 versions'] }, 'behind', 'Есть версии, ещё не отправленные в общее хранилище: 2 версии', 'Some versions are not in the shared copy yet: 2 versions'],
    [failed, 'failed', 'Сервер не отвечает', 'The server does not answer'],
    [{ state: 'failed' }, 'failed', 'Синхронизировать историю версий не удалось', 'The version history could not be shared'],
  ];
  for (const [value, state, ru, en] of cases) {
    const read = M.readSyncState(value);
    assert.ok(read, JSON.stringify(value));
    for (const [english, title] of [[false, ru], [true, en]]) {
      M.setEnglish(english);
      const badge = M.syncBadge(read, english, UTC);
      if (state === null) { assert.equal(badge, null); continue; }
      assert.equal(badge.state, state);
      assert.equal(badge.title, title, JSON.stringify(value));
      // The reason is also in the accessible label, after the badge's word.
      assert.equal(badge.label, `${badge.word}: ${title}`);
    }
  }
  M.setEnglish(false);
  for (const bad of [null, {}, { state: 'lost' }, { state: 5 }, 'synced']) assert.equal(M.readSyncState(bad), null, JSON.stringify(bad));
  const status = new M.SyncStatus();
  assert.equal(status.value.state, 'off');
  assert.equal(status.set({ state: 'nonsense' }), false);
  assert.equal(status.set(failed), true);
  assert.deepEqual(status.value, { state: 'failed', detail: failed.detail, time: null });
});
