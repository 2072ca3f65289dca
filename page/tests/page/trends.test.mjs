// The trends in a real browser, against a fake program that answers from a made-up recorded history:
// choosing series, the chart with its axes, events and readout, the spans, zoom and pan by mouse and
// keys, the poll interval, an object's "Show on chart", the CSV export in both languages, and the English
// view without a Russian word.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { exampleText, madeUpHistory, openBrowser } from '../support.mjs';

const EXAMPLE = exampleText();
const SERIAL = 'SN0042';
const HOUR = 3_600_000;
let browser;
before(async () => { browser = await openBrowser(); });
after(async () => { await browser?.close(); });

const latin = (v) => (typeof v === 'string' ? v.replace(/[\u0400-\u04ff]/g, 'x')
  : Array.isArray(v) ? v.map(latin) : v && typeof v === 'object' ? Object.fromEntries(Object.entries(v).map(([k, x]) => [k, latin(x)])) : v);

/** The editor with the example document read from the controller SN0042, whose history the fake program holds. */
async function trendsPage({ english = false, doc = JSON.parse(EXAMPLE), program = true } = {}) {
  const page = await browser.newPage();
  await page.setViewportSize({ width: 1400, height: 950 });
  const now = await page.evaluate(() => Date.now());
  const history = madeUpHistory({ now, serial: SERIAL });
  await page.evaluate((h) => { window.__trendStore = h; }, history);
  if (!program) await page.evaluate(() => { delete window.handler.requestTrendSeries; delete window.handler.requestTrendData; });
  if (english) await page.click('[data-testid=lang]');
  await page.evaluate((d) => window.load_config(d), doc);
  await page.evaluate((serial) => window.set_source({ kind: 'controller', serial, time: '2026-12-16 10:00' }), SERIAL);
  return { page, now, history };
}

const calls = (page, name) => page.evaluate((n) => window.__calls.filter((c) => c[0] === n).map((c) => c[1]), name);
const key = (id, field) => `${SERIAL}|${id}|${field}`;
const shownKeys = (page) => page.locator('[data-testid=readout] .trends-item').evaluateAll((els) => els.map((e) => e.dataset.key));
const chartWindow = async (page) => {
  const el = page.locator('[data-testid=chart]');
  return { from: Number(await el.getAttribute('data-from')), to: Number(await el.getAttribute('data-to')) };
};
const span = async (page) => { const w = await chartWindow(page); return w.to - w.from; };
/** The plot area, where the mouse zooms, moves and reads. */
const plotBox = (page) => page.locator('[data-testid=chart] .u-over').boundingBox();

async function openTrends(page, keys = []) {
  await page.click('[data-testid=trends-button]');
  await page.waitForSelector('[data-testid=series-list] .trends-pick');
  for (const k of keys) await page.click(`.trends-pick[data-key="${k}"]`);
  await waitForData(page);
}

/** Until no fetch is under way and the chart has drawn what came. */
async function waitForData(page) {
  await page.waitForFunction(() => !document.querySelector('.trends-loading')?.textContent);
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
}

/** The value the history holds for a series at a moment: the last recorded at or before it. */
function recordedAt(history, id, field, t) {
  const s = history.series.find((x) => x.id === id && x.field === field);
  let i = s.times.length - 1;
  while (i >= 0 && s.times[i] > t) i--;
  return s.values[i];
}

/** A readout time as shown, "16.12.2026 10:00:05", as a moment in the browser's (and so node's) time zone. */
function shownMoment(text) {
  const [, d, mo, y, h, mi, s] = /(\d+)\.(\d+)\.(\d+) (\d+):(\d+):(\d+)/.exec(text);
  return new Date(+y, +mo - 1, +d, +h, +mi, +s).getTime();
}

test('the view lists the recorded series by object and field, finds them by any word, and draws the ones chosen', async () => {
  const { page } = await trendsPage();
  await openTrends(page);
  const listed = await page.locator('[data-testid=series-list] .trends-pick').evaluateAll((els) => els.map((e) => e.innerText.replace(/\s+/g, ' ').trim()));
  assert.equal(listed.length, 10);
  assert.ok(listed.includes('+ Котёл Baxi (#601) Давление в системе отопления, бар'), listed.join('\n'));
  assert.ok(listed.includes('+ Насос отопления (#610) Работает'));
  const search = async (q) => {
    await page.fill('[data-testid=series-search]', q);
    return page.locator('[data-testid=series-list] .trends-pick').evaluateAll((els) => els.map((e) => e.dataset.key));
  };
  const cases = [
    ['котёл давление', [key(601, 'ot.wp')]],
    ['#607', [key(607, 'setpoint_temp'), key(607, 'target_temp')]],
    ['humidity', [key(715, 'humidity')]],
    ['°c гостиная', [key(620, 'curr_temp')]],
    ['нет такого', []],
  ];
  for (const [q, expected] of cases) assert.deepEqual(await search(q), expected, q);
  await page.fill('[data-testid=series-search]', '');
  for (const k of [key(620, 'curr_temp'), key(601, 'ot.wp'), key(702, 'curr_temp'), key(610, 'run')]) await page.click(`.trends-pick[data-key="${k}"]`);
  await waitForData(page);
  assert.deepEqual(await shownKeys(page), [key(620, 'curr_temp'), key(601, 'ot.wp'), key(702, 'curr_temp'), key(610, 'run')]);
  assert.equal(await page.getAttribute('[data-testid=chart]', 'data-axes'), '°C|бар|truth', 'an axis a unit, the truth values in lanes');
  // The first series' colour is on the canvas: its line is drawn.
  const blue = await page.locator('[data-testid=chart] canvas').evaluate((c) => {
    const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let n = 0;
    for (let i = 0; i < data.length; i += 4) if (Math.abs(data[i] - 0x1f) < 30 && Math.abs(data[i + 1] - 0x6f) < 30 && Math.abs(data[i + 2] - 0xeb) < 30) n++;
    return n;
  });
  assert.ok(blue > 300, `pixels of the first series: ${blue}`);
  await page.click(`[data-testid=readout] .trends-item[data-key="${key(601, 'ot.wp')}"] [data-testid=remove-series]`);
  assert.deepEqual(await shownKeys(page), [key(620, 'curr_temp'), key(702, 'curr_temp'), key(610, 'run')]);
  assert.equal(await page.getAttribute('[data-testid=chart]', 'data-axes'), '°C|truth');
  await page.click(`.trends-pick[data-key="${key(610, 'run')}"]`);
  assert.deepEqual(await shownKeys(page), [key(620, 'curr_temp'), key(702, 'curr_temp')], 'a chosen series in the list takes it off again');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the readout: every series at the cursor, to its unit; the latest values when the mouse is elsewhere', async () => {
  const { page, history, now } = await trendsPage();
  await openTrends(page, [key(620, 'curr_temp'), key(601, 'ot.wp'), key(610, 'run'), key(601, 'status.boiler_fail')]);
  const readout = async () => Object.fromEntries(await page.locator('[data-testid=readout] .trends-item').evaluateAll((els) =>
    els.map((e) => [e.dataset.key, e.querySelector('[data-testid=readout-value]').textContent.replace(/\u00a0/g, ' ')])));
  const expected = (t) => ({
    [key(620, 'curr_temp')]: `${recordedAt(history, 620, 'curr_temp', t)} °C`,
    [key(601, 'ot.wp')]: `${recordedAt(history, 601, 'ot.wp', t)} бар`,
    [key(610, 'run')]: recordedAt(history, 610, 'run', t) ? 'да' : 'нет',
    [key(601, 'status.boiler_fail')]: recordedAt(history, 601, 'status.boiler_fail', t) ? 'да' : 'нет',
  });
  assert.equal(await page.textContent('[data-testid=readout-time]'), 'последние значения');
  assert.deepEqual(await readout(), expected(now));
  const box = await plotBox(page);
  for (const share of [0.2, 0.5, 0.9]) {
    await page.mouse.move(box.x + box.width * share, box.y + box.height / 2);
    const shown = await page.textContent('[data-testid=readout-time]');
    const at = shownMoment(shown);
    assert.ok(Math.abs(at - (now - HOUR * (1 - share))) < 60_000, `${shown} is where the mouse is`);
    assert.deepEqual(await readout(), expected(at), shown);
  }
  // In the five minutes the controller was gone there is no value.
  const { from, to } = await chartWindow(page);
  const silent = now - 37.5 * 60_000;
  await page.mouse.move(box.x + ((silent - from) / (to - from)) * box.width, box.y + 10);
  assert.equal((await readout())[key(620, 'curr_temp')], '—');
  await page.mouse.move(box.x - 50, box.y);
  assert.equal(await page.textContent('[data-testid=readout-time]'), 'последние значения');
  await page.close();
});

test('events are marks labelled by kind, with what, when and which controller on hover; close ones share a mark', async () => {
  const { page } = await trendsPage();
  await openTrends(page, [key(620, 'curr_temp')]);
  const marks = () => page.locator('[data-testid=event-mark]').evaluateAll((els) => els.map((e) => [e.dataset.kind, Number(e.dataset.count), e.querySelector('.ev-label').textContent]));
  assert.deepEqual(await marks(), [['gone', 1, 'Нет связи'], ['connected', 2, 'Связь +1']], 'the last hour');
  const connected = page.locator('[data-testid=event-mark][data-kind=connected]');
  assert.equal(await connected.locator('.ev-tip').isVisible(), false);
  await connected.locator('.ev-label').hover();
  const tip = connected.locator('.ev-tip');
  assert.ok(await tip.isVisible());
  const text = await tip.innerText();
  assert.match(text, /Контроллер подключён \d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d/);
  assert.match(text, /Вход по сервисному паролю/);
  assert.match(text, new RegExp(SERIAL));
  await page.click('[data-testid=range-shift]');
  await waitForData(page);
  const kinds = (await marks()).map((m) => m[0]);
  assert.deepEqual(kinds, ['connected', 'command-sent', 'configuration-written', 'gone', 'connected'], 'eight hours: the write and the restart a minute later share a mark');
  await page.locator('[data-testid=event-mark][data-kind=configuration-written] .ev-label').hover();
  assert.match(await page.locator('[data-testid=event-mark][data-kind=configuration-written] .ev-tip').innerText(), /0:config.txt, 412 lines[\s\S]*Контроллер перезапущен/);
  // The labels of marks close together do not cover each other.
  const overlaps = await page.locator('[data-testid=event-mark] .ev-label').evaluateAll((els) => {
    const boxes = els.map((e) => e.getBoundingClientRect());
    return boxes.flatMap((a, i) => boxes.slice(i + 1).filter((b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom).map(() => i));
  });
  assert.deepEqual(overlaps, []);
  await page.close();
});

test('spans: the last hour, eight hours, day and week up to now, and a span typed; values fetched for what is shown', async () => {
  const { page, now } = await trendsPage();
  await openTrends(page, [key(620, 'curr_temp')]);
  for (const [id, ms] of [['week', 168 * HOUR], ['day', 24 * HOUR], ['shift', 8 * HOUR], ['hour', HOUR]]) {
    await page.click(`[data-testid=range-${id}]`);
    await waitForData(page);
    const w = await chartWindow(page);
    assert.equal(w.to - w.from, ms, id);
    assert.ok(Math.abs(w.to - Date.now()) < 15_000, `${id}: up to now`);
    assert.ok(await page.locator(`[data-testid=range-${id}]`).evaluate((e) => e.classList.contains('active')));
  }
  const fetched = await calls(page, 'trendData');
  const week = fetched.find(([, from, to]) => to - from > 7 * 24 * HOUR);
  assert.ok(week && week[0].length === 1 && week[1] <= now - 7 * 24 * HOUR, 'the week was fetched for the series shown');
  assert.deepEqual(week[0][0], { serial: SERIAL, id: 620, field: 'curr_temp' });
  await page.click('[data-testid=range-chosen]');
  const field = (ms) => { const d = new Date(ms); const p = (n) => String(n).padStart(2, '0'); return `${p(d.getDate())}.${p(d.getMonth() + 1)}.${d.getFullYear()} ${p(d.getHours())}:${p(d.getMinutes())}`; };
  const from = Math.floor((now - 5 * HOUR) / 60_000) * 60_000;
  await page.fill('[data-testid=span-from]', field(from));
  await page.fill('[data-testid=span-to]', field(from + 90 * 60_000));
  await page.click('[data-testid=span-show]');
  await waitForData(page);
  assert.deepEqual(await chartWindow(page), { from, to: from + 90 * 60_000 });
  assert.equal(await page.isChecked('[data-testid=follow]'), false, 'a span in the past does not follow');
  await page.locator('[data-testid=chart]').focus();
  await page.keyboard.press('Equal');
  await page.keyboard.press('ArrowLeft');
  await page.keyboard.press('Home');
  assert.deepEqual(await chartWindow(page), { from, to: from + 90 * 60_000 }, 'Home comes back to the span typed');
  await page.click('[data-testid=range-chosen]');
  await page.fill('[data-testid=span-to]', field(from + 5_000));
  await page.click('[data-testid=span-show]');
  assert.equal(await page.locator('[data-testid=span-editor] .field-message-error').count(), 1, 'too short a span is refused');
  await page.fill('[data-testid=span-to]', 'вчера');
  await page.click('[data-testid=span-show]');
  assert.equal(await page.locator('[data-testid=span-editor] .field-message-error').count(), 1, 'so is a text that names no moment');
  assert.deepEqual(await chartWindow(page), { from, to: from + 90 * 60_000 });
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a stretch the program thinned is asked for again, whole, once the chart zooms well into it', async () => {
  const { page, now } = await trendsPage();
  await page.evaluate(() => { window.__thinTo = 100; });
  await openTrends(page, [key(620, 'curr_temp')]);
  await page.click('[data-testid=range-shift]');
  await waitForData(page);
  const before = (await calls(page, 'trendData')).length;
  await page.click('[data-testid=range-chosen]');
  const field = (ms) => { const d = new Date(ms); const p = (n) => String(n).padStart(2, '0'); return `${p(d.getDate())}.${p(d.getMonth() + 1)}.${d.getFullYear()} ${p(d.getHours())}:${p(d.getMinutes())}`; };
  const from = Math.floor((now - 3 * HOUR) / 60_000) * 60_000;
  await page.fill('[data-testid=span-from]', field(from));
  await page.fill('[data-testid=span-to]', field(from + 30 * 60_000));
  await page.click('[data-testid=span-show]');
  await waitForData(page);
  const again = (await calls(page, 'trendData')).slice(before);
  assert.ok(again.some(([, f, t]) => f <= from && t >= from + 30 * 60_000 && t - f < HOUR), `the half hour asked for: ${JSON.stringify(again.map(([, f, t]) => t - f))}`);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('zoom and pan: the keys, the wheel about the pointer, a drag across a stretch, Shift and drag; a double click or Home undoes them', async () => {
  const { page } = await trendsPage();
  await openTrends(page, [key(620, 'curr_temp')]);
  const chart = page.locator('[data-testid=chart]');
  await chart.focus();
  const before = await chartWindow(page);
  await page.keyboard.press('Equal');
  let w = await chartWindow(page);
  assert.equal(w.to - w.from, Math.round(HOUR * 2 / 3), '= zooms in about the middle');
  assert.equal(Math.round((w.from + w.to) / 2), Math.round((before.from + before.to) / 2));
  assert.equal(await page.isChecked('[data-testid=follow]'), false, 'a zoom stops following');
  await page.keyboard.press('ArrowLeft');
  const left = await chartWindow(page);
  assert.equal(Math.round(left.from - w.from), -Math.round((w.to - w.from) * 0.1), '← moves back a tenth');
  await page.keyboard.press('Minus');
  assert.equal(await span(page), HOUR, '− zooms out');
  await page.keyboard.press('End');
  assert.equal(await page.isChecked('[data-testid=follow]'), true, 'End follows again');
  assert.ok(Math.abs((await chartWindow(page)).to - Date.now()) < 15_000);

  const box = await plotBox(page);
  const timeAt = async (x) => { const v = await chartWindow(page); return v.from + ((x - box.x) / box.width) * (v.to - v.from); };
  const x = box.x + box.width * 0.3;
  const anchor = await timeAt(x);
  await page.mouse.move(x, box.y + box.height / 2);
  await page.mouse.wheel(0, -300);
  await waitForData(page);
  assert.ok(await span(page) < HOUR * 0.8, 'the wheel zooms in');
  assert.ok(Math.abs(await timeAt(x) - anchor) < 2_000, 'about the pointer');

  await page.keyboard.press('Home');
  await waitForData(page);
  const whole = await chartWindow(page);
  assert.equal(whole.to - whole.from, HOUR, 'Home: the whole span again');
  const drag = async (a, b, shift = false) => {
    if (shift) await page.keyboard.down('Shift');
    await page.mouse.move(box.x + box.width * a, box.y + box.height / 2);
    await page.mouse.down();
    await page.mouse.move(box.x + box.width * b, box.y + box.height / 2, { steps: 6 });
    await page.mouse.up();
    if (shift) await page.keyboard.up('Shift');
    await waitForData(page);
  };
  await drag(0.25, 0.75);
  w = await chartWindow(page);
  assert.ok(Math.abs(w.from - (whole.from + HOUR / 4)) < 30_000 && Math.abs(w.to - (whole.from + HOUR * 3 / 4)) < 30_000, 'a drag zooms onto the stretch');
  await drag(0.5, 0.75, true);
  const moved = await chartWindow(page);
  assert.ok(Math.abs(moved.from - (w.from - (w.to - w.from) / 4)) < 30_000, 'Shift and drag to the right moves back in time');
  assert.equal(Math.round(moved.to - moved.from), Math.round(w.to - w.from));
  await page.mouse.dblclick(box.x + box.width / 2, box.y + box.height / 2);
  await waitForData(page);
  assert.equal(await span(page), HOUR, 'a double click: the whole span');
  assert.equal(await page.isChecked('[data-testid=follow]'), true);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the poll interval: as chosen while the view is shown, 10 s again when it is left, the choice kept for next time', async () => {
  const { page } = await trendsPage();
  await openTrends(page);
  await page.selectOption('[data-testid=poll]', '2');
  await page.click('[data-testid=trends-back]');
  await page.waitForSelector('[data-testid=object-panel]');
  await page.click('[data-testid=trends-button]');
  await page.keyboard.press('F1');
  await page.click('[data-testid=help-back]');
  assert.deepEqual((await calls(page, 'setPollInterval')).map((c) => c[0]), [10, 2, 10, 2, 10, 2]);
  assert.equal(await page.inputValue('[data-testid=poll]'), '2');
  await page.close();
});

test('an object\'s "Show on chart" opens the trends with its recorded state fields, or says there are none yet', async () => {
  const { page } = await trendsPage();
  const cases = [
    ['heating_circuits', 607, [key(607, 'setpoint_temp'), key(607, 'target_temp')], null],
    ['boiler_adapters', 601, [key(601, 'ot.bt'), key(601, 'ot.wp'), key(601, 'ot.rml'), key(601, 'status.boiler_fail')], null],
    ['pumps', 611, [], 'Для объекта #611 ещё ничего не записано'],
  ];
  for (const [type, id, expected, note] of cases) {
    await page.click(`[data-testid=nav-${type}]`);
    await page.click(`.row[data-id="${id}"]`);
    await page.click('[data-testid=show-on-chart]');
    await page.waitForSelector('[data-testid=trends]');
    await waitForData(page);
    await page.waitForFunction((n) => document.querySelectorAll('[data-testid=readout] .trends-item').length === n, expected.length);
    assert.deepEqual(await shownKeys(page), expected, `${type} #${id}`);
    assert.equal(note ? await page.textContent('[data-testid=trends-note]') : await page.locator('[data-testid=trends-note]').count(), note ?? 0);
    if (note) assert.equal(await page.inputValue('[data-testid=series-search]'), `#${id}`);
    await page.click('[data-testid=trends-back]');
  }
  await page.close();
});

test('the export: the shown series over the shown span, as a spreadsheet in the page\'s language reads it', async () => {
  for (const english of [false, true]) {
    const { page, history } = await trendsPage({ english });
    await openTrends(page, [key(620, 'curr_temp'), key(610, 'run')]);
    await page.uncheck('[data-testid=follow]');
    const { from, to } = await chartWindow(page);
    await page.click('[data-testid=export]');
    const [[name, text]] = await calls(page, 'saveText');
    assert.match(name, new RegExp(`^trends-${SERIAL}-\\d{4}-\\d\\d-\\d\\d_\\d{4}--\\d{4}-\\d\\d-\\d\\d_\\d{4}\\.csv$`));
    assert.ok(text.startsWith('\uFEFF'), 'with the byte order mark');
    const lines = text.slice(1).split('\r\n');
    assert.equal(lines.pop(), '', 'each line ends in CR LF');
    const head = english ? 'Time,"Гостиная (#620) Temperature, °C",Насос отопления (#610) Running'
      : 'Время;Гостиная (#620) Температура, °C;Насос отопления (#610) Работает';
    assert.equal(lines[0], head);
    const sep = english ? ',' : ';';
    const times = history.series[0].times.filter((t) => t >= from && t <= Math.min(to, Date.now()));
    assert.equal(lines.length - 1, times.length, 'a row at every time recorded within the span');
    for (const [row, t] of [[lines[1], times[0]], [lines[lines.length - 1], times[times.length - 1]]]) {
      const cells = row.split(sep);
      assert.match(cells[0], /^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d[+-]\d\d:\d\d$/);
      const value = String(recordedAt(history, 620, 'curr_temp', t));
      assert.equal(cells[1], english ? value : value.replace('.', ','));
      assert.equal(cells[2], String(recordedAt(history, 610, 'run', t)));
    }
    assert.ok(lines.slice(1).some((l) => l.split(sep)[1].includes(english ? '.' : ',')), 'the decimal separator of the language');
    await page.close();
  }
});

test('a program that cannot save texts, or a plain browser, gets the export as a download', async () => {
  const { page } = await trendsPage();
  await openTrends(page, [key(620, 'curr_temp')]);
  await page.evaluate(() => { delete window.handler.saveText; });
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('[data-testid=export]')]);
  assert.match(download.suggestedFilename(), /^trends-SN0042-.*\.csv$/);
  const chunks = [];
  for await (const chunk of await download.createReadStream()) chunks.push(chunk);
  const bytes = Buffer.concat(chunks);
  assert.deepEqual([...bytes.subarray(0, 3)], [0xef, 0xbb, 0xbf], 'UTF-8 with its byte order mark');
  assert.match(bytes.toString('utf8'), /^\uFEFFВремя;Гостиная \(#620\) Температура, °C\r\n/);
  await page.close();
});

test('following: the values of each new poll are fetched as the states arrive and shown at once', async () => {
  const { page } = await trendsPage();
  await openTrends(page, [key(620, 'curr_temp')]);
  const latest = () => page.textContent(`[data-testid=readout] .trends-item[data-key="${key(620, 'curr_temp')}"] [data-testid=readout-value]`);
  // A poll comes no sooner than two seconds after the one before.
  await page.waitForTimeout(2_000);
  await page.evaluate(() => {
    const s = window.__trendStore.series.find((x) => x.id === 620 && x.field === 'curr_temp');
    s.times.push(Date.now());
    s.values.push(23.4);
  });
  await page.evaluate(() => window.load_state({}));
  await page.waitForFunction(() => /23\.4/.test(document.querySelector('[data-testid=readout] [data-testid=readout-value]').textContent));
  assert.match(await latest(), /^23\.4\u00a0°C$/);
  const [keys, from, to] = (await calls(page, 'trendData')).pop();
  assert.ok(keys.length === 1 && to - from < 60_000, `only what came since the last fetch: ${to - from} ms`);
  await page.close();
});

test('a configuration read while the trends are shown leaves them shown, naming the objects as it does', async () => {
  const { page } = await trendsPage();
  await openTrends(page, [key(620, 'curr_temp')]);
  const name = () => page.textContent(`[data-testid=readout] .trends-item[data-key="${key(620, 'curr_temp')}"] .trends-name-object`);
  assert.equal(await name(), 'Гостиная (#620)');
  const doc = JSON.parse(EXAMPLE);
  doc.wired_temperature_sensors.find((o) => o.id === 620).name = 'Зал';
  await page.evaluate((d) => window.load_config(d), doc);
  assert.equal(await page.locator('[data-testid=trends]').count(), 1);
  assert.equal(await name(), 'Зал (#620)');
  assert.equal(await page.locator(`.trends-pick[data-key="${key(620, 'curr_temp')}"] .trends-pick-object`).textContent(), 'Зал (#620)');
  await page.click('[data-testid=trends-back]');
  await page.waitForSelector('[data-testid=object-panel]');
  // The document of another controller names nothing of this one's.
  await page.click('[data-testid=trends-button]');
  await page.evaluate(() => window.set_source({ kind: 'controller', serial: 'SN0099', time: '' }));
  assert.equal(await name(), '#620');
  await page.close();
});

test('outside the program the view says where the trends come from, and works otherwise', async () => {
  const { page } = await trendsPage({ program: false });
  await page.click('[data-testid=trends-button]');
  await page.waitForSelector('[data-testid=trends-no-program]');
  assert.equal(await page.locator('[data-testid=series-list] .trends-pick').count(), 0);
  assert.equal(await page.locator('[data-testid=chart] canvas').count(), 1);
  await page.click('[data-testid=range-day]');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('with English chosen the trends say nothing in Russian', async () => {
  const { page } = await trendsPage({ english: true, doc: latin(JSON.parse(EXAMPLE)) });
  await openTrends(page, [key(620, 'curr_temp'), key(601, 'ot.wp'), key(610, 'run'), key(601, 'status.boiler_fail')]);
  await page.click('[data-testid=range-shift]');
  await waitForData(page);
  await page.click('[data-testid=range-chosen]');
  const box = await plotBox(page);
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await page.fill('[data-testid=series-search]', 'no such thing');
  await page.click('[data-testid=export]');
  const found = await page.evaluate(() => {
    const out = [];
    const cyr = /[\u0400-\u04ff]/;
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let n = walker.nextNode(); n; n = walker.nextNode()) if (cyr.test(n.nodeValue)) out.push(n.nodeValue.trim());
    for (const el of document.querySelectorAll('*')) {
      for (const a of ['title', 'placeholder', 'aria-label']) if (cyr.test(el.getAttribute(a) ?? '')) out.push(`${a}: ${el.getAttribute(a)}`);
    }
    return out;
  });
  assert.deepEqual(found, []);
  const [[, text]] = await calls(page, 'saveText');
  assert.ok(!/[\u0400-\u04ff]/.test(text), 'nor does the export');
  assert.deepEqual(page.errors, []);
  await page.close();
});
