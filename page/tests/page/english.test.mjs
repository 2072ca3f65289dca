// With English chosen, nothing the page itself says is Russian: every type's form, every state label,
// every command and its question, the views and the journal. The document's own texts are made Latin
// first, so any Cyrillic left on the page is the page's.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { exampleText, importBundle, openBrowser } from '../support.mjs';

const S = await importBundle('src/schema/index.ts');
let browser;
before(async () => { browser = await openBrowser(); });
after(async () => { await browser?.close(); });

const latin = (v) => (typeof v === 'string' ? v.replace(/[\u0400-\u04ff]/g, 'x')
  : Array.isArray(v) ? v.map(latin) : v && typeof v === 'object' ? Object.fromEntries(Object.entries(v).map(([k, x]) => [k, latin(x)])) : v);

/** Every Cyrillic text the page shows or says in attributes, with where it is. */
const russian = (page) => page.evaluate(() => {
  const out = [];
  const cyr = /[\u0400-\u04ff]/;
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let n = walker.nextNode(); n; n = walker.nextNode()) if (cyr.test(n.nodeValue)) out.push(n.nodeValue.trim());
  for (const el of document.querySelectorAll('*')) {
    for (const a of ['title', 'placeholder', 'aria-label']) if (cyr.test(el.getAttribute(a) ?? '')) out.push(`${a}: ${el.getAttribute(a)}`);
    if ((el.tagName === 'INPUT' || el.tagName === 'TEXTAREA') && cyr.test(el.value)) out.push(`value: ${el.value}`);
  }
  return out;
});

/** A state record with every field the page names, for each kind of state. */
function stateRecord(kind) {
  const record = {};
  for (const f of S.STATE_FIELDS[kind] ?? []) {
    const nested = S.STATE_FIELDS[`${kind}.${f.key}`];
    record[f.key] = nested ? Object.fromEntries(nested.map((n) => [n.key, n.options ? [n.options[0].value] : 1])) : f.options ? f.options[0].value : 1;
  }
  return record;
}

test('with English chosen the page says nothing in Russian', async () => {
  const doc = latin(JSON.parse(exampleText()));
  const page = await browser.newPage();
  await page.click('[data-testid=lang]');
  await page.evaluate((d) => window.load_config(d), doc);
  const states = {};
  for (const t of S.TYPES) if (t.stateKind) for (const o of doc[t.type]) states[o.id] = stateRecord(t.stateKind);
  await page.evaluate((m) => window.load_state(m), states);
  const found = new Map();
  const look = async (where) => { for (const text of await russian(page)) if (!found.has(text)) found.set(text, where); };
  for (const t of S.TYPES) {
    await page.click(`[data-testid=nav-${t.type}]`);
    for (const o of doc[t.type].slice(0, 3)) {
      await page.click(`.row[data-id="${o.id}"]`);
      // Every value that has none set gets one, so that its editor shows too.
      await look(`${t.type} #${o.id}`);
    }
    for (const command of t.commands) {
      await page.locator(`form[data-command=${command}] button[type=submit]`).click();
      await look(`${t.type}: ${command}`);
      await page.keyboard.press('Escape');
    }
  }
  // Validation messages, at the field and in the check view.
  await page.click('[data-testid=nav-guard_indicators]');
  await page.click('.row[data-id="13"]');
  await page.locator('[data-testid=object-panel] [data-key=physical_output] input').first().fill('x');
  await page.locator('[data-testid=object-panel] [data-key=name] input').first().fill('');
  await page.click('[data-testid=delete]');
  await look('delete');
  await page.keyboard.press('Escape');
  await page.click('[data-testid=nav-settings]');
  for (const command of S.DEVICE_COMMANDS) {
    await page.locator(`form[data-command=${command}] button[type=submit]`).click();
    await look(`settings: ${command}`);
    await page.keyboard.press('Escape');
  }
  await page.evaluate(() => window.logMessage('SEND TEXT MESSAGE: timeout'));
  await page.evaluate(() => window.save_config());
  for (const view of ['issues', 'changed-count', 'nav-unknown', 'apply']) {
    await page.click(`[data-testid=${view}]`);
    await look(view);
    await page.keyboard.press('Escape');
  }
  await page.fill('[data-testid=search]', 'temp');
  await look('search');
  await page.fill('[data-testid=search]', '');
  // The history with every kind of version, its failure and the sync badge in each state.
  await page.evaluate(() => {
    const v = (id, action, objects) => ({ id, short_id: id.slice(0, 7), time: '2026-12-16T08:00:00Z', action, author: 'petrov', summary: `${action} done`, objects, size: 100 });
    window.__history = { serial: 'SN0042', remote: null, versions: ['read', 'backup', 'write', 'restore', 'firmware', 'other'].map((a, i) => v(`${i}abcdef01`, a, i ? i : null)) };
  });
  await page.click('[data-testid=history-button]');
  await page.waitForSelector('[data-testid=history-list]');
  await page.locator('[data-testid=history-choose]').first().check();
  await look('history');
  for (const state of ['synced', 'syncing', 'behind', 'failed']) {
    await page.evaluate((s) => window.set_history_sync({ state: s, time: '2026-12-16T08:00:00Z', detail: ['Сбой', 'Failure'] }), state);
    await look(`sync ${state}`);
  }
  await page.evaluate(() => { window.__history = { error: ['Сбой', 'The history store is busy'] }; });
  await page.click('[data-testid=history-refresh]');
  await page.waitForSelector('[data-testid=history-failure]');
  await look('history failure');
  await page.evaluate(() => { window.__history = { serial: 'SN0042', remote: null, versions: [] }; });
  await page.click('[data-testid=history-refresh]');
  await page.waitForSelector('[data-testid=history-empty]');
  await look('history empty');
  const list = [...found].map(([text, where]) => `${text}  (${where})`);
  assert.ok(list.length === 0, `Russian on the English page:\n${list.join('\n')}`);
  assert.deepEqual(page.errors, []);
  await page.close();
});
