// The trends' model: the export as a spreadsheet in either language reads it, times in local time,
// the values held and merged as fetches come in, the table the chart draws from, the names of the
// series, the window's moves, and the events' marks.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { exampleText, importBundle } from '../support.mjs';

const M = await importBundle('tests/trends/entry.ts');
const doc = JSON.parse(exampleText());

const MOSCOW = () => 180;
// 2026-12-16 10:00:00 in Moscow.
const T0 = Date.UTC(2026, 11, 16, 7, 0, 0);
const samples = (pairs) => M.Samples.from(pairs.map((p) => p[0]), pairs.map((p) => p[1]));
const held = (s) => Array.from({ length: s.length }, (_, i) => [s.times[i], s.values[i]]);

test('the export: Russian with ";" and the decimal comma, English with "," and the point; BOM, CR LF, empty cells', () => {
  const columns = [
    { title: 'Котёл (#12) Температура, °C', samples: samples([[T0, 45.5], [T0 + 10_000, 46]]) },
    { title: 'Насос (#7) Работает', samples: samples([[T0 + 5_000, 1], [T0 + 10_000, 0]]) },
  ];
  const cases = [
    [false, 'Время', '\uFEFFВремя;Котёл (#12) Температура, °C;Насос (#7) Работает\r\n'
      + '2026-12-16 10:00:00+03:00;45,5;\r\n2026-12-16 10:00:05+03:00;;1\r\n2026-12-16 10:00:10+03:00;46;0\r\n'],
    [true, 'Time', '\uFEFFTime,"Котёл (#12) Температура, °C",Насос (#7) Работает\r\n'
      + '2026-12-16 10:00:00+03:00,45.5,\r\n2026-12-16 10:00:05+03:00,,1\r\n2026-12-16 10:00:10+03:00,46,0\r\n'],
  ];
  for (const [english, timeTitle, expected] of cases) {
    assert.equal(M.trendsCsv(columns, { english, timeTitle, from: T0, to: T0 + 10_000, zone: MOSCOW }), expected, english ? 'en' : 'ru');
  }
});

test('a cell is quoted when it holds the separator, a quote or a line break, and only then', () => {
  const cases = [
    ['Подача', ';', 'Подача'],
    ['Подача; контур 1', ';', '"Подача; контур 1"'],
    ['Temperature, °C', ';', 'Temperature, °C'],
    ['Temperature, °C', ',', '"Temperature, °C"'],
    ['Котёл "Baxi"', ';', '"Котёл ""Baxi"""'],
    ['two\nlines', ',', '"two\nlines"'],
    ['cr\rhere', ';', '"cr\rhere"'],
    ['', ',', ''],
  ];
  for (const [text, sep, expected] of cases) assert.equal(M.csvCell(text, sep), expected, JSON.stringify(text));
});

test('the export\'s rows: the shown span only, milliseconds only when needed, each row at its own offset, a repeated time once', () => {
  const at = (ms) => ({ title: 'a', samples: samples(ms.map((t, i) => [T0 + t, i])) });
  const rows = (columns, options) => M.trendsCsv(columns, { english: true, timeTitle: 'Time', zone: MOSCOW, ...options }).split('\r\n').slice(1, -1);
  assert.deepEqual(rows([at([-1000, 0, 5000, 10_000, 11_000])], { from: T0, to: T0 + 10_000 }),
    ['2026-12-16 10:00:00+03:00,1', '2026-12-16 10:00:05+03:00,2', '2026-12-16 10:00:10+03:00,3'], 'both ends of the span included');
  assert.deepEqual(rows([at([0, 250])], { from: T0, to: T0 + 1000 }),
    ['2026-12-16 10:00:00.000+03:00,0', '2026-12-16 10:00:00.250+03:00,1'], 'a value off the whole second');
  const clockChange = (ms) => (ms < T0 + 5_000 ? 120 : 60);
  assert.deepEqual(rows([at([0, 10_000])], { from: T0, to: T0 + 10_000, zone: clockChange }),
    ['2026-12-16 09:00:00+02:00,0', '2026-12-16 08:00:10+01:00,1']);
  assert.deepEqual(rows([{ title: 'a', samples: new M.Samples(new Float64Array([T0, T0]), new Float64Array([1, 2])) }], { from: T0, to: T0 }),
    ['2026-12-16 10:00:00+03:00,2'], 'the last value of a time recorded twice');
  assert.deepEqual(rows([], { from: T0, to: T0 + 1000 }), [], 'nothing shown, nothing but the heading');
});

test('numbers in the export lose their binary noise and keep their sign', () => {
  const cases = [[25.100000000000023, '25.1', '25,1'], [-0.5, '-0.5', '-0,5'], [1, '1', '1'], [0, '0', '0'], [1322.25, '1322.25', '1322,25']];
  for (const [v, en, ru] of cases) {
    assert.equal(M.csvNumber(v, true), en);
    assert.equal(M.csvNumber(v, false), ru);
  }
});

test('times in local time: with the offset, in full for the readout, as the span\'s fields show and take them', () => {
  assert.equal(M.isoLocal(T0, false, MOSCOW), '2026-12-16 10:00:00+03:00');
  assert.equal(M.isoLocal(T0 + 7, true, () => -330), '2026-12-16 01:30:00.007-05:30');
  assert.equal(M.isoLocal(T0, false, () => 0), '2026-12-16 07:00:00+00:00');
  assert.equal(M.fullTime(T0 + 5_000, false, MOSCOW), '16.12.2026 10:00:05');
  assert.equal(M.fullTime(T0 + 5_000, true, MOSCOW), '2026-12-16 10:00:05');
  assert.equal(M.typedTime(T0, false, MOSCOW), '16.12.2026 10:00');
  assert.equal(M.typedTime(T0, true, MOSCOW), '2026-12-16 10:00');
  assert.equal(M.fileStamp(T0, MOSCOW), '2026-12-16_1000');
  const typed = [
    ['16.12.2026 10:00', T0], ['6.1.2027 9:05', Date.UTC(2027, 0, 6, 6, 5)], ['16.12.2026 10:00:30', T0 + 30_000],
    ['2026-12-16 10:00', T0], ['2026-12-16T10:00', T0], ['  2026-12-16   10:00:05 ', T0 + 5_000],
    ['31.02.2026 10:00', NaN], ['16.12.2026 24:00', NaN], ['16.12.2026 10:60', NaN], ['16.12.2026', NaN], ['12/16/2026 10:00 AM', NaN], ['', NaN],
  ];
  for (const [text, expected] of typed) assert.equal(M.parseTypedTime(text, MOSCOW), expected, text);
  // Away from the hour a clock change repeats, which names two moments.
  for (const zone of [MOSCOW, () => -330, (ms) => (ms < T0 ? 120 : 60)]) {
    for (const t of [T0 - 5 * 3_600_000, T0 + 86_400_000]) {
      for (const english of [false, true]) assert.equal(M.parseTypedTime(M.typedTime(t, english, zone), zone), t);
    }
  }
});

test('the time axis: the clock to the second or the minute, the day under the clock where one begins, days by name', () => {
  const s = 1000;
  const h = 3_600_000;
  const d = 24 * h;
  const evening = Date.UTC(2026, 11, 16, 20, 0, 0); // 23:00 in Moscow
  const newYear = Date.UTC(2026, 11, 30, 21, 0, 0); // 31 December, 00:00 in Moscow
  const cases = [
    [[T0, T0 + 10 * s, T0 + 20 * s], 10 * s, false, ['10:00:00\n16 дек', '10:00:10', '10:00:20']],
    [[evening, evening + h, evening + 2 * h], h, false, ['23:00\n16 дек', '00:00\n17 дек', '01:00']],
    [[evening, evening + h], h, true, ['23:00\n16 Dec', '00:00\n17 Dec']],
    [[newYear, newYear + d, newYear + 2 * d], d, false, ['31 дек', '1 янв\n2027', '2 янв']],
    [[newYear, newYear + d], d, true, ['31 Dec', '1 Jan\n2027']],
  ];
  for (const [ticks, step, english, expected] of cases) assert.deepEqual(M.tickLabels(ticks, step, english, MOSCOW), expected);
});

test('values held: what is no number is left out, truth values become 0 and 1, the order is by time', () => {
  const s = M.Samples.from([30, 10, 'x', 20, 40, NaN, 50], [3, 1, 9, true, false, 5, null]);
  assert.deepEqual(held(s), [[10, 1], [20, 1], [30, 3], [40, 0]]);
  assert.deepEqual(held(M.Samples.from([1, 2, 3], [1])), [[1, 1]], 'lists of unequal length pair what they can');
});

test('values fetched later join those held, each time once, whether newer, older or overlapping', () => {
  const s = samples([[10, 1], [20, 2]]);
  s.append(samples([[15, 9], [20, 9], [30, 3]]));
  assert.deepEqual(held(s), [[10, 1], [20, 2], [30, 3]], 'an overlapping fetch adds only what is newer');
  for (let t = 40; t < 400; t += 10) s.append(samples([[t, t / 10]]));
  assert.equal(s.length, 39);
  assert.deepEqual(held(s).slice(-2), [[380, 38], [390, 39]], 'many small appends as one');
  s.prepend(samples([[0, 0], [5, 0.5], [10, 99]]));
  assert.deepEqual(held(s).slice(0, 4), [[0, 0], [5, 0.5], [10, 1], [20, 2]], 'an older fetch adds only what is older');
  s.dropBefore(20);
  assert.deepEqual(held(s).slice(0, 2), [[20, 2], [30, 3]]);
  const empty = new M.Samples();
  empty.prepend(samples([[1, 1]]));
  empty.append(samples([[2, 2]]));
  assert.deepEqual(held(empty), [[1, 1], [2, 2]]);
});

test('a value at a moment: the last one at or before it, none before the first or after a silence', () => {
  const s = samples([[1000, 1], [2000, 2], [100_000, 3]]);
  const cases = [[999, null], [1000, 1], [1999, 1], [2000, 2], [2000 + 65_000, 2], [2000 + 65_001, null], [100_000, 3], [150_000, 3]];
  for (const [t, expected] of cases) assert.equal(M.valueAt(s, t, 65_000)?.value ?? null, expected, String(t));
  const gaps = [[[], 65_000], [[0, 10_000, 20_000, 30_000], 65_000], [[0, 60_000, 120_000, 180_000], 240_000]];
  for (const [times, expected] of gaps) assert.equal(M.gapAfter(samples(times.map((t) => [t, 0]))), expected, JSON.stringify(times));
});

test('the chart\'s table holds each column\'s first, least, greatest and last value and the silences, whether it walks the values or asks their summary', () => {
  let seed = 1;
  const rand = () => { seed = (seed * 16807) % 2147483647; return seed / 2147483647; };
  // A column 1024 ms wide: the columns' bounds are exact in binary.
  const cols = 50;
  const from = 0;
  const to = cols * 1024;
  // Dense: some sixty values a column, which the summary answers for; sparse: a few, which are walked.
  for (const [what, most] of [['dense', 40], ['sparse', 1500]]) {
    const pairs = [];
    for (let t = -3000; t < 60_000; t += Math.floor(rand() * most) + 1) {
      // Two silences: one inside the window, one across its end.
      if (t > 20_000 && t < 24_000) t = 24_000;
      if (t > 50_000 && t < 53_000) t = 53_000;
      pairs.push([t, Math.round(rand() * 1000) / 10]);
    }
    const s = samples(pairs);
    const { x, ys, gaps } = M.chartTable([{ samples: s, offset: 0, gapMs: 2_000, step: false }], from, to, cols);
    assert.equal(x.length, cols * 4 + 2);
    for (let c = 0; c < cols; c++) {
      const inColumn = pairs.filter(([t]) => t >= from && t <= to && Math.min(cols - 1, Math.floor(t / 1024)) === c).map((p) => p[1]);
      const rows = Array.from(ys[0].slice(1 + c * 4, 5 + c * 4));
      const expected = inColumn.length === 0 ? [undefined, undefined, undefined, undefined]
        : inColumn.length === 1 || inColumn.every((v) => v === inColumn[0]) ? [inColumn[0], undefined, undefined, undefined]
        : [inColumn[0], Math.min(...inColumn), Math.max(...inColumn), inColumn[inColumn.length - 1]];
      assert.deepEqual(rows, expected, `${what}: column ${c}`);
      assert.ok(x[1 + c * 4] >= from + c * 1024 && x[4 + c * 4] < from + (c + 1) * 1024, 'rows within their column');
    }
    const silences = [];
    pairs.forEach(([t], i) => { if (i > 0 && t - pairs[i - 1][0] > 2_000 && t >= from && pairs[i - 1][0] <= to) silences.push(pairs[i - 1][0], t); });
    assert.deepEqual(gaps[0], silences, `${what}: silences`);
    assert.ok(silences.length >= 4, `${what}: both silences found`);
  }
});

test('the summary of a series gives the extremes of any stretch as a walk over it would', () => {
  let seed = 3;
  const rand = () => { seed = (seed * 16807) % 2147483647; return seed / 2147483647; };
  const s = samples(Array.from({ length: 1000 }, (_, i) => [i * 10, Math.round(rand() * 2000 - 1000)]));
  const summary = M.summaryOf(s);
  assert.equal(M.summaryOf(s), summary, 'kept while the values stay');
  for (let k = 0; k < 300; k++) {
    const a = Math.floor(rand() * 1000);
    const b = a + 1 + Math.floor(rand() * (1000 - a));
    const values = Array.from(s.values.subarray(a, b));
    assert.deepEqual(Array.from(summary.minMax(a, b)), [Math.min(...values), Math.max(...values)], `[${a}, ${b})`);
  }
  s.append(samples([[20_000, 5000]]));
  assert.notEqual(M.summaryOf(s), summary, 'worked out again once values came');
  assert.equal(M.summaryOf(s).minMax(0, s.length)[1], 5000);
});

test('the chart\'s table: curves run on to the edges unless a silence breaks them, steps hold, lanes are offset', () => {
  const s = samples([[-1000, 0], [500, 10], [2000, 20]]);
  const table = (gapMs, step, offset = 0) => M.chartTable([{ samples: s, offset, gapMs, step }], 0, 1000, 10);
  const cases = [
    ['a line cut at the edges', 65_000, false, 0, 6, 14, []],
    ['steps hold the value before', 65_000, true, 0, 0, 10, []],
    ['offset for a lane', 65_000, true, 3, 3, 13, []],
    ['silences on both sides', 1000, false, 0, undefined, undefined, [[-1000, 500, 500, 2000]]],
  ];
  for (const [what, gapMs, step, offset, left, right, gaps] of cases) {
    const t = table(gapMs, step, offset);
    assert.equal(t.x[0], -100, what);
    assert.equal(t.x[t.x.length - 1], 1100, what);
    assert.equal(t.ys[0][0], left, `${what}: left edge`);
    assert.equal(t.ys[0][t.x.length - 1], right, `${what}: right edge`);
    assert.deepEqual(t.gaps, gaps.length ? gaps : [[]], `${what}: gaps`);
    assert.equal(t.ys[0][1 + 5 * 4], 10 + offset, `${what}: the value inside`);
  }
  const none = M.chartTable([{ samples: new M.Samples(), offset: 0, gapMs: 1, step: false }], 0, 1000, 10);
  assert.ok(none.ys[0].every((v) => v === undefined), 'a series without values draws nothing');
});

test('series are named as the editor names objects and state fields, with their units and whether they are truth values', () => {
  const key = (id, field, extra = {}) => ({ serial: 'SN1', id, field, ...extra });
  const cases = [
    [key(703, 'curr_temp'), doc, 'Котельная', 'Температура', '°C', false],
    [key(607, 'setpoint_temp'), doc, 'Радиаторы', 'Уставка', '°C', false],
    [key(601, 'ot.bt'), doc, 'Котёл Baxi', 'Температура теплоносителя', '°C', false],
    [key(601, 'ot.wp'), doc, 'Котёл Baxi', 'Давление в системе отопления', 'бар', false],
    [key(601, 'status.boiler_fail'), doc, 'Котёл Baxi', 'Авария котла', '', true],
    [key(601, 'mode.gate'), doc, 'Котёл Baxi', 'Шлюз OpenTherm (внешняя панель)', '', true],
    [key(601, 'ot.ff.c'), doc, 'Котёл Baxi', 'Флаги неисправностей: Код ошибки производителя', '', false],
    [key(610, 'run'), doc, 'Насос отопления', 'Работает', '', true],
    [key(610, 'run', { boolean: false }), doc, 'Насос отопления', 'Работает', '', false],
    [key(700, 'voltage'), doc, 'Датчик протечки', 'Показание', 'В', false],
    [key(701, 'voltage'), doc, 'Вход давления', 'Показание', '', false],
    [key(999, 'x.y', { boolean: true }), doc, '', 'x.y', '', true],
    [key(601, 'ot.bt'), null, '', 'ot.bt', '', false],
  ];
  for (const [entry, d, name, field, unit, truth] of cases) {
    const info = M.describeSeries(entry, d);
    assert.deepEqual([info.name, info.field, info.unit, info.truth], [name, field, unit, truth], `${entry.id} ${entry.field}`);
  }
  const bt = M.describeSeries(key(601, 'ot.bt'), doc);
  const wp = M.describeSeries(key(601, 'ot.wp'), doc);
  assert.equal(M.seriesName(bt), 'Котёл Baxi (#601) Температура теплоносителя');
  assert.equal(M.seriesName(bt, true), 'SN1: Котёл Baxi (#601) Температура теплоносителя');
  assert.equal(M.seriesName(M.describeSeries(key(999, 'x.y'), doc)), '#999 x.y');
  assert.equal(M.columnTitle(wp), 'Котёл Baxi (#601) Давление в системе отопления, бар');
  assert.equal(M.columnTitle(bt), 'Котёл Baxi (#601) Температура теплоносителя, °C');
  M.setEnglish(true);
  try {
    assert.equal(M.columnTitle(M.describeSeries(key(601, 'ot.wp'), doc)), 'Котёл Baxi (#601) CH water pressure, bar');
    assert.equal(M.describeSeries(key(610, 'run'), doc).field, 'Running');
    assert.equal(M.describeSeries(key(601, 'ot.ff.c'), doc).field, "Application-specific fault flags: Maker's fault code");
  } finally {
    M.setEnglish(false);
  }
});

test('the list of series: found by every word of the search in either language, an object\'s own with the measured first', () => {
  const fields = ['ot.bt', 'ot.wp', 'status.boiler_fail', 'curr_temp', 'run'];
  const ids = { 'ot.bt': 601, 'ot.wp': 601, 'status.boiler_fail': 601, curr_temp: 620, run: 610 };
  const infos = fields.map((f) => M.describeSeries({ serial: 'SN1', id: ids[f], field: f }, doc));
  const found = (q) => M.searchSeries(infos, q).map((i) => `${i.key.id} ${i.key.field}`);
  const cases = [
    ['', ['601 ot.bt', '601 ot.wp', '601 status.boiler_fail', '620 curr_temp', '610 run']],
    ['котёл темп', ['601 ot.bt']],
    ['#601', ['601 ot.bt', '601 ot.wp', '601 status.boiler_fail']],
    ['pressure', ['601 ot.wp']],
    ['бар', ['601 ot.wp']],
    ['НАСОС работает', ['610 run']],
    ['гостиная', ['620 curr_temp']],
    ['sn1 boiler failure', ['601 status.boiler_fail']],
    ['котёл насос', []],
  ];
  for (const [q, expected] of cases) assert.deepEqual(found(q), expected, q);

  const many = ['status.boiler_fail', 'ot.s', ...['bt', 'dt', 'ot', 'rwt', 'wp', 'rml', 'fr', 'cs', 'ds'].map((f) => `ot.${f}`)]
    .map((field) => M.describeSeries({ serial: 'SN1', id: 601, field }, doc));
  const other = M.describeSeries({ serial: 'SN2', id: 601, field: 'ot.bt' }, doc);
  const chosen = M.seriesOfObject([...many, other], 601, 'SN1');
  assert.equal(chosen.length, M.OBJECT_SERIES_LIMIT);
  assert.ok(chosen.every((i) => i.unit && i.key.serial === 'SN1'), 'measured values of that controller');
  assert.deepEqual(M.seriesOfObject([...many, other], 601, null).length, M.OBJECT_SERIES_LIMIT);
  assert.deepEqual(M.seriesOfObject(many, 601, 'SN1').slice(-1)[0].key.field, 'ot.cs', 'the first eight measured, as listed');
  assert.deepEqual(M.seriesOfObject(many.slice(0, 2), 601, 'SN1').map((i) => i.key.field), ['status.boiler_fail', 'ot.s'], 'without units, as listed');
});

test('the program\'s answers are taken as far as they have the right shape', () => {
  const list = M.parseSeriesList([
    { serial: 'A', id: 5.0, field: 'x' }, { serial: 'A', id: 5.7, field: 'y', boolean: true }, { id: 1 }, null,
    { serial: 'A', id: '5', field: 'x' }, { serial: 'A', id: 3, field: '' }, { serial: 'B', id: Infinity, field: 'z' },
  ]);
  assert.deepEqual(list, [{ serial: 'A', id: 5, field: 'x' }, { serial: 'A', id: 5, field: 'y', boolean: true }]);
  assert.deepEqual(M.parseSeriesList({ series: [] }), []);
  const events = M.parseEvents([
    { time: 30, serial: 'A', kind: 'restart', detail: '' }, { time: 10, kind: 'login' }, { time: 'x', kind: 'login' }, { time: 20 },
  ]);
  assert.deepEqual(events, [{ time: 10, serial: '', kind: 'login', detail: '' }, { time: 30, serial: 'A', kind: 'restart', detail: '' }]);
  const merged = M.mergeEvents(events, [{ time: 30, serial: 'A', kind: 'restart', detail: '' }, { time: 20, serial: 'A', kind: 'gone', detail: '' }]);
  assert.deepEqual(merged.map((e) => e.time), [10, 20, 30], 'each event once, in time order');
});

test('the window: zoomed about a moment that stays put, within its least and longest span; moved, never past now', () => {
  const w = { from: 0, to: 100_000 };
  const cases = [
    ['closer about the middle', M.zoomWindow(w, 0.5), { from: 25_000, to: 75_000 }],
    ['closer about a moment', M.zoomWindow(w, 0.5, 80_000), { from: 40_000, to: 90_000 }],
    ['further about the start', M.zoomWindow(w, 2, 0), { from: 0, to: 200_000 }],
    ['never closer than the least span', M.zoomWindow(w, 0.001, 50_000), { from: 45_000, to: 55_000 }],
    ['back by half', M.panWindow(w, -0.5, 1e9), { from: -50_000, to: 50_000 }],
    ['on, up to now', M.panWindow(w, 1, 150_000), { from: 50_000, to: 150_000 }],
    ['not on past now', M.panWindow(w, 1, 100_000), w],
    ['a typed span in either order', M.chosenWindow(100_000, 0), w],
    ['the last span up to now', M.followWindow(3_600_000, 5_000_000), { from: 1_400_000, to: 5_000_000 }],
  ];
  for (const [what, got, expected] of cases) assert.deepEqual(got, expected, what);
  assert.equal(M.zoomWindow(w, 1e9).to - M.zoomWindow(w, 1e9).from, M.LONGEST_SPAN);
  assert.equal(M.chosenWindow(0, 5_000), null, 'shorter than the least span');
  assert.equal(M.chosenWindow(NaN, 5_000), null);
});

test('events as marks: close ones share a mark, labels take rows so as not to cover each other, and turn left at the edge', () => {
  const ev = (time, kind = 'restart') => ({ time, serial: 'A', kind, detail: '' });
  const marks = (events, rows = 3, width = 1000) =>
    M.eventMarks(events, (t) => t, width, 6, () => 100, rows).map((m) => [m.x, m.events.length, m.row, m.flip]);
  const cases = [
    ['apart', [ev(0), ev(200), ev(400)], 3, [[0, 1, 0, false], [200, 1, 0, false], [400, 1, 0, false]]],
    ['within 6 px: one mark', [ev(10), ev(12), ev(15), ev(30)], 3, [[10, 3, 0, false], [30, 1, 1, false]]],
    ['rows as needed', [ev(0), ev(50), ev(100), ev(150)], 3, [[0, 1, 0, false], [50, 1, 1, false], [100, 1, 0, false], [150, 1, 1, false]]],
    ['every row taken: the one freed first', [ev(0), ev(20), ev(40)], 2, [[0, 1, 0, false], [20, 1, 1, false], [40, 1, 0, false]]],
    ['at the right edge the label turns left', [ev(850), ev(950)], 3, [[850, 1, 0, false], [950, 1, 1, true]]],
    ['outside the chart: no mark', [ev(-1), ev(1001)], 3, []],
  ];
  for (const [what, events, rows, expected] of cases) assert.deepEqual(marks(events, rows), expected, what);
  M.setEnglish(true);
  try {
    assert.deepEqual(['configuration-written', 'gone', 'firmware-installed', 'no-such-kind'].map((k) => M.eventShort(k)), ['Write', 'Gone', 'Firmware', 'no-such-kind']);
  } finally {
    M.setEnglish(false);
  }
  assert.equal(M.eventLong('restart'), 'Контроллер перезапущен');
});
