// Taking from a comparison, copying objects from another configuration and the templates, in the
// browser, with the program's side played by the fake channel.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { importBundle, openBrowser } from '../support.mjs';

const M = await importBundle('tests/copy/entry.ts');
let browser;
before(async () => { browser = await openBrowser(); });
after(async () => { await browser?.close(); });

const common = { fobs: [{ name: 'Брелок', id: 30 }, { name: 'Брелок 2', id: 31 }], user_roles: [{ name: 'Хозяин', id: 40 }] };
const other = () => ({
  timezone: 3,
  pumps: [{ name: 'Насос ГВС', physical_output: 4, delay: 900, id: 5 }, { name: 'Насос котла', physical_output: 6, delay: 600, id: 6 }],
  users: [{ name: 'Анна', phone: '+799900001', key_and_radiotag_list: [30, 31], role_list: [40], password: '1111', id: 10 }],
  buzzers: [{ name: 'Сирена', physical_output: 9, work_time: 3, setting_register: 1, id: 12 }],
  ...common,
  counters: { Z: 3 },
});
const open = () => ({
  timezone: 5,
  pumps: [
    { name: 'Насос ГВС (подвал)', physical_output: 4, delay: 600, id: 5 },
    { name: 'Насос котла', physical_output: 6, delay: 600, id: 6 },
    { name: 'Новый насос', physical_output: 7, delay: 0, id: 8 },
  ],
  users: [{ name: 'Анна', phone: '+799900001', key_and_radiotag_list: [30], role_list: [40], password: '2222', id: 10 }],
  ...common,
  counters: { Z: 7 },
});

async function loaded(doc = open()) {
  const page = await browser.newPage();
  await page.evaluate((d) => window.load_config(d), doc);
  return page;
}
const documentOf = async (page) => { const r = await page.evaluate(() => window.save_config()); assert.ok(Array.isArray(r), String(r)); return r[0]; };
const entryCount = (page) => page.locator('[data-testid=compare-view] .compare-entry').count();

test('a comparison with the other side\'s document takes a field, an object, a type and everything, each one undoable step', async () => {
  const page = await loaded();
  const entries = M.diff(other(), open());
  await page.evaluate(([e, o]) => window.show_comparison(e, 'Сравнение с контроллером', o), [entries, other()]);
  const view = page.locator('[data-testid=compare-view]');
  assert.equal(await entryCount(page), entries.length);
  // One field of the changed pump: its other difference stays.
  const pump = view.locator('.compare-entry[data-type=pumps][data-id="5"]');
  await pump.locator('li[data-path=delay] [data-testid=take-change]').click();
  assert.equal((await documentOf(page)).pumps[0].delay, 900);
  assert.deepEqual(await pump.locator('.compare-changes li').evaluateAll((l) => l.map((x) => x.dataset.path)), ['name']);
  assert.equal(await page.textContent('[data-testid=changed-count]'), 'Изменено: 1');
  // A whole object only the other side has.
  await view.locator('.compare-entry[data-type=buzzers] [data-testid=take]').click();
  assert.deepEqual((await documentOf(page)).buzzers, other().buzzers);
  assert.equal(await view.locator('.compare-entry[data-type=buzzers]').count(), 0, 'the entry leaves the list');
  // Every difference of the pumps: the changed one and the one the open document has alone.
  await view.locator('.compare-group', { hasText: 'Насосы' }).locator('[data-testid=take-type]').click();
  assert.deepEqual((await documentOf(page)).pumps, other().pumps);
  assert.equal(await view.locator('.compare-entry[data-type=pumps]').count(), 0);
  const beforeAll = await documentOf(page);
  await view.locator('[data-testid=take-all]').click();
  assert.equal(await entryCount(page), 0);
  assert.equal(await page.textContent('[data-testid=compare-summary]'), 'Различий нет');
  const all = await documentOf(page);
  assert.deepEqual(M.diff(other(), all), []);
  // Back step by step: each take was one step, and the first state is exactly the loaded document.
  const undo = () => page.keyboard.press('Control+z');
  await undo();
  assert.deepEqual(await documentOf(page), beforeAll);
  await undo(); await undo(); await undo();
  assert.deepEqual(await documentOf(page), open());
  assert.equal(await entryCount(page), entries.length, 'the program\'s entries again');
  assert.equal(await page.textContent('[data-testid=changed-count]'), 'Без изменений');
  for (let i = 0; i < 4; i++) await page.keyboard.press('Control+y');
  assert.deepEqual(await documentOf(page), all);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('without the other side\'s document (an older program) nothing is offered to take; the page\'s own changes can be taken back', async () => {
  const page = await loaded();
  await page.evaluate((e) => window.show_comparison(e, 'Сравнение'), M.diff(other(), open()));
  assert.equal(await page.locator('[data-testid=compare-view] .take').count(), 0);
  await page.keyboard.press('Escape');
  // "Изменено": the other side is the document as loaded.
  await page.click('[data-testid=nav-pumps]');
  await page.click('.row[data-id="6"]');
  await page.locator('[data-testid=object-panel] [data-key=name] .field-input input').first().fill('Насос котла 2');
  await page.click('[data-testid=changed-count]');
  await page.locator('[data-testid=changes-view] [data-testid=take]').click();
  assert.deepEqual(await documentOf(page), open());
  assert.equal(await page.textContent('[data-testid=changed-count]'), 'Без изменений');
  await page.close();
});

// A source of another installation: a pump with a pressure sensor, a user with a fob.
const source = () => ({
  pumps: [{ name: 'Насос ГВС', physical_output: 4, delay: 600, pressure_sensor: 700, id: 5 }],
  analog_inputs: [{ name: 'Давление', id: 700 }],
  users: [{ name: 'Пётр', phone: '+799900002', key_and_radiotag_list: [30], role_list: [40], password: '', id: 11 }],
  fobs: [{ name: 'Брелок Петра', id: 30 }],
  user_roles: [{ name: 'Хозяин', id: 40 }],
  counters: {},
});
const copyAnswer = (target) => ({
  document: { ...target, pumps: [...target.pumps, { name: 'Насос ГВС', physical_output: 4, delay: 600, pressure_sensor: 0, id: 41 }] },
  report: {
    copied: [{ type: 'pumps', old_id: 5, new_id: 41 }], rewritten: [], kept: [],
    cleared: [{ type: 'pumps', object_id: 41, field: 'pressure_sensor', id: 700, why: 'absent', target_type: 'analog_inputs' }],
  },
});

// The fake program answers every preview with copyAnswer of the document it was asked about.
const scriptCopyAnswer = (page) => page.evaluate((fn) => {
  const answer = new Function(`return (${fn})`)();
  window.__copyAnswer = (job) => answer(job.target);
}, copyAnswer.toString());
const previewJobs = async (page) => (await page.evaluate(() => window.__calls)).filter(([name]) => name === 'previewCopy').map(([, [job]]) => job);

test('copying: choose, the preview shows old and new ids and a cleared reference, Copy is one undo step', async () => {
  const page = await loaded();
  await scriptCopyAnswer(page);
  await page.evaluate((s) => window.copy_source({ kind: 'file', name: 'дача.txt' }, s), source());
  const view = page.locator('[data-testid=copy-view]');
  assert.equal(await view.locator('h2').textContent(), 'Копирование из файла «дача.txt»');
  assert.ok(await view.locator('[data-testid=copy-with-references]').isChecked(), 'with what they refer to, unless told otherwise');
  assert.equal(await view.locator('[data-testid=copy-preview-button]').isDisabled(), true, 'nothing chosen yet');
  await view.locator('[data-testid=copy-search]').fill('гвс');
  assert.equal(await view.locator('[data-testid=copy-object]').count(), 1);
  await view.locator('.copy-objects li[data-id="5"] input').check();
  await view.locator('[data-testid=copy-with-references]').uncheck();
  await view.locator('[data-testid=copy-preview-button]').click();
  await page.waitForSelector('[data-testid=copy-preview]');
  assert.deepEqual(await previewJobs(page), [{ target: open(), source: source(), ids: [5], with_references: false }]);
  assert.deepEqual(await view.locator('[data-testid=copy-copied] tbody tr').evaluateAll((r) => r.map((x) => [x.dataset.old, x.dataset.new])), [['5', '41']]);
  assert.equal(await view.locator('[data-testid=copy-cleared] li').textContent(),
    'Насосы #41 «Насос ГВС», Датчик давления: ссылка на Аналоговые входы #700 «Давление» очищена — в открытой конфигурации нет такого объекта');
  assert.deepEqual(await documentOf(page), open(), 'nothing changes before Copy');
  await view.locator('[data-testid=copy-confirm]').click();
  assert.deepEqual(await documentOf(page), copyAnswer(open()).document);
  await page.waitForSelector('[data-testid=object-panel][data-type=pumps][data-id="41"]');
  assert.match(await page.textContent('[data-testid=log]'), /Скопировано объектов: 1/);
  await page.keyboard.press('Control+z');
  assert.deepEqual(await documentOf(page), open());
  await page.keyboard.press('Control+y');
  assert.deepEqual(await documentOf(page), copyAnswer(open()).document);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a preview made before the document changed is made again, not applied; Cancel changes nothing; failures are shown', async () => {
  const page = await loaded();
  await page.click('[data-testid=nav-pumps]');
  await page.locator('[data-testid=object-panel] [data-key=name] .field-input input').first().fill('Насос 1');
  const edited = await documentOf(page);
  await scriptCopyAnswer(page);
  await page.evaluate((s) => window.copy_source({ kind: 'controller', name: 'SN0042' }, s), source());
  const view = page.locator('[data-testid=copy-view]');
  await view.locator('.copy-group[data-type=pumps] [data-testid=copy-type]').check();
  await view.locator('[data-testid=copy-preview-button]').click();
  await page.waitForSelector('[data-testid=copy-preview]');
  // The edit undone behind the preview: the preview no longer fits the document.
  await page.keyboard.press('Control+z');
  assert.deepEqual(await documentOf(page), open());
  await view.locator('[data-testid=copy-confirm]').click();
  await page.waitForSelector('[data-testid=copy-renewed]');
  assert.deepEqual(await documentOf(page), open(), 'the stale result is not applied');
  assert.deepEqual((await previewJobs(page)).map((j) => j.target), [edited, open()], 'asked again for the document as it is');
  await view.locator('[data-testid=copy-cancel]').click();
  assert.equal(await page.locator('[data-testid=copy-view]').count(), 0);
  assert.deepEqual(await documentOf(page), open(), 'Cancel changes nothing');
  // The program's failure, in the page's language.
  await page.evaluate(() => { window.__copyAnswer = { error: ['Источник повреждён', 'The source is damaged'] }; });
  await page.click('[data-testid=lang]');
  await page.evaluate((s) => window.copy_source({ kind: 'template', name: 'Boiler room' }, s), source());
  await view.locator('[data-testid=copy-object]').first().check();
  await view.locator('[data-testid=copy-preview-button]').click();
  assert.equal(await page.textContent('[data-testid=copy-failed]'), 'The source is damaged');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('templates: listed, renamed, deleted after asking, inserted, opened, and saved from the copy view and the editor', async () => {
  const page = await loaded();
  await page.evaluate(() => { window.__templates = [{ name: 'Котельная', modified: '2026-12-15T08:30:00Z' }, { name: 'Гараж', modified: '2026-12-14T17:00:00Z' }]; });
  await page.click('[data-testid=nav-templates]');
  const view = page.locator('[data-testid=templates-view]');
  const names = () => view.locator('.template-name').allTextContents();
  await view.locator('tr[data-name=Гараж]').waitFor();
  assert.deepEqual(await names(), ['Котельная', 'Гараж']);
  await view.locator('tr[data-name=Гараж] [data-testid=template-rename]').click();
  await page.fill('[data-testid=name-input]', 'Гараж и мастерская');
  await page.click('[data-testid=modal-confirm]');
  await view.locator('tr[data-name="Гараж и мастерская"]').waitFor();
  await view.locator('tr[data-name=Котельная] [data-testid=template-delete]').click();
  assert.equal(await page.textContent('.modal h2'), 'Удалить шаблон «Котельная»?');
  await page.click('[data-testid=modal-confirm]');
  await view.locator('tr[data-name=Котельная]').waitFor({ state: 'detached' });
  assert.deepEqual(await names(), ['Гараж и мастерская']);
  // A failure the program reports is shown as it says it.
  await page.evaluate(() => { window.__templateAnswer = { error: ['Файл занят другой программой', 'The file is in use'] }; });
  await view.locator('[data-testid=template-delete]').click();
  await page.click('[data-testid=modal-confirm]');
  assert.equal(await page.textContent('[data-testid=program-failure]'), 'Файл занят другой программой');
  await page.keyboard.press('Escape');
  await page.evaluate(() => { window.__templateAnswer = null; });
  await view.locator('[data-testid=template-insert]').click();
  await view.locator('[data-testid=template-open]').click();
  // The program answers Insert by opening the template as a copy source; from the editor an object is saved.
  await page.evaluate((s) => window.copy_source({ kind: 'template', name: 'Гараж и мастерская' }, s), source());
  assert.equal(await page.textContent('[data-testid=copy-view] h2'), 'Вставка шаблона «Гараж и мастерская»');
  await page.click('[data-testid=copy-cancel]');
  await page.click('[data-testid=nav-users]');
  await page.click('[data-testid=object-save-template]');
  await page.fill('[data-testid=name-input]', 'Пользователь Анна');
  await page.click('[data-testid=modal-confirm]');
  await page.evaluate((s) => window.copy_source({ kind: 'file', name: 'a.txt' }, s), source());
  await page.locator('.copy-objects li[data-id="11"] input').check();
  await page.click('[data-testid=copy-save-template]');
  await page.fill('[data-testid=name-input]', 'Пётр');
  await page.click('[data-testid=modal-confirm]');
  await page.waitForFunction(() => window.__templates.length === 3);
  const calls = (await page.evaluate(() => window.__calls)).filter(([name]) => name !== 'listTemplates');
  assert.deepEqual(calls, [
    ['renameTemplate', ['Гараж', 'Гараж и мастерская']],
    ['deleteTemplate', ['Котельная']],
    ['deleteTemplate', ['Гараж и мастерская']],
    ['insertTemplate', ['Гараж и мастерская']],
    ['openTemplateFile', ['Гараж и мастерская']],
    ['saveTemplate', ['Пользователь Анна', [10]]],
    ['saveTemplate', ['Пётр', [11]]],
  ]);
  // The program may show its list itself.
  await page.evaluate(() => window.show_templates([{ name: 'Новый', modified: '2026-12-16T09:00:00Z' }]));
  assert.deepEqual(await names(), ['Новый']);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('what the program does not offer is not shown', async () => {
  const page = await loaded();
  await page.evaluate(() => { for (const m of ['previewCopy', 'saveTemplate', 'listTemplates', 'renameTemplate', 'deleteTemplate', 'insertTemplate', 'openTemplateFile']) delete window.handler[m]; });
  await page.click('[data-testid=nav-pumps]');
  assert.equal(await page.locator('[data-testid=object-save-template]').count(), 0);
  assert.equal(await page.locator('[data-testid=nav-templates]').count(), 0);
  await page.evaluate((s) => window.copy_source({ kind: 'file', name: 'a.txt' }, s), source());
  assert.equal(await page.locator('[data-testid=copy-preview-button], [data-testid=copy-save-template]').count(), 0);
  await page.evaluate(() => window.show_templates([{ name: 'A', modified: '' }]));
  assert.equal(await page.locator('[data-testid=templates-view] tr[data-name=A] button').count(), 0);
  await page.close();
});

test('in English the take buttons, the copy view with its preview and the templates say nothing in Russian', async () => {
  const latin = (v) => JSON.parse(JSON.stringify(v).replace(/[\u0400-\u04ff]/g, 'x'));
  const page = await loaded(latin(open()));
  await page.click('[data-testid=lang]');
  const russian = () => page.evaluate(() => {
    const cyr = /[\u0400-\u04ff]/;
    const out = [];
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let n = walker.nextNode(); n; n = walker.nextNode()) if (cyr.test(n.nodeValue)) out.push(n.nodeValue.trim());
    for (const el of document.querySelectorAll('*')) for (const a of ['title', 'placeholder', 'aria-label']) if (cyr.test(el.getAttribute(a) ?? '')) out.push(el.getAttribute(a));
    return out;
  });
  await page.evaluate(([e, o]) => window.show_comparison(e, 'Comparison', o), [M.diff(latin(other()), latin(open())), latin(other())]);
  assert.deepEqual(await russian(), []);
  await page.keyboard.press('Escape');
  await page.evaluate((fn) => {
    const answer = new Function(`return (${fn})`)();
    window.__copyAnswer = (job) => answer(job.target);
  }, `(t) => { const r = (${copyAnswer.toString()})(t); r.report.rewritten = [{ type: 'pumps', object_id: 41, field: 'pressure_sensor', old_id: 700, new_id: 42 }];
    r.report.kept = [{ type: 'pumps', object_id: 41, field: 'pressure_sensor', id: 30, target_type: 'fobs' }];
    r.report.cleared.push({ ...r.report.cleared[0], why: 'wrong_type', id: 5, target_type: 'fobs' }); return JSON.parse(JSON.stringify(r).replace(/[\\u0400-\\u04ff]/g, 'x')); }`);
  await page.evaluate((s) => window.copy_source({ kind: 'file', name: 'a.txt' }, s), latin(source()));
  await page.locator('[data-testid=copy-object]').first().check();
  assert.deepEqual(await russian(), []);
  await page.click('[data-testid=copy-preview-button]');
  await page.waitForSelector('[data-testid=copy-kept]');
  assert.deepEqual(await russian(), []);
  await page.click('[data-testid=copy-cancel]');
  await page.evaluate(() => window.show_templates([{ name: 'Boiler room', modified: '2026-12-16T09:00:00Z' }]));
  await page.click('[data-testid=template-delete]');
  assert.deepEqual(await russian(), []);
  await page.keyboard.press('Escape');
  await page.click('[data-testid=nav-pumps]');
  await page.click('[data-testid=object-save-template]');
  assert.deepEqual(await russian(), []);
  assert.deepEqual(page.errors, []);
  await page.close();
});
