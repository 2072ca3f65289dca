// Taking differences from the other side of a comparison, and the program's copy preview as the page
// reads and words it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { importBundle } from '../support.mjs';

const M = await importBundle('tests/copy/entry.ts');

// The other side (a controller's configuration) and the open document, differing in every way a
// comparison tells: settings added, removed and changed (with a password), objects added, removed and
// changed (in two fields and in a nested one), unknown lines on either side.
const other = () => ({
  timezone: 3,
  password: 'controller-secret',
  wifi_settings: { ssid: 'Дача', pass: 'old-pass' },
  pumps: [
    { name: 'Насос ГВС', physical_output: 4, delay: 90000, id: 5 },
    { name: 'Насос котла', physical_output: 6, delay: 60000, id: 6 },
  ],
  users: [{ name: 'Анна', phone: '+79990000001', key_and_radiotag_list: [30, 31], role_list: [40], password: '1111', id: 10 }],
  buzzers: [{ name: 'Сирена', physical_output: 9, work_time: 180000, id: 12 }],
  unknown: ['#Z900=99,1', '#S77=4'],
  counters: { Z: 3 },
});
const open = () => ({
  timezone: 5,
  password: 'page-secret',
  language: 'ru',
  wifi_settings: { ssid: 'Дача', pass: 'new-pass' },
  pumps: [
    { name: 'Насос ГВС (подвал)', physical_output: 4, delay: 60000, id: 5 },
    { name: 'Насос котла', physical_output: 6, delay: 60000, id: 6 },
    { name: 'Новый насос', physical_output: 7, delay: 0, id: 8 },
  ],
  users: [{ name: 'Анна', phone: '+79990000001', key_and_radiotag_list: [30], role_list: [40], password: '2222', id: 10 }],
  unknown: ['#S77=4', '#S78=1'],
  counters: { Z: 7 },
});
const entries = () => M.diff(other(), open());
const label = (e) => `${e.kind} ${e.key ?? e.type ?? ''}${e.id !== undefined ? `#${e.id}` : ''}${e.line ?? ''}`;
const sameEntries = (a, b) => assert.deepEqual(a.map(label).sort(), b.map(label).sort());

test('the fixture differs in every kind of entry', () => {
  assert.deepEqual([...new Set(entries().map((e) => e.kind))].sort(),
    ['object_added', 'object_changed', 'object_removed', 'setting_added', 'setting_changed', 'unknown_added', 'unknown_removed']);
});

test('taking an entry leaves exactly that difference out of the comparison and brings the other side\'s value', () => {
  const cases = [
    ['setting changed', (e) => e.kind === 'setting_changed' && e.key === 'timezone', (d) => assert.equal(d.timezone, 3)],
    ['password setting, masked in the entry, taken from the document', (e) => e.kind === 'setting_changed' && e.key === 'password', (d) => assert.equal(d.password, 'controller-secret')],
    ['setting only in the open document goes', (e) => e.kind === 'setting_added', (d) => assert.ok(!('language' in d))],
    ['object changed: the other side\'s whole object', (e) => e.kind === 'object_changed' && e.type === 'pumps', (d) => assert.deepEqual(d.pumps[0], other().pumps[0])],
    ['object only in the open document is removed', (e) => e.kind === 'object_added', (d) => assert.deepEqual(d.pumps.map((p) => p.id), [5, 6])],
    ['object only on the other side comes with its id', (e) => e.kind === 'object_removed', (d) => assert.deepEqual(d.buzzers, other().buzzers)],
    ['a user with a password comes with the other side\'s password', (e) => e.kind === 'object_changed' && e.type === 'users', (d) => assert.equal(d.users[0].password, '1111')],
    ['unknown line only in the open document goes', (e) => e.kind === 'unknown_added', (d) => assert.deepEqual(d.unknown, ['#S77=4'])],
    ['unknown line only on the other side comes', (e) => e.kind === 'unknown_removed', (d) => assert.deepEqual(d.unknown, ['#S77=4', '#S78=1', '#Z900=99,1'])],
  ];
  for (const [name, pick, check] of cases) {
    const all = entries();
    const entry = all.find(pick);
    assert.ok(entry, name);
    assert.ok(M.canTake(entry), name);
    const before = open();
    const after = M.takeEntry(before, other(), entry);
    check(after);
    sameEntries(M.diff(other(), after), all.filter((e) => e !== entry));
    assert.deepEqual(before, open(), `${name}: the document taken into is not changed in place`);
    assert.equal(after.counters, before.counters, `${name}: what is not taken stays the same object`);
  }
});

test('taking one field of a changed object or setting leaves its other differences', () => {
  const cases = [
    ['pumps', 'delay', (d) => d.pumps[0], { name: 'Насос ГВС (подвал)', physical_output: 4, delay: 90000, id: 5 }, ['name']],
    ['pumps', 'name', (d) => d.pumps[0], { name: 'Насос ГВС', physical_output: 4, delay: 60000, id: 5 }, ['delay']],
    ['users', 'key_and_radiotag_list[1]', (d) => d.users[0].key_and_radiotag_list, [30, 31], ['password']],
    ['users', 'password', (d) => d.users[0].password, '1111', ['key_and_radiotag_list[1]']],
  ];
  for (const [type, path, at, expected, left] of cases) {
    const entry = entries().find((e) => e.kind === 'object_changed' && e.type === type);
    const after = M.takeChange(open(), other(), entry, path);
    assert.deepEqual(at(after), expected, `${type} ${path}`);
    const still = M.diff(other(), after).find((e) => e.kind === 'object_changed' && e.type === type);
    assert.deepEqual(still.changes.map((c) => c.path), left, `${type} ${path}`);
  }
  // A value inside a setting's map, a password among them.
  const wifi = entries().find((e) => e.key === 'wifi_settings');
  assert.equal(M.takeChange(open(), other(), wifi, wifi.changes[0].path).wifi_settings.pass, 'old-pass');
  // An element only the open document has is removed rather than set to nothing.
  const back = { users: [{ ...open().users[0], key_and_radiotag_list: [30, 31, 32] }] };
  const user = M.diff(back, open()).find((e) => e.type === 'users');
  assert.deepEqual(M.takeChange(back, open(), { ...user, kind: 'object_changed' }, 'key_and_radiotag_list[2]').users[0].key_and_radiotag_list, [30, 31]);
});

test('taking everything makes the open document the other side, counters apart', () => {
  const all = M.takeAll(open(), other(), entries());
  assert.deepEqual(M.diff(other(), all), []);
  // Unknown lines are compared as a multiset: a line taken goes to the end.
  const plain = (d) => ({ ...d, counters: null, unknown: [...d.unknown].sort() });
  assert.ok(M.sameValue(plain(all), plain(other())));
  assert.deepEqual(all.counters, open().counters);
  // All of one type.
  const doc = open();
  const pumps = M.takeAll(doc, other(), entries().filter((e) => e.type === 'pumps'));
  assert.deepEqual(pumps.pumps, other().pumps);
  assert.equal(pumps.users, doc.users);
});

test('entries that name nothing to find again are not offered, and change nothing', () => {
  const cases = [
    { kind: 'object_removed', type: 'pumps', id: null },
    { kind: 'object_changed', type: 'pumps', id: '5' },
    { kind: 'setting_changed' },
    { kind: 'unknown_added' },
    { kind: 'something_new', key: 'x' },
    { kind: 'setting_changed', key: 'counters', changes: [{ path: 'Z' }] },
  ];
  for (const e of cases) {
    assert.equal(M.canTake(e), false, JSON.stringify(e));
    const doc = open();
    assert.equal(M.takeEntry(doc, other(), e), doc, JSON.stringify(e));
  }
});

test('a take is one step of the history: undone the document is exactly as before, redone as taken', () => {
  const store = new M.Store();
  store.load(open());
  for (const pick of [(all) => [all[0]], (all) => all.filter((e) => e.type === 'pumps'), (all) => all]) {
    const before = store.doc;
    const taken = M.takeAll(before, other(), pick(M.diff(other(), before)));
    store.commit(taken);
    store.undo();
    assert.ok(M.deepEqual(store.doc, before));
    assert.deepEqual(store.doc, open());
    store.redo();
    assert.equal(store.doc, taken);
    store.undo();
  }
});

test('the path of a change as steps', () => {
  const cases = [['delay', ['delay']], ['timetable.time', ['timetable', 'time']], ['list[2]', ['list', 2]], ['a[0].b[10].c', ['a', 0, 'b', 10, 'c']], ['', []]];
  for (const [path, steps] of cases) assert.deepEqual(M.pathSteps(path), steps, path);
});

// --- The copy preview ---

const source = () => ({
  pumps: [{ name: 'Насос ГВС', physical_output: 4, pressure_sensor: 700, id: 5 }],
  users: [{ name: 'Анна', phone: '+7999', key_and_radiotag_list: [30, 31], role_list: [40], password: '', id: 10 }],
  analog_inputs: [{ name: 'Давление', id: 700 }],
  fobs: [{ name: 'Брелок', id: 30 }],
  counters: {},
});
const result = () => ({
  pumps: [{ name: 'Насос', id: 2 }, { name: 'Насос ГВС', physical_output: 4, pressure_sensor: 0, id: 101 }],
  users: [{ name: 'Анна', phone: '+7999', key_and_radiotag_list: [102, 0], role_list: [40], password: '', id: 103 }],
  fobs: [{ name: 'Брелок', id: 102 }],
  user_roles: [{ name: 'Хозяин', id: 40 }],
  guard_zones: [{ name: 'Дом', id: 31 }],
  counters: {},
});
const report = () => ({
  copied: [{ type: 'pumps', old_id: 5, new_id: 101 }, { type: 'fobs', old_id: 30, new_id: 102 }, { type: 'users', old_id: 10, new_id: 103 }],
  rewritten: [{ type: 'users', object_id: 103, field: 'key_and_radiotag_list[0]', old_id: 30, new_id: 102 }],
  kept: [{ type: 'users', object_id: 103, field: 'role_list[0]', id: 40, target_type: 'user_roles' }],
  cleared: [
    { type: 'pumps', object_id: 101, field: 'pressure_sensor', id: 700, why: 'absent', target_type: 'analog_inputs' },
    { type: 'users', object_id: 103, field: 'key_and_radiotag_list[1]', id: 31, why: 'wrong_type', target_type: 'fobs' },
  ],
});

test('the preview says what is copied under which id and what became of each reference, in both languages', () => {
  const cases = [
    [false, {
      copied: [['Насосы', 'Насос ГВС', 5, 101], ['Брелоки', 'Брелок', 30, 102], ['Пользователи', 'Анна', 10, 103]],
      rewritten: ['Пользователи #103 «Анна», Ключи и брелоки › № 1: ссылка на #30 указывает на копию #102'],
      kept: ['Пользователи #103 «Анна», Роли › № 1: ссылка оставлена на Роли пользователей #40 «Хозяин» открытой конфигурации'],
      cleared: [
        'Насосы #101 «Насос ГВС», Датчик давления: ссылка на Аналоговые входы #700 «Давление» очищена — в открытой конфигурации нет такого объекта',
        'Пользователи #103 «Анна», Ключи и брелоки › № 2: ссылка на Брелоки #31 очищена — в открытой конфигурации этот номер у объекта другого типа (Охранные зоны)',
      ],
    }],
    [true, {
      copied: [['Pumps', 'Насос ГВС', 5, 101], ['Fobs', 'Брелок', 30, 102], ['Users', 'Анна', 10, 103]],
      rewritten: ['Users #103 "Анна", Keys and fobs › № 1: the reference to #30 names the copy #102'],
      kept: ['Users #103 "Анна", Roles › № 1: the reference still names User roles #40 "Хозяин" of the open configuration'],
      cleared: [
        'Pumps #101 "Насос ГВС", Pressure sensor: the reference to Analog inputs #700 "Давление" is cleared: the open configuration has no such object',
        'Users #103 "Анна", Keys and fobs › № 2: the reference to Fobs #31 is cleared: in the open configuration this id belongs to an object of another type (Guard zones)',
      ],
    }],
  ];
  for (const [english, expected] of cases) {
    M.setEnglish(english);
    const words = M.previewWords(report(), source(), result());
    assert.deepEqual(words.copied.map((c) => [c.typeText, c.name, c.oldId, c.newId]), expected.copied);
    assert.deepEqual(words.rewritten, expected.rewritten);
    assert.deepEqual(words.kept, expected.kept);
    assert.deepEqual(words.cleared, expected.cleared);
  }
  M.setEnglish(false);
});

test('the program\'s answer to a preview is read only in its known forms', () => {
  const doc = result();
  const cases = [
    ['a result', { document: doc, report: report() }, 'result'],
    ['a result without references', { document: doc, report: { copied: [] } }, 'result'],
    ['a failure', { error: ['Нет места', 'No room'] }, 'error'],
    ['a failure in one language', { error: 'No room' }, null],
    ['no document', { report: report() }, null],
    ['an id that is a text', { document: doc, report: { ...report(), copied: [{ type: 'pumps', old_id: '5', new_id: 101 }] } }, null],
    ['an unknown reason', { document: doc, report: { ...report(), cleared: [{ ...report().cleared[0], why: 'other' }] } }, null],
    ['nothing', null, null],
    ['a list', [], null],
  ];
  for (const [name, value, form] of cases) {
    const read = M.readCopyAnswer(value);
    assert.equal(read === null ? null : 'error' in read ? 'error' : 'result', form, name);
  }
});

test('a preview made for another state of the open document is not applied', () => {
  const doc = open();
  const cases = [
    ['the same document', doc, false],
    ['an equal one (an edit undone)', open(), false],
    ['an edit since', { ...doc, timezone: 9 }, true],
    ['keys in another order', Object.fromEntries(Object.entries(doc).reverse()), true],
  ];
  for (const [name, now, stale] of cases) {
    assert.equal(M.isStale(doc, now), stale, name);
    const session = new M.CopySession();
    session.open({ kind: 'file', name: 'a.txt' }, source());
    session.choose([5], true);
    session.asked(doc);
    session.answered({ document: result(), report: report() });
    assert.equal(session.resultFor(now) === null, stale, name);
  }
});

test('the copy session: choosing, asking, answers and failures', () => {
  const s = new M.CopySession();
  s.open({ kind: 'template', name: 'Котельная' }, source());
  s.choose([10, 5, 700], true);
  s.choose([700], false);
  assert.deepEqual(s.chosenIds(), [5, 10], 'in the order of the editor\'s navigation, as the list shows them');
  assert.equal(s.withReferences, true);
  s.answered({ error: ['x', 'y'] });
  assert.equal(s.phase.kind, 'choose', 'an answer nobody asked for changes nothing');
  const cases = [
    [{ error: ['Нет места', 'No room'] }, 'failed', ['Нет места', 'No room']],
    [{ nonsense: 1 }, 'failed', null],
    [{ document: result(), report: report() }, 'preview', undefined],
  ];
  for (const [answer, phase, error] of cases) {
    s.asked(open());
    assert.equal(s.phase.kind, 'waiting');
    s.answered(answer);
    assert.equal(s.phase.kind, phase);
    if (error !== undefined) assert.deepEqual(s.phase.error, error);
  }
  s.setWithReferences(false);
  assert.equal(s.phase.kind, 'choose', 'another choice needs another preview');
});

test('the source\'s objects by type, searched by name, id or type', () => {
  const cases = [
    ['', [['pumps', [5]], ['analog_inputs', [700]], ['users', [10]], ['fobs', [30]]]],
    ['насос', [['pumps', [5]]]],
    ['#700', [['analog_inputs', [700]]]],
    ['брелоки', [['fobs', [30]]]],
    ['нет такого', []],
  ];
  for (const [query, expected] of cases) {
    const groups = M.sourceGroups(source(), query);
    assert.deepEqual(groups.map((g) => [g.type, g.objects.map((o) => o.id)]).sort(), expected.sort(), query);
  }
});

test('sources, template lists and outcomes from the program are read only in their known forms', () => {
  const sources = [
    [{ kind: 'file', name: 'a.txt' }, true], [{ kind: 'controller', name: 'SN1' }, true], [{ kind: 'template', name: 'T' }, true],
    [{ kind: 'web', name: 'x' }, false], [{ kind: 'file' }, false], ['file', false],
  ];
  for (const [value, ok] of sources) assert.equal(M.readSource(value) !== null, ok, JSON.stringify(value));
  assert.deepEqual(M.readTemplates([{ name: 'A', modified: '2026-12-16T10:00:00Z' }, { name: 'B' }]), [{ name: 'A', modified: '2026-12-16T10:00:00Z' }, { name: 'B', modified: '' }]);
  for (const bad of [null, {}, [{ modified: 'x' }], [{ name: 5 }]]) assert.equal(M.readTemplates(bad), null, JSON.stringify(bad));
  const outcomes = [[{ ok: true }, true], [{ error: ['а', 'a'] }, ['а', 'a']], [{ ok: false }, null], [{ error: 'a' }, null], [null, null]];
  for (const [value, expected] of outcomes) assert.deepEqual(M.readOutcome(value), expected, JSON.stringify(value));
});
