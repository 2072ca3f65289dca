// The editor's model: the document store with its history, new ids, change tracking, references,
// validation and the round trip of values.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { exampleText, importBundle } from '../support.mjs';

const M = await importBundle('tests/model/entry.ts');
const EXAMPLE = exampleText();
const example = () => JSON.parse(EXAMPLE);

function loadedStore(doc) {
  const store = new M.Store();
  store.load(doc);
  return store;
}

const indicators = (...objs) => ({ guard_indicators: objs, counters: {} });

test('a new id is one above the largest id anywhere in the document', () => {
  const cases = [
    ['empty document', { counters: {} }, 1],
    ['largest across types', { guard_zones: [{ name: 'a', id: 4 }], pumps: [{ name: 'p', id: 90 }], counters: {} }, 91],
    ['object lines among unknown lines count', { pumps: [{ id: 3 }], unknown: ['#Z500=23,1', '#S99=x', '#Z7~'], counters: {} }, 501],
    ['ids that are no numbers are passed over', { pumps: [{ id: 'x' }, { id: 2 }], counters: {} }, 3],
    ['keys that are no object lists do not count', { timezone: 99, stockconfig: { id: 1000 }, counters: {} }, 1],
  ];
  for (const [name, doc, expected] of cases) assert.equal(M.nextObjectId(doc), expected, name);
});

test('setting a value keeps key order: present keys stay, new keys follow the field table, id stays last', () => {
  const fields = M.typeByName('guard_indicators').fields;
  const obj = { name: 'A', id: 13 };
  assert.deepEqual(Object.keys(M.withKey(obj, 'physical_output', 4, fields)), ['name', 'physical_output', 'id']);
  assert.deepEqual(Object.keys(M.withKey({ physical_output: 4, id: 1 }, 'name', 'x', fields)), ['name', 'physical_output', 'id']);
  assert.deepEqual(Object.keys(M.withKey({ id: 1, name: 'x' }, 'name', 'y', fields)), ['id', 'name']);
  assert.deepEqual(Object.keys(M.withKey({ name: 'x', id: 1 }, 'zz', 1, fields)), ['name', 'zz', 'id']);
});

test('edits are undone and redone one by one, and quick edits of one field are one step', () => {
  const store = loadedStore(indicators({ name: 'A', physical_output: 4, id: 13 }));
  const original = store.doc;
  store.setField('guard_indicators', 0, ['name'], 'B');
  store.setField('guard_indicators', 0, ['name'], 'Bo');   // typed on: same step
  store.setField('guard_indicators', 0, ['physical_output'], 5);
  assert.equal(store.doc.guard_indicators[0].name, 'Bo');
  store.undo();
  assert.equal(store.doc.guard_indicators[0].physical_output, 4);
  assert.equal(store.doc.guard_indicators[0].name, 'Bo');
  store.undo();
  assert.equal(store.doc, original, 'back to the very document that was loaded');
  assert.equal(store.canUndo, false);
  store.redo();
  store.redo();
  assert.deepEqual(store.doc.guard_indicators[0], { name: 'Bo', physical_output: 5, id: 13 });
  assert.equal(store.canRedo, false);
  store.undo();
  store.setField('guard_indicators', 0, ['name'], 'C');
  assert.equal(store.canRedo, false, 'a new edit drops what could be redone');
});

test('adding, duplicating and removing objects', () => {
  const store = loadedStore({ guard_indicators: [{ name: 'A', physical_output: 4, id: 13 }], pumps: [{ name: 'P', id: 40 }], counters: {} });
  const i = store.addObject('guard_indicators');
  assert.equal(i, 1);
  const added = store.doc.guard_indicators[1];
  assert.equal(added.id, 41);
  assert.equal(Object.keys(added).at(-1), 'id');
  assert.deepEqual(store.selection, { type: 'guard_indicators', id: 41 });

  store.duplicate('guard_indicators', 0);
  assert.deepEqual(store.doc.guard_indicators[2], { name: 'A', physical_output: 4, id: 42 });
  assert.notEqual(store.doc.guard_indicators[2], store.doc.guard_indicators[0]);

  store.remove('guard_indicators', 0);
  assert.deepEqual(store.doc.guard_indicators.map((o) => o.id), [41, 42]);
  store.undo();
  store.undo();
  store.undo();
  assert.deepEqual(store.doc.guard_indicators.map((o) => o.id), [13]);

  const first = store.addObject('users');
  assert.equal(first, 0, 'a type the document did not have gets its list');
  assert.deepEqual(Object.keys(store.doc), ['guard_indicators', 'pumps', 'users', 'counters']);
});

test('changes since loading: added, edited and removed objects, settings, untouched objects', () => {
  const store = loadedStore({ timezone: 3, ...indicators({ name: 'A', id: 13 }, { name: 'B', id: 14 }) });
  assert.deepEqual(M.changeSet(store.base, store.doc), { changed: [], removed: [], settingsChanged: [] });
  store.setField('guard_indicators', 0, ['name'], 'A2');
  store.remove('guard_indicators', 1);
  store.addObject('guard_indicators');
  store.setSetting(['timezone'], 4);
  const c = M.changeSet(store.base, store.doc);
  assert.deepEqual(c.changed.map((x) => [x.type, x.value.id, store.base.status(x.type, x.value)]),
    [['guard_indicators', 13, 'changed'], ['guard_indicators', 15, 'added']], 'the id of a removed object is not given out again');
  assert.deepEqual(c.removed, [{ type: 'guard_indicators', id: 14 }]);
  assert.deepEqual(c.settingsChanged, ['timezone']);
  store.setField('guard_indicators', 0, ['name'], 'A');
  assert.equal(store.base.status('guard_indicators', store.doc.guard_indicators[0]), 'same', 'edited back to what it was');
});

test('the next change counter', () => {
  const cases = [
    [{ counters: { 3: 5, 1: 9 } }, { author: '1', value: 10, packed: 4096 + 10 }],
    [{ counters: {} }, { author: '0', value: 1, packed: 1 }],
    [{ counters: { 2: 4095 } }, { author: '2', value: 0, packed: 8192 }],
    [{}, { author: '0', value: 1, packed: 1 }],
  ];
  for (const [doc, expected] of cases) assert.deepEqual(M.nextCounter(doc), expected, JSON.stringify(doc));
});

test('objects that point at an object, also from nested lists, and only through fitting reference fields', () => {
  const doc = example();
  const refs = (id, type) => M.referrersOf(doc, id, type).map((r) => `${r.type}#${r.obj.id}.${r.path.join('.')}`);
  assert.deepEqual(refs(10, 'users').sort(), ['notifications#3.recipient_list', 'user_roles#15.user_list']);
  const circuit = doc.heating_modes[0].heating_zones[0].heating_circuit;
  assert.ok(refs(circuit, 'heating_circuits').some((r) => r.startsWith('heating_modes#') && r.includes('heating_zones.0.heating_circuit')));
  assert.deepEqual(refs(123456789, 'pumps'), []);
});

test('validation: faults in values the technician changed are errors naming object and field; the same in loaded values only warnings', () => {
  const doc = indicators({ name: 'A', physical_output: 400, id: 13 });
  const store = loadedStore(doc);
  const loaded = M.validate(store.doc, store.base);
  assert.deepEqual(loaded.map((i) => i.severity), ['warning'], 'the controller wrote it: it goes back as it came');
  assert.equal(M.saveErrorText(loaded), null);

  const cases = [
    ['out of range', ['physical_output'], 300, /больше допустимого 254/],
    ['below range', ['physical_output'], -2, /меньше допустимого -1/],
    ['not a whole number', ['physical_output'], 2.5, /целое/],
    ['required value removed', ['name'], undefined, /обязательное значение не задано/],
    ['a text where a number goes', ['physical_output'], 'x', /нужно число/],
  ];
  for (const [name, path, value, pattern] of cases) {
    const s = loadedStore(indicators({ name: 'A', physical_output: 4, id: 13 }));
    s.setField('guard_indicators', 0, path, value);
    const errors = M.validate(s.doc, s.base).filter((i) => i.severity === 'error');
    assert.equal(errors.length, 1, name);
    assert.match(errors[0].message, pattern, name);
    const text = M.saveErrorText(errors);
    assert.match(text, /Индикатор|индикатор/i, `${name}: names the type`);
    assert.match(text, /#13 «A»|#13/, `${name}: names the object`);
  }
});

test('validation of references: a missing object is a warning; another type is a fault only where the meaning fixes it', () => {
  const base = {
    pumps: [{ name: 'P', id: 5 }], guard_zones: [{ name: 'Z', relative_sensor_list: [], id: 1 }],
    users: [{ name: 'U', role_list: [], id: 2 }], web_elements: [{ name: 'W', type: 0, id_active: null, id: 3 }],
    unknown: ['#Z40=23,1,2'], counters: {},
  };
  const cases = [
    ['a missing object in a list', 'guard_zones', 'relative_sensor_list', [777], 'warning', /#777 не существует/],
    ['a reaction or sensor list may hold any type', 'guard_zones', 'relative_sensor_list', [5], null],
    ['a user\'s roles are roles', 'users', 'role_list', [5], 'error', /#5 не подходит по типу/],
    ['a missing role is still only a warning', 'users', 'role_list', [778], 'warning', /#778 не существует/],
    ['an object of the unknown lines exists', 'guard_zones', 'relative_sensor_list', [40], null],
    ['a special value of the controller is no reference', 'web_elements', 'id_active', -1, null],
    ['a missing single reference', 'web_elements', 'id_active', 779, 'warning', /#779 не существует/],
  ];
  for (const [name, type, key, value, severity, pattern] of cases) {
    const s = loadedStore(structuredClone(base));
    s.setField(type, 0, [key], value);
    const issues = M.validate(s.doc, s.base).filter((i) => i.path[0] === key);
    assert.deepEqual(issues.map((i) => i.severity), severity ? [severity] : [], name);
    if (pattern) assert.match(issues[0].message, pattern, name);
  }
});

test('values no installation has are warnings that say why, also when just typed; markers and usual values pass', () => {
  const doc = example();
  const circuit = doc.heating_circuits[0].id;
  const cases = [
    // type, id, key path, value, what the warning says (null: none)
    ['wired_temperature_sensors', 703, ['upper_threshold'], 500, /значение 500 °C выше 150 °C: таких температур не бывает/],
    ['wired_temperature_sensors', 703, ['upper_threshold'], 150, null],
    ['wired_temperature_sensors', 703, ['lower_threshold'], -70, /значение -70 °C ниже -60 °C/],
    ['wired_temperature_sensors', 703, ['lower_threshold'], -60, null],
    ['radiosensors', 715, ['upper_threshold'], 151.5, /151.5 °C выше 150 °C/],
    ['heating_circuits', circuit, ['water_max_temperature'], 200, /200 °C выше 150 °C/],
    ['heating_circuits', circuit, ['water_min_temperature'], -273, null],
    ['heating_circuits', circuit, ['air_alarm_temp'], 6280.5, null],
    ['heating_modes', 613, ['heating_zones', 1, 'temperature_setting'], 2000, /значение 2000 \(200 °C\) выше 1500 \(150 °C\): значение задаётся в десятых долях градуса/],
    ['heating_modes', 613, ['heating_zones', 1, 'temperature_setting'], -650, /-650 \(-65 °C\) ниже -600 \(-60 °C\)/],
    ['day_timetables', 403, ['temp24'], [200, 210, 2500, 3000], /2500 \(250 °C\) выше 1500/],
    ['time_intervals', 407, ['temperature'], 4500, /4500 \(177 °C\) выше 4230 \(150 °C\): значение задаётся в десятых долях кельвина/],
    ['time_intervals', 407, ['temperature'], 0, null],
    ['interval_timetables', 410, ['outside_default'], 2000, /2000 \(-73 °C\) ниже 2130 \(-60 °C\)/],
    ['pumps', 611, ['pressure_threshold'], 150, /150 бар выше 16 бар: такого давления не бывает/],
    ['pumps', 611, ['pressure_threshold'], 6, null],
    ['heating_circuits', circuit, ['pza'], 12, /значение 12 контроллер прочтёт обратно как кривую 1.2/],
    ['heating_circuits', circuit, ['pza'], 100.5, /кривую 10/],
    ['heating_circuits', circuit, ['pza'], 10, null],
    ['heating_circuits', circuit, ['pza'], 150, null],
  ];
  for (const [type, id, path, value, pattern] of cases) {
    const name = `${type} ${path.join('.')} = ${JSON.stringify(value)}`;
    for (const typed of [false, true]) {
      const d = example();
      const obj = d[type].find((o) => o.id === id);
      let s;
      if (typed) {
        s = loadedStore(d);
        s.setField(type, d[type].indexOf(obj), path, value);
      } else {
        path.slice(0, -1).reduce((m, k) => m[k], obj)[path.at(-1)] = value;
        s = loadedStore(d);
      }
      const issues = M.validate(s.doc, s.base).filter((i) => i.type === type && i.id === id);
      assert.deepEqual(issues.map((i) => i.severity), pattern ? ['warning'] : [], `${name}${typed ? ', typed' : ''}`);
      if (pattern) assert.match(issues[0].message, pattern, name);
      assert.equal(M.saveErrorText(issues), null, `${name}: saves`);
    }
  }
  M.setEnglish(true);
  try {
    const d = example();
    d.wired_temperature_sensors.find((o) => o.id === 703).upper_threshold = 500;
    const s = loadedStore(d);
    assert.match(M.validate(s.doc, s.base)[0].message, /the value 500 °C is above 150 °C: neither heating nor the weather/);
  } finally {
    M.setEnglish(false);
  }
});

test('the example configuration loads without errors or warnings and every type is in it', () => {
  const store = loadedStore(example());
  assert.deepEqual(M.validate(store.doc, store.base).map((i) => i.message), []);
  for (const t of M.TYPES) assert.ok(Array.isArray(store.doc[t.type]) && store.doc[t.type].length > 0, t.type);
});

test('round trip: what is loaded comes out identical, also after edits that were undone', () => {
  const store = loadedStore(example());
  assert.equal(JSON.stringify(store.doc), JSON.stringify(JSON.parse(EXAMPLE)));
  for (const t of M.TYPES) {
    const obj = store.doc[t.type][0];
    store.setField(t.type, 0, ['id'], obj.id + 100000);
    store.setSetting(['timezone'], 11);
  }
  store.addObject('pumps');
  store.remove('users', 0);
  while (store.canUndo) store.undo();
  assert.equal(JSON.stringify(store.doc), JSON.stringify(JSON.parse(EXAMPLE)));
  assert.deepEqual(M.changeSet(store.base, store.doc), { changed: [], removed: [], settingsChanged: [] });
});

test('search by id and by name', () => {
  const doc = example();
  const first = M.searchObjects(doc, String(doc.pumps[0].id));
  assert.equal(first[0].obj, doc.pumps[0], 'an exact id comes first');
  const name = doc.guard_zones[1].name;
  assert.ok(M.searchObjects(doc, name.toUpperCase()).some((r) => r.obj === doc.guard_zones[1]), 'names match without case');
  assert.deepEqual(M.searchObjects(doc, '   '), []);
});

test('live state: records by id, the time of the update, stale after 30 s without one', () => {
  const live = new M.LiveState();
  assert.equal(live.isStale(0), false, 'nothing received is not stale');
  live.update({ 12: { v: 1 }, 5: { v: 2 }, x: { v: 3 }, 7: 'not a record' }, 1000);
  assert.deepEqual([...live.records.keys()].sort((a, b) => a - b), [5, 12]);
  live.update({ 5: { v: 9 } }, 2000);
  assert.deepEqual(live.records.get(5), { v: 9 });
  assert.deepEqual(live.records.get(12), { v: 1 }, 'a record stays until replaced');
  assert.equal(live.isStale(2000 + 30000), false);
  assert.equal(live.isStale(2000 + 30001), true);
  live.update(null, 99999);
  assert.equal(live.updatedAt, 2000, 'no map is no update');
});

test('list columns: the name gets its width first, value columns theirs after it or are left out, never below their least', () => {
  const cols = [
    { key: 'id', want: 30, least: 30 },
    { key: 'name', want: 150, least: 100, first: true },
    { key: 'a', want: 120, least: 60, optional: true },
    { key: 'b', want: 80, least: 60, optional: true },
    { key: 'state', want: 100, least: 60 },
  ];
  const gap = 10;
  const cases = [
    // room, widths of the columns shown (by key)
    [1000, { id: 30, name: 150, a: 120, b: 80, state: 100 }],
    [30 + 150 + 120 + 80 + 60 + 4 * gap, { id: 30, name: 150, a: 120, b: 80, state: 60 }],
    [30 + 150 + 60 + 60 + 60 + 4 * gap, { id: 30, name: 150, a: 60, b: 60, state: 60 }],
    [30 + 150 + 60 + 59 + 60 + 4 * gap, { id: 30, name: 149, a: 60, b: 60, state: 60 }],
    [30 + 100 + 60 + 60 + 60 + 4 * gap - 1, { id: 30, name: 150, a: 79, state: 60 }],
    [30 + 120 + 60 + 2 * gap, { id: 30, name: 120, state: 60 }],
    [30 + 40 + 60 + 2 * gap, { id: 30, name: 40, state: 60 }],
    [30 + 60 + gap, { id: 30, name: 0, state: 60 }],
  ];
  for (const [room, widths] of cases) {
    const fit = M.fitColumns(cols, room, gap);
    assert.deepEqual(Object.fromEntries(fit.map((c) => [c.key, c.width])), widths, `room ${room}`);
    assert.deepEqual(fit.map((c) => c.key), cols.map((c) => c.key).filter((k) => k in widths), `room ${room}: order`);
  }
});

test('numbers as typed: a comma is a decimal point, anything unfinished is no number yet', () => {
  const cases = [
    ['12', false, 12], [' -3 ', true, -3], ['1,5', false, 1.5], ['.5', false, 0.5], ['1e3', true, 1000], ['2.', false, 2],
    ['1.5', true, undefined], ['', false, undefined], ['-', false, undefined], ['1e', false, undefined], ['0x10', true, undefined],
    ['12abc', false, undefined], ['Infinity', false, undefined], ['1e999', false, undefined],
  ];
  for (const [text, integer, expected] of cases) assert.equal(M.parseNumber(text, integer), expected, JSON.stringify(text));
});

test('an object without a usable id blocks a save only once it has been edited', () => {
  const store = loadedStore(indicators({ name: 'A', physical_output: 1 }));
  assert.deepEqual(M.validate(store.doc, store.base).map((i) => [i.severity, i.path.join('.')]), [['warning', 'id']]);
  store.setField('guard_indicators', 0, ['name'], 'B');
  assert.match(M.saveErrorText(M.validate(store.doc, store.base)), /номер объекта должен быть целым числом/);
});

test('after objects are applied, the settings still count as changed until the whole file is written', () => {
  const store = loadedStore({ timezone: 3, ...indicators({ name: 'A', id: 13 }, { name: 'B', id: 14 }) });
  store.setField('guard_indicators', 0, ['name'], 'A2');
  store.remove('guard_indicators', 1);
  store.setSetting(['timezone'], 4);
  store.setSetting(['apn'], 'internet');
  store.rebase(M.afterObjectsApplied(store.base.doc, store.doc));
  assert.deepEqual(M.changeSet(store.base, store.doc), { changed: [], removed: [], settingsChanged: ['timezone', 'apn'] });
});
