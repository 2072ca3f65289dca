// The history view in the browser, with the program's side played by the fake channel: the header's
// button, the list from the program's answer, what each button asks of the program, the loading and
// failure states, late answers, and the sync badge in every state, in both languages.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { importBundle, openBrowser } from '../support.mjs';

const M = await importBundle('tests/history/entry.ts');
let browser;
before(async () => { browser = await openBrowser(); });
after(async () => { await browser?.close(); });

const version = (id, time, action, summary, objects = 14) => ({
  id, short_id: id.slice(0, 7), time, action, author: 'petrov', summary, objects, size: 5210,
});
// Newest first, as the program lists them.
const VERSIONS = [
  version('e5e5e5e5e5e5e5e5', '2026-12-16T09:40:00Z', 'restore', 'Restored 1a2b3c4 to the controller'),
  version('d4d4d4d4d4d4d4d4', '2026-12-16T09:10:00Z', 'write', 'Wrote 2 changed objects'),
  version('c3c3c3c3c3c3c3c3', '2026-12-16T09:09:30Z', 'backup', 'Before writing'),
  version('b2b2b2b2b2b2b2b2', '2026-12-15T16:00:00Z', 'firmware', 'Firmware 2.14 installed', null),
  version('a1a1a1a1a1a1a1a1', '2026-12-15T08:00:00Z', 'read', 'Read from the controller'),
  version('9f9f9f9f9f9f9f9f', '2026-12-14T08:00:00Z', 'import', 'Imported from dacha.txt'),
];
const LISTED = { serial: 'SN0042', versions: VERSIONS, remote: 'git@example.org:service/history.git' };
const DOC = { timezone: 3, pumps: [{ name: 'Насос котла', physical_output: 6, delay: 600, id: 6 }], counters: {} };

async function historyPage({ english = false, answer = LISTED } = {}) {
  const page = await browser.newPage();
  await page.setViewportSize({ width: 1400, height: 950 });
  await page.evaluate((a) => { window.__history = a; }, answer);
  if (english) await page.click('[data-testid=lang]');
  return page;
}
const calls = (page, name) => page.evaluate((n) => window.__calls.filter((c) => c[0] === n).map((c) => c[1]), name);
const view = (page) => page.locator('[data-testid=history-view]');
const row = (page, id) => view(page).locator(`tr[data-id="${id}"]`);
const cells = (page) => view(page).locator('tbody tr').evaluateAll((rows) => rows.map((r) =>
  [...r.querySelectorAll('td')].slice(1, 6).map((td) => td.innerText.replace(/\s+/g, ' ').trim())));
async function openHistory(page) {
  await page.click('[data-testid=history-button]');
  await page.waitForSelector('[data-testid=history-list], [data-testid=history-empty], [data-testid=history-failure]');
}

test('the header offers History only when the program lists versions', async () => {
  const page = await historyPage();
  assert.equal(await page.locator('[data-testid=history-button]').count(), 1);
  await page.evaluate(() => { delete window.handler.listHistory; });
  await page.evaluate((d) => window.load_config(d), DOC);
  assert.equal(await page.locator('[data-testid=history-button]').count(), 0);
  assert.equal(await page.locator('[data-testid=trends-button]').count(), 1, 'the trends stay');
  await page.close();
});

test('the list shows every version as the program answered it, in both languages', async () => {
  for (const english of [false, true]) {
    M.setEnglish(english);
    const page = await historyPage({ english });
    await openHistory(page);
    assert.match(await page.locator('[data-testid=history-button]').getAttribute('class'), /\bbtn-active\b/, 'the button shows its view is open');
    assert.equal(await view(page).locator('[data-testid=history-title]').textContent(),
      english ? 'Configuration history of the controller SN0042' : 'История конфигураций контроллера SN0042');
    assert.equal(await view(page).locator('[data-testid=history-remote]').textContent(),
      `${english ? 'Shared copy' : 'Общее хранилище'}: git@example.org:service/history.git`);
    const words = english ? ['Restore', 'Write', 'Backup', 'Firmware', 'Read', 'import'] : ['Восстановление', 'Запись', 'Резервная копия', 'Прошивка', 'Чтение', 'import'];
    assert.deepEqual(await cells(page), VERSIONS.map((v, i) => [
      `${M.versionTime(v, english)} ${v.short_id}`, words[i], v.author, v.summary, v.objects === null ? '' : String(v.objects),
    ]));
    assert.deepEqual(await calls(page, 'listHistory'), [[]]);
    assert.deepEqual(page.errors, []);
    await page.close();
  }
  M.setEnglish(false);
});

test('the header line says when no shared copy is set; an empty history says there are no versions', async () => {
  for (const [english, remote, empty] of [[false, 'Общее хранилище: не настроено', 'Версий пока нет'], [true, 'Shared copy: not set', 'No versions yet']]) {
    const page = await historyPage({ english, answer: { serial: 'SN0007', versions: [], remote: null } });
    await openHistory(page);
    assert.equal(await view(page).locator('[data-testid=history-remote]').textContent(), remote);
    assert.equal(await view(page).locator('[data-testid=history-empty]').textContent(), empty);
    assert.equal(await view(page).locator('[data-testid=history-list]').count(), 0);
    await page.close();
  }
});

test('two chosen versions are compared older first; a third choice drops the first', async () => {
  const page = await historyPage();
  await openHistory(page);
  const compare = view(page).locator('[data-testid=history-compare]');
  const choose = (id) => row(page, id).locator('[data-testid=history-choose]').click();
  assert.equal(await compare.isDisabled(), true);
  await choose('d4d4d4d4d4d4d4d4');
  assert.equal(await compare.isDisabled(), true, 'one is not enough');
  await choose('a1a1a1a1a1a1a1a1');
  await compare.click();
  await choose('e5e5e5e5e5e5e5e5');
  const ticked = await view(page).locator('[data-testid=history-choose]').evaluateAll((els) => els.filter((e) => e.checked).map((e) => e.closest('tr').dataset.id));
  assert.deepEqual(ticked, ['e5e5e5e5e5e5e5e5', 'a1a1a1a1a1a1a1a1']);
  await compare.click();
  assert.deepEqual(await calls(page, 'compareVersions'), [
    ['a1a1a1a1a1a1a1a1', 'd4d4d4d4d4d4d4d4'],
    ['a1a1a1a1a1a1a1a1', 'e5e5e5e5e5e5e5e5'],
  ]);
  await page.close();
});

test('a version is compared with the page\'s document as edited, opened and restored by its id', async () => {
  const page = await historyPage();
  await openHistory(page);
  const compareOpen = row(page, 'c3c3c3c3c3c3c3c3').locator('[data-testid=history-compare-open]');
  assert.equal(await compareOpen.isDisabled(), true, 'no document, nothing to compare with');
  await page.click('[data-testid=history-back]');
  await page.evaluate((d) => window.load_config(d), DOC);
  await page.click('[data-testid=nav-pumps]');
  await page.click('.row[data-id="6"]');
  await page.locator('[data-testid=object-panel] [data-key=name] .field-input input').first().fill('Насос котла 2');
  await openHistory(page);
  await compareOpen.click();
  const edited = { ...DOC, pumps: [{ ...DOC.pumps[0], name: 'Насос котла 2' }] };
  assert.deepEqual(await calls(page, 'compareVersionWithDocument'), [['c3c3c3c3c3c3c3c3', edited]]);
  await row(page, 'b2b2b2b2b2b2b2b2').locator('[data-testid=history-open]').click();
  await row(page, 'a1a1a1a1a1a1a1a1').locator('[data-testid=history-restore]').click();
  assert.deepEqual(await calls(page, 'openVersion'), [['b2b2b2b2b2b2b2b2']]);
  assert.deepEqual(await calls(page, 'restoreVersion'), [['a1a1a1a1a1a1a1a1']]);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('while a list is asked for the view says so; a failure is shown and the list stays; a late answer is ignored', async () => {
  const page = await historyPage();
  await page.evaluate(() => { window.__holdHistory = true; });
  await page.click('[data-testid=history-button]');
  const loading = view(page).locator('[data-testid=history-loading]');
  assert.equal(await loading.textContent(), 'Загрузка…');
  assert.equal(await view(page).locator('[data-testid=history-empty]').count(), 0, 'no "no versions" before an answer');
  await page.evaluate(() => window.__answerHistory(0));
  await view(page).locator('[data-testid=history-list]').waitFor();
  assert.equal(await loading.count(), 0);
  await row(page, 'd4d4d4d4d4d4d4d4').locator('[data-testid=history-choose]').check();
  // The program fails, and then a request asked before the refresh answers late with another list.
  await page.evaluate(() => { window.__history = { error: ['Хранилище истории занято другой программой', 'The history store is in use by another program'] }; });
  await view(page).locator('[data-testid=history-refresh]').click();
  await page.evaluate(() => window.__answerHistory(1));
  assert.equal(await view(page).locator('[data-testid=history-failure]').textContent(), 'Хранилище истории занято другой программой');
  assert.equal(await view(page).locator('tbody tr').count(), VERSIONS.length, 'the list stays');
  assert.equal(await row(page, 'd4d4d4d4d4d4d4d4').locator('[data-testid=history-choose]').isChecked(), true, 'the choice stays');
  // A refresh still out when the view is left and opened again (which asks anew) answers late.
  await page.evaluate(() => { window.__history = { serial: 'SN0001', versions: [], remote: null }; });
  await view(page).locator('[data-testid=history-refresh]').click();
  await page.click('[data-testid=history-back]');
  await page.evaluate(() => { window.__history = { serial: 'SN9999', versions: [], remote: null }; });
  await page.click('[data-testid=history-button]');
  await page.evaluate(() => window.__answerHistory(3)); // the newest request
  await page.evaluate(() => window.__answerHistory(2)); // the older one, late
  assert.equal(await view(page).locator('[data-testid=history-title]').textContent(), 'История конфигураций контроллера SN9999');
  assert.equal(await view(page).locator('[data-testid=history-failure]').count(), 0);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the sync badge: nothing while off, each state with its word and its tooltip, the reason of a failure also in its label', async () => {
  const cases = [
    // [state, Russian word, Russian tooltip, English word, English tooltip]
    [{ state: 'synced', time: '2026-12-16T08:00:00Z' }, 'Синхронизировано',
      `История версий совпадает с общим хранилищем (последняя синхронизация ${M.versionTime({ time: '2026-12-16T08:00:00Z' }, false)})`,
      'Synced', `The version history matches the shared copy (last synced ${M.versionTime({ time: '2026-12-16T08:00:00Z' }, true)})`],
    [{ state: 'syncing' }, 'Синхронизация…', 'История версий отправляется в общее хранилище и забирается из него', 'Syncing…', 'The version history is being shared with the shared copy'],
    [{ state: 'behind' }, 'Не отправлено', 'Есть версии, ещё не отправленные в общее хранилище', 'Not shared yet', 'Some versions are not in the shared copy yet'],
    [{ state: 'failed', detail: ['Сервер git@example.org не отвечает', 'The server git@example.org does not answer'] },
      'Сбой синхронизации', 'Сервер git@example.org не отвечает', 'Sync failed', 'The server git@example.org does not answer'],
  ];
  const page = await historyPage();
  // Wide enough for the badge's word beside its glyph.
  await page.setViewportSize({ width: 1600, height: 900 });
  const badge = page.locator('[data-testid=sync-badge]');
  assert.equal(await badge.count(), 0, 'off until the program says otherwise');
  for (const [state, ruWord, ruTitle, enWord, enTitle] of cases) {
    await page.evaluate((s) => window.set_history_sync(s), state);
    for (const [word, title] of [[ruWord, ruTitle], [enWord, enTitle]]) {
      assert.equal(await badge.getAttribute('data-state'), state.state);
      assert.equal((await badge.innerText()).replace(/\s+/g, ' ').trim().endsWith(word), true, `${state.state}: ${word}`);
      assert.equal(await badge.getAttribute('title'), title);
      assert.equal(await badge.getAttribute('aria-label'), `${word}: ${title}`);
      await page.click('[data-testid=lang]');
    }
  }
  await page.evaluate(() => window.set_history_sync({ state: 'nonsense' }));
  assert.equal(await badge.getAttribute('data-state'), 'failed', 'a state of no known form changes nothing');
  // The program may hand the state over as JSON text too.
  await page.evaluate(() => window.set_history_sync('{"state": "behind"}'));
  assert.equal(await badge.getAttribute('data-state'), 'behind');
  await page.evaluate(() => window.set_history_sync('{"state": '));
  assert.equal(await badge.getAttribute('data-state'), 'behind', 'nor does a text that is no JSON');
  await page.evaluate(() => window.set_history_sync({ state: 'off' }));
  assert.equal(await badge.count(), 0);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a finished sync lists the versions again while they are shown', async () => {
  const page = await historyPage();
  await page.evaluate(() => window.set_history_sync({ state: 'syncing' }));
  await openHistory(page);
  await page.evaluate((a) => { window.__history = a; window.set_history_sync({ state: 'synced' }); },
    { ...LISTED, versions: [version('f6f6f6f6f6f6f6f6', '2026-12-16T10:00:00Z', 'write', 'Wrote from another computer'), ...VERSIONS] });
  await row(page, 'f6f6f6f6f6f6f6f6').waitFor();
  assert.equal((await calls(page, 'listHistory')).length, 2);
  await page.close();
});
