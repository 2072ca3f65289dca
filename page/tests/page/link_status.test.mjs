// What the utility tells the page about its controller link and its document's source, and the page's
// answer to whether it holds unsaved edits.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { openBrowser } from '../support.mjs';

const DOC = { guard_indicators: [{ name: 'Мой', physical_output: 4, id: 13 }], counters: {} };
let browser;
before(async () => { browser = await openBrowser(); });
after(async () => { await browser?.close(); });

const unsaved = (page) => page.evaluate(() => window.has_unsaved_changes());
const nameInput = (page) => page.locator('[data-testid=object-panel] [data-key=name] .field-input input').first();

test('unsaved edits: none after a load, some after an edit, none once the saved document is confirmed', async () => {
  const page = await browser.newPage();
  assert.equal(await unsaved(page), false);
  await page.evaluate((d) => window.load_config(d), DOC);
  assert.equal(await unsaved(page), false);
  await nameInput(page).fill('Правка');
  assert.equal(await unsaved(page), true);
  // Handed out but not yet written: still unsaved.
  await page.evaluate(() => window.save_config());
  assert.equal(await unsaved(page), true);
  await page.evaluate(() => window.mark_saved());
  assert.equal(await unsaved(page), false);
  await page.click('[data-testid=undo]');
  assert.equal(await unsaved(page), true);
  await page.click('[data-testid=redo]');
  assert.equal(await unsaved(page), false);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the header shows the link and where the document came from', async () => {
  const page = await browser.newPage();
  await page.evaluate(() => window.set_connection({ entry: 'Velk#A1', state: 'logged_in' }));
  const connection = page.locator('[data-testid=connection]');
  assert.equal(await connection.getAttribute('data-state'), 'logged_in');
  assert.match(await connection.textContent(), /Velk#A1: вход выполнен/);
  await page.evaluate(() => window.set_connection({ entry: 'Velk#A1', state: 'disconnected' }));
  assert.match(await connection.textContent(), /отключён/);
  assert.equal(await page.locator('[data-testid=source]').count(), 0);
  await page.evaluate(() => window.set_source({ kind: 'controller', serial: 'A1', time: '15.12.2026 10:00:00' }));
  assert.equal(await page.textContent('[data-testid=source]'), 'Контроллер A1, прочитано 15.12.2026 10:00:00');
  await page.evaluate(() => window.set_source({ kind: 'file', path: '/home/t/plant.txt' }));
  assert.equal(await page.textContent('[data-testid=source]'), 'Файл /home/t/plant.txt');
  assert.deepEqual(page.errors, []);
  await page.close();
});
