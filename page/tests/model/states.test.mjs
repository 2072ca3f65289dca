// Live state in words: state lines decoded by the utility against the example configuration, and what
// the page makes of each value. Codes and bits whose meaning the formats do not give stay numbers.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { decodedStates, exampleText, importBundle } from '../support.mjs';

const M = await importBundle('tests/model/entry.ts');
const doc = JSON.parse(exampleText());
const objectOf = (id) => M.docIndex(doc).byId.get(id)?.[0];

/** The lines of an object's state record, flattened: key path -> [text, tone, chips]. */
function words(id, record) {
  const ref = objectOf(id);
  const out = {};
  const walk = (lines, prefix) => {
    for (const l of lines) {
      out[prefix + l.key] = [l.text.replace(/\u00a0/g, ' '), l.tone, l.chips?.map((c) => `${c.text}${c.tone === 'plain' ? '' : ` (${c.tone})`}`)];
      if (l.lines) walk(l.lines, `${prefix}${l.key}.`);
    }
  };
  walk(M.stateLines(ref.type, record, { doc, obj: ref.obj }), '');
  return out;
}

// State line; then key path -> text, or [text, tone] where the tone matters, or [text, tone, chips].
const CASES = [
  ['a voltage input in thousandths of a volt: the reading in the thresholds\' scale and unit, not rounded to tenths',
    '#Y700$4512,0,0,0', { voltage: '4.512 В', thresholds: '0.5 … 12 В', flag: 'нет', value: '4512' }],
  ['another input in tenths of its unit: no volts claimed; a flag register by its set bits',
    '#Y701$1250,0,0,3', { voltage: '125', thresholds: '0.5 … 4.5', flag: '3: биты 0, 1' }],
  ['a wired sensor that gives no value', '#Y703$65535,2975,0,1',
    { curr_temp: ['нет показания', 'alarm'], prev_temp: ['24.5 °C', 'plain'], flag: '1: биты 0', sensor_ok: ['нет', 'alarm'] }],
  ['a radio sensor that gives no value', '#Y715$65535,40,33,200,12,5',
    { temperature: ['нет показания', 'alarm'], humidity: '40 %', battery: '3.3 В', rssi: '-101 дБм', state_time: '12', state_flags: '5: биты 0, 2' }],
  ['a heating circuit names its heating mode and its leading sensor; its status code stays a number',
    '#Y607$2950,2960,0,0,0,612,620,3',
    { setpoint_temp: '22 °C', target_temp: '23 °C', mode_id: 'Комфорт (#612)', target_sensor_id: 'Гостиная (#620)', status: '3' }],
  ['a heating circuit without set points, in a mode the document does not hold',
    '#Y608$0,65535,0,0,0,999,0,7', { setpoint_temp: 'не задана', target_temp: 'не задана', mode_id: '#999 — не найден', status: '7' }],
  ['a boiler adapter that lost its adapter and whose boiler fails: status, OpenTherm and mode flags by name',
    '#Y601$9,161,10,0,0,0,0,11648,0,32768,0,0,0,0,0,0,0,0,0,17', {
      status: ['Нет связи с адаптером, Авария котла', 'alarm', ['Нет связи с адаптером (alarm)', 'Авария котла (alarm)']],
      'ot.s': ['Отопление, Горелка включена', 'plain'], 'ot.bt': '45.5 °C', 'ot.ot': 'нет данных',
      mode: ['Протокол обмена с котлом, Шлюз OpenTherm (внешняя панель)', 'plain'],
      flags: 'Автоматический режим, Шлюз OpenTherm',
    }],
  ['a sound boiler adapter: fault flags, capabilities, bounds and version of the boiler',
    '#Y600$0,83970,0,1322,0,0,0,0,0,0,0,0,0,8455,0,0,20500,0,780,0', {
      status: ['в норме', 'plain'], mode: 'нет', 'ot.ff.f': ['Требуется обслуживание, Низкое давление воды', 'alarm'],
      'ot.ff.c': '42', 'ot.sc.f': ['Есть ГВС, Есть контур 2', 'plain'], 'ot.sc.m': '7', 'ot.b': '20 … 80 °C', 'ot.sv': 'тип 3, версия 12',
    }],
  ['a pump', '#Y610$257', { run: 'да', lock: ['нет', 'plain'], test_mode: 'да' }],
  ['a three-way tap whose sensor fails; its direction code stays a number', '#Y605$3,33',
    { direction: '3', fully_open: ['да', 'plain'], sensor_fault: ['да', 'alarm'], set_failed: ['нет', 'plain'] }],
  ['a radio module without connection names its sensors', '#Y712$4,[715,714],0',
    { no_connection: ['да', 'alarm'], sensor_ids: 'Подвал (#715), Спальня (#714)', last_connect: '0' }],
  ['a level gauge without a valid level', '#Y718$65535,1234,0,5',
    { fuel_level: ['нет показания', 'alarm'], raw_acp: ['12.3', 'plain'], status: '5', fuel_level_ok: ['нет', 'alarm'] }],
  ['an analog output', '#Y710$40,6', { value: '40', flags: '6: биты 1, 2' }],
  ['a guard zone under guard, and one in a state without a known meaning', '#Y1$0,0,1', { onguard: 'Под охраной' }],
  ['', '#Y2$0,0,5', { onguard: '5' }],
  ['a web element state stays a number', '#Y400$2', { state: '2' }],
];

test('decoded state records read in words', () => {
  const records = decodedStates(CASES.map(([, line]) => line));
  for (const [name, line, expected] of CASES) {
    const id = Number(line.slice(2, line.indexOf('$')));
    const got = words(id, records.get(id));
    for (const [key, want] of Object.entries(expected)) {
      const [text, tone, chips] = Array.isArray(want) ? want : [want];
      assert.ok(key in got, `${name || line}: ${key} is shown`);
      assert.equal(got[key][0], text, `${name || line}: ${key}`);
      if (tone) assert.equal(got[key][1], tone, `${name || line}: ${key} tone`);
      if (chips) assert.deepEqual(got[key][2], chips, `${name || line}: ${key} flags`);
    }
  }
});

test('in English the same values read in English words and units', () => {
  const records = decodedStates(['#Y700$4512,0,0,0', '#Y601$9,161,10,0,0,0,0,11648,0,32768,0,0,0,0,0,0,0,0,0,17']);
  M.setEnglish(true);
  try {
    assert.equal(words(700, records.get(700)).voltage[0], '4.512 V');
    assert.equal(words(601, records.get(601)).status[0], 'No connection to the adapter, Boiler failure');
  } finally {
    M.setEnglish(false);
  }
});

test('a row of the object list sums the state up, with its meaning and since when in the title', () => {
  const lines = ['#Y703$65535,2975,0,1', '#Y605$3,33', '#Y700$4512,0,0,0', '#Y607$2950,2960,0,0,0,612,620,3',
    '#Y601$9,161,10,0,0,0,0,11648,0,32768,0,0,0,0,0,0,0,0,0,17', '#Y600$0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0', '#Y712$16,[],0'];
  const records = decodedStates(lines);
  const cases = [
    // id, text, tone, title, whether it is a dot
    [703, '⚠ нет показания', 'alarm', /^Температура: нет показания — так с \d\d:\d\d:\d\d$/],
    [605, '⚠ Неисправность датчика', 'alarm', /^Неисправность датчика: да/],
    [700, '4.512 В', 'ok', /^Показание: 4.512 В/],
    [607, '22 °C', 'ok', /^Уставка: 22 °C/],
    [601, '●', 'alarm', /^Нет связи с адаптером, Авария котла — так с \d\d:\d\d:\d\d$/, true],
    [600, '●', 'warn', /^Нет достоверных параметров/, true],
    [712, '⚠ Событие: потеря связи', 'warn', /^Событие: потеря связи: да/],
  ];
  for (const [id, text, tone, title, dot] of cases) {
    const ref = objectOf(id);
    const badge = M.stateBadge(M.typeByName(ref.type), records.get(id), { doc, obj: ref.obj, since: () => 0 });
    assert.equal(badge.text.replace(/\u00a0/g, ' '), text, `#${id}`);
    assert.equal(badge.tone, tone, `#${id}: tone`);
    assert.match(badge.title.replace(/\u00a0/g, ' '), title, `#${id}: title`);
    assert.equal(badge.dot === true, dot === true, `#${id}: dot`);
  }
  const sound = decodedStates(['#Y601$0,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0']).get(601);
  const badge = M.stateBadge(M.typeByName('boiler_adapters'), sound, { doc, obj: objectOf(601).obj });
  assert.deepEqual([badge.tone, badge.title], ['ok', 'связь с адаптером и котлом есть, аварии нет']);
});

test('since when each value of a record is what it is: first received or last changed, not last sent', () => {
  const live = new M.LiveState();
  live.update({ 5: { a: 1, b: { c: 2 } } }, 1000);
  live.update({ 5: { a: 1, b: { c: 3 } }, 6: { a: 1 } }, 2000);
  live.update({ 5: { a: 1, b: { c: 3 }, d: 0 }, 6: { a: 2 } }, 3000);
  const cases = [[5, 'a', 1000], [5, 'b', 2000], [5, 'd', 3000], [5, undefined, 3000], [6, 'a', 3000], [6, 'x', undefined], [7, undefined, undefined]];
  for (const [id, key, at] of cases) assert.equal(live.since(id, key), at, `#${id} ${key ?? '(record)'}`);
});
