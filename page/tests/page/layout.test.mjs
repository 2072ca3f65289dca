// The editor fits the program's window: the list's columns as wide as their texts where there is
// room, cut only with the whole text on hover; forms that stay inside their pane; a divider that moves
// and stays moved; details that start at their top.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { decodedStates, exampleText, importBundle, openBrowser } from '../support.mjs';

const EXAMPLE = exampleText();
const S = await importBundle('src/schema/index.ts');
let browser;
before(async () => { browser = await openBrowser(); });
after(async () => { await browser?.close(); });

async function freshPage({ width = 1400, height = 950, english = false } = {}) {
  const page = await browser.newPage();
  await page.evaluate(() => localStorage.clear()); // the divider where it starts, whatever a test before left
  await page.setViewportSize({ width, height });
  if (english) await page.click('[data-testid=lang]');
  await page.evaluate((d) => window.load_config(d), JSON.parse(EXAMPLE));
  return page;
}

/** What the list shows badly: cells cut without their text on hover, names cut short, texts cut to a few letters. */
const listFaults = (page) => page.evaluate(() => {
  const faults = [];
  const cut = (el) => el.scrollWidth > el.clientWidth + 1 || el.scrollHeight > el.clientHeight + 1;
  for (const el of document.querySelectorAll('.object-list .row > .c-name, .object-list .row > .c-val, .object-list .row > .c-state')) {
    const text = el.textContent;
    if (!text) continue;
    if (cut(el) && el.title !== text) faults.push(`"${text}" is cut without its whole text on hover`);
    if (el.classList.contains('c-name') && cut(el) && el.clientWidth < 110) faults.push(`name "${text}" is cut to ${el.clientWidth}px`);
    if (cut(el) && el.clientWidth < 48) faults.push(`"${text}" is cut to a few letters (${el.clientWidth}px)`);
  }
  const list = document.querySelector('.object-list').getBoundingClientRect();
  for (const el of document.querySelectorAll('.object-list .row.head > span')) {
    if (el.getBoundingClientRect().right > list.right + 1) faults.push(`header "${el.textContent}" lies outside the list`);
  }
  return faults;
});

/** Controls of the open form that reach beyond the right edge of their card. */
const formOverflow = (page) => page.evaluate(() => {
  const out = [];
  for (const card of document.querySelectorAll('[data-testid=detail-pane] .card')) {
    const right = card.getBoundingClientRect().right;
    for (const el of card.querySelectorAll('input, select, textarea, button, .unit, .ref-button, .flag-chip, .state-row dd')) {
      const r = el.getBoundingClientRect();
      if (r.width > 0 && r.right > right + 0.5) out.push(`${el.closest('[data-key]')?.dataset.key ?? el.textContent ?? el.tagName}: ${Math.round(r.right - right)}px beyond`);
    }
  }
  return out;
});

test('in the smallest window and a large one, in both languages, every list and form fits', async () => {
  for (const [width, height] of [[1024, 700], [1400, 950]]) {
    for (const english of [false, true]) {
      const page = await freshPage({ width, height, english });
      const where = `${width}x${height} ${english ? 'en' : 'ru'}`;
      for (const t of S.TYPES) {
        await page.click(`[data-testid=nav-${t.type}]`);
        assert.deepEqual(await listFaults(page), [], `${where} ${t.type}: list`);
        assert.deepEqual(await formOverflow(page), [], `${where} ${t.type}: form`);
      }
      await page.close();
    }
  }
});

test('the states of a heating circuit and a boiler adapter stay inside their card, flags and all', async () => {
  const doc = JSON.parse(EXAMPLE);
  const states = Object.fromEntries(decodedStates([
    `#Y${doc.heating_circuits[0].id}$2950,2960,0,0,0,612,620,3`,
    `#Y${doc.boiler_adapters[0].id}$8,118767,10,1322,9472,384,0,14208,12288,64128,10496,15360,12800,8455,0,0,20500,15395,780,17`,
  ]));
  for (const [width, height] of [[1024, 700], [1400, 950]]) {
    for (const english of [false, true]) {
      const page = await freshPage({ width, height, english });
      await page.evaluate((m) => window.load_state(m), states);
      for (const [type, id] of [['heating_circuits', doc.heating_circuits[0].id], ['boiler_adapters', doc.boiler_adapters[0].id]]) {
        await page.click(`[data-testid=nav-${type}]`);
        await page.click(`.row[data-id="${id}"]`);
        assert.deepEqual(await formOverflow(page), [], `${width}x${height} ${english ? 'en' : 'ru'} ${type}`);
      }
      await page.close();
    }
  }
});

test('the list gives its names the room they need first, and its other columns as it widens', async () => {
  const page = await freshPage();
  await page.click('[data-testid=nav-wired_temperature_sensors]');
  const columns = () => page.locator('.object-list .row.head > span[title]').evaluateAll((els) => els.map((e) => e.title));
  const namesWhole = () => page.locator('.rows .c-name').evaluateAll((els) => els.every((e) => e.scrollWidth <= e.clientWidth + 1));
  const drag = async (dx) => {
    const box = await page.locator('[data-testid=divider]').boundingBox();
    await page.mouse.move(box.x + box.width / 2, box.y + 200);
    await page.mouse.down();
    await page.mouse.move(box.x + box.width / 2 + dx, box.y + 200, { steps: 4 });
    await page.mouse.up();
  };
  await drag(-2000);
  const narrow = await columns();
  assert.ok(await namesWhole(), 'every name whole in the narrowest list');
  await drag(400);
  const wide = await columns();
  assert.ok(wide.length > narrow.length, `more columns in a wider list: ${narrow} → ${wide}`);
  assert.ok(await namesWhole());
  assert.deepEqual(await listFaults(page), []);
  await page.close();
});

test('the divider moves with the mouse without selecting text, with the keys, and stays where it was put', async () => {
  const page = await freshPage();
  await page.click('[data-testid=nav-heating_circuits]');
  const pane = page.locator('[data-testid=list-pane]');
  const width = async () => Math.round((await pane.boundingBox()).width);
  const before = await width();
  const drag = async (dx) => {
    const box = await page.locator('[data-testid=divider]').boundingBox();
    const y = box.y + 300;
    await page.mouse.move(box.x + box.width / 2, y);
    await page.mouse.down();
    await page.mouse.move(box.x + box.width / 2 + dx, y, { steps: 5 });
    await page.mouse.up();
  };
  await drag(150);
  assert.ok(Math.abs(await width() - (before + 150)) <= 2, `${before} + 150 → ${await width()}`);
  assert.equal(await page.evaluate(() => window.getSelection().toString()), '', 'nothing selected by the drag');
  await drag(-2000);
  assert.equal(await width(), 280, 'the list keeps its least width');
  await drag(5000);
  const viewWidth = await page.locator('.type-view').evaluate((e) => e.clientWidth);
  assert.equal(await width(), viewWidth - 380, 'the details keep theirs');
  await page.locator('[data-testid=divider]').focus();
  await page.keyboard.press('ArrowLeft');
  assert.equal(await width(), viewWidth - 380 - 16);
  const kept = await width();
  const again = await browser.newPage();
  await again.setViewportSize({ width: 1400, height: 950 });
  await again.evaluate((d) => window.load_config(d), JSON.parse(EXAMPLE));
  await again.click('[data-testid=nav-pumps]');
  assert.equal(Math.round((await again.locator('[data-testid=list-pane]').boundingBox()).width), kept, 'kept for the next start');
  await again.locator('[data-testid=divider]').dblclick();
  assert.equal(Math.round((await again.locator('[data-testid=list-pane]').boundingBox()).width), before, 'a double click puts it back');
  assert.equal(await again.evaluate(() => localStorage.length), 0);
  await again.close();
  await page.close();
});

test('another object shows its details from the top; the same object, edited, stays where it was', async () => {
  const page = await freshPage({ width: 1024, height: 700 });
  const doc = JSON.parse(EXAMPLE);
  const [first, second] = doc.heating_circuits;
  await page.click('[data-testid=nav-heating_circuits]');
  await page.click(`.row[data-id="${first.id}"]`);
  const pane = page.locator('[data-testid=detail-pane]');
  const top = () => pane.evaluate((e) => e.scrollTop);
  await pane.evaluate((e) => { e.scrollTop = e.scrollHeight; });
  const bottom = await top();
  assert.ok(bottom > 0);
  await pane.locator('[data-key=start_to_off_delay] input').first().fill('25');
  assert.equal(await top(), bottom, 'an edit keeps the place');
  await page.click(`.row[data-id="${second.id}"]`);
  await page.waitForSelector(`[data-testid=object-panel][data-id="${second.id}"]`);
  assert.equal(await top(), 0, 'another object from its top');
  await page.close();
});
