// Pictures of the main views for a look by eye, at the program's smallest window and a large one, in
// both languages: node page/tests/screenshots.mjs [FOLDER]
import path from 'node:path';
import { decodedStates, exampleText, importBundle, madeUpHistory, openBrowser } from './support.mjs';

const out = path.resolve(process.argv[2] || 'page-screenshots');
const doc = JSON.parse(exampleText());
const S = await importBundle('src/schema/index.ts');
const C = await importBundle('tests/copy/entry.ts');
// States as the utility decodes them: a circuit in the mode Комфорт led by its air sensor, a boiler
// adapter whose boiler fails (burner on, OpenTherm values present), a sensor that gives no value.
const states = Object.fromEntries(decodedStates([
  `#Y${doc.heating_circuits[0].id}$2950,2960,0,0,0,612,620,3`,
  `#Y${doc.boiler_adapters[0].id}$8,118767,10,1322,9472,384,0,14208,12288,64128,10496,15360,12800,8455,0,0,20500,15395,780,17`,
  '#Y703$65535,2975,0,1',
  '#Y700$4512,0,0,0',
]));

// The controller's side of a comparison: a siren that sounds longer, a user who is not there, a fob
// the page's document lacks.
function controllerSide() {
  const other = structuredClone(doc);
  const buzzer = other.buzzers[0];
  buzzer.work_time = buzzer.work_time * 2;
  buzzer.name = `${buzzer.name} (двор)`;
  other.users.pop();
  other.fobs.push({ ...other.fobs[0], name: 'Брелок гостя', id: 9999 });
  return other;
}

// A copy of a pump and a user from another installation, as the program would work it out: new ids,
// the user's fob copied with it, its role kept, the pump's pressure sensor not there.
function copyPreview(target) {
  const next = Math.max(...S.TYPES.flatMap((t) => (target[t.type] ?? []).map((o) => o.id))) + 1;
  const pump = { ...doc.pumps[0], id: next };
  const user = doc.users[0];
  const fob = user.key_and_radiotag_list[0];
  const copiedUser = { ...user, key_and_radiotag_list: [next + 2, ...user.key_and_radiotag_list.slice(1).map(() => 0)], id: next + 1 };
  const fobObject = (doc.fobs ?? []).find((f) => f.id === fob) ?? doc.tm_keys.find((k) => k.id === fob);
  const fobType = doc.fobs?.some((f) => f.id === fob) ? 'fobs' : 'tm_keys';
  return {
    document: { ...target, pumps: [...target.pumps, pump], users: [...target.users, copiedUser], [fobType]: [...target[fobType], { ...fobObject, id: next + 2 }] },
    report: {
      copied: [{ type: 'pumps', old_id: doc.pumps[0].id, new_id: next }, { type: fobType, old_id: fob, new_id: next + 2 }, { type: 'users', old_id: user.id, new_id: next + 1 }],
      rewritten: [{ type: 'users', object_id: next + 1, field: 'key_and_radiotag_list[0]', old_id: fob, new_id: next + 2 }],
      kept: user.role_list.map((r, i) => ({ type: 'users', object_id: next + 1, field: `role_list[${i}]`, id: r, target_type: 'user_roles' })),
      cleared: [
        { type: 'pumps', object_id: next, field: 'pressure_sensor', id: 4321, why: 'absent', target_type: 'analog_inputs' },
        ...user.key_and_radiotag_list.slice(1).map((id, i) => ({ type: 'users', object_id: next + 1, field: `key_and_radiotag_list[${i + 1}]`, id, why: 'wrong_type', target_type: 'fobs' })),
      ],
    },
  };
}

/** The take buttons of a comparison, a copy's preview and the list of templates. */
async function takeCopyAndTemplates(page, shot, lang) {
  const other = controllerSide();
  await page.evaluate(([e, title, o]) => window.show_comparison(e, title, o), [C.diff(other, doc), lang === 'en' ? 'Comparison with the controller' : 'Сравнение с контроллером', other]);
  await shot('take');
  await page.keyboard.press('Escape');
  const answer = copyPreview(doc);
  await page.evaluate((a) => { window.__copyAnswer = a; }, answer);
  await page.evaluate((s) => window.copy_source({ kind: 'file', name: 'dacha.txt' }, s), doc);
  await page.locator(`.copy-objects li[data-id="${doc.pumps[0].id}"] input`).check();
  await page.locator(`.copy-objects li[data-id="${doc.users[0].id}"] input`).check();
  await shot('copy-choose');
  await page.click('[data-testid=copy-preview-button]');
  await page.waitForSelector('[data-testid=copy-preview]');
  await shot('copy-preview');
  await page.click('[data-testid=copy-cancel]');
  await page.evaluate(() => window.show_templates([
    { name: 'Котельная с двумя контурами', modified: '2026-12-15T08:30:00Z' },
    { name: 'Гараж', modified: '2026-12-14T17:00:00Z' },
    { name: 'Охрана дачи', modified: '2026-11-02T11:45:00Z' },
  ]));
  await shot('templates');
}

const browser = await openBrowser();
try {
  for (const [width, height] of [[1024, 700], [1400, 950]]) {
    for (const lang of ['ru', 'en']) {
      const page = await browser.newPage();
      await page.setViewportSize({ width, height });
      if (lang === 'en') await page.click('[data-testid=lang]');
      await page.evaluate((d) => window.load_config(d), doc);
      const shot = (name) => page.screenshot({ path: path.join(out, `${width}x${height}-${lang}-${name}.png`) });
      await page.evaluate((m) => window.load_state(m), states);
      // The list of each group's first type, with its first object open.
      for (const group of S.GROUPS.filter((g) => g.id !== 'settings')) {
        const type = S.TYPES.find((t) => t.group === group.id).type;
        await page.click(`[data-testid=nav-${type}]`);
        await shot(`list-${group.id}`);
      }
      await page.click('[data-testid=nav-heating_circuits]');
      await shot('heating-circuit');
      await page.click('[data-testid=nav-boiler_adapters]');
      await shot('boiler-adapter');
      await page.click('[data-testid=nav-analog_inputs]');
      await page.click('.row[data-id="700"]');
      await shot('analog-input');
      await page.click('[data-testid=nav-settings]');
      await shot('settings');
      await page.click('[data-testid=nav-users]');
      await page.click('.row[data-id="10"]');
      await page.click('[data-testid=delete]');
      await shot('delete-warning');
      await page.keyboard.press('Escape');
      await page.fill('[data-testid=search]', lang === 'en' ? 'temper' : 'темпер');
      await shot('search');
      await page.fill('[data-testid=search]', '');
      // An Apply the program answers with "not sent" (the technician kept the controller's changes).
      await page.evaluate(() => { window.handler = { ...window.handler, applyObjects: () => {} }; });
      await page.click('[data-testid=nav-guard_indicators]');
      await page.locator('[data-key=name] .field-input input').first().fill('Ещё');
      await page.click('[data-testid=apply]');
      await page.click('[data-testid=modal-confirm]');
      await page.evaluate(() => window.objects_applied(false));
      await shot('apply-not-sent');
      await page.click('[data-testid=undo]');
      await page.click('[data-testid=nav-guard_indicators]');
      await page.locator('[data-key=physical_output] .field-input input').first().fill('999');
      await page.locator('[data-key=name] .field-input input').first().fill('');
      await page.evaluate(() => window.logMessage('SEND TEXT MESSAGE: the controller does not answer'));
      await page.waitForSelector('[data-testid=issues].pill-error');
      await shot('validation-error');
      await page.click('[data-testid=nav-relay_controls]');
      await page.locator('form[data-command=SetTestPumpOrRelay] input[type=checkbox]').first().check();
      await page.locator('form[data-command=SetTestPumpOrRelay] button[type=submit]').click();
      await shot('confirm-command');
      await page.keyboard.press('Escape');
      await page.keyboard.press('F1');
      await page.waitForSelector('[data-testid=help]');
      await shot('help');
      await page.keyboard.press('Escape');
      await takeCopyAndTemplates(page, shot, lang);
      await page.close();
    }
  }
  // The trends: six hours of made-up history, a few series of three units and two truth values, the
  // events around a configuration written and a controller gone for five minutes.
  for (const [width, height] of [[1024, 700], [1400, 950]]) {
    for (const lang of ['ru', 'en']) {
      const page = await browser.newPage();
      await page.setViewportSize({ width, height });
      const now = await page.evaluate(() => Date.now());
      await page.evaluate((h) => { window.__trendStore = h; }, madeUpHistory({ now, serial: 'SN0042' }));
      if (lang === 'en') await page.click('[data-testid=lang]');
      await page.evaluate((d) => window.load_config(d), doc);
      await page.evaluate(() => window.set_source({ kind: 'controller', serial: 'SN0042', time: '2026-12-16 10:00' }));
      await page.evaluate((m) => window.load_state(m), states);
      const shot = (name) => page.screenshot({ path: path.join(out, `${width}x${height}-${lang}-${name}.png`) });
      const settle = () => page.evaluate(() => new Promise((r) => setTimeout(() => requestAnimationFrame(() => requestAnimationFrame(r)), 100)));
      await page.click('[data-testid=trends-button]');
      await page.waitForSelector('[data-testid=series-list] .trends-pick');
      for (const [id, field] of [[620, 'curr_temp'], [702, 'curr_temp'], [601, 'ot.bt'], [601, 'ot.wp'], [601, 'ot.rml'], [610, 'run'], [601, 'status.boiler_fail']]) {
        await page.click(`.trends-pick[data-key="SN0042|${id}|${field}"]`);
      }
      await page.click('[data-testid=range-shift]');
      await settle();
      await shot('trends');
      const box = await page.locator('[data-testid=chart] .u-over').boundingBox();
      await page.mouse.move(box.x + box.width * 0.62, box.y + box.height * 0.5);
      await settle();
      await shot('trends-readout');
      await page.locator('[data-testid=event-mark][data-kind=configuration-written] .ev-label').hover();
      await shot('trends-event');
      await page.click('[data-testid=range-chosen]');
      await page.fill('[data-testid=series-search]', lang === 'en' ? 'boiler' : 'котёл');
      await shot('trends-search');
      await page.click('[data-testid=trends-back]');
      await page.click('[data-testid=nav-boiler_adapters]');
      await page.click('[data-testid=show-on-chart]');
      await settle();
      await shot('trends-object');
      await page.close();
    }
  }
  // The history of the example controller: a week of versions of every kind, two chosen, and the
  // header's badge telling that sharing failed (the view's line under its title gives the reason).
  const versions = [
    ['5e1f0c2a9d7b4e31', '2026-12-16T09:40:00Z', 'restore', 'smirnov', 'Restored 3c9a7e1 to the controller', 214],
    ['4d7a2b90c1e8f665', '2026-12-16T09:12:00Z', 'write', 'smirnov', 'Wrote 3 changed objects: heating circuit 2, pump 610, user 10', 214],
    ['3c9a7e1f02bd4a58', '2026-12-16T09:11:40Z', 'backup', 'smirnov', 'Before writing', 212],
    ['2b44e0d7a9c1f3b2', '2026-12-15T16:05:00Z', 'firmware', 'ivanov', 'Firmware 2.14 installed (was 2.12)', 212],
    ['1a90c3e5b7d2f604', '2026-12-15T08:00:00Z', 'read', 'ivanov', 'Read from the controller', 212],
    ['0f3b6d8e1c5a7920', '2026-12-09T11:30:00Z', 'import', 'ivanov', 'Imported from dacha-2025.txt', null],
  ].map(([id, time, action, author, summary, objects]) => ({ id, short_id: id.slice(0, 7), time, action, author, summary, objects, size: 48_210 }));
  for (const [width, height] of [[1024, 700], [1400, 950]]) {
    for (const lang of ['ru', 'en']) {
      const page = await browser.newPage();
      await page.setViewportSize({ width, height });
      if (lang === 'en') await page.click('[data-testid=lang]');
      await page.evaluate((d) => window.load_config(d), doc);
      await page.evaluate(() => window.set_source({ kind: 'controller', serial: 'SN0042', time: '2026-12-16 10:00' }));
      await page.evaluate((v) => { window.__history = { serial: 'SN0042', versions: v, remote: 'git@git.example.org:service/velk-history.git' }; }, versions);
      await page.evaluate(() => window.set_history_sync({ state: 'failed', detail: ['Сервер git.example.org не ответил за 30 с', 'The server git.example.org did not answer within 30 s'] }));
      const shot = (name) => page.screenshot({ path: path.join(out, `${width}x${height}-${lang}-${name}.png`) });
      await page.click('[data-testid=history-button]');
      await page.waitForSelector('[data-testid=history-list]');
      await page.locator('tr[data-id="4d7a2b90c1e8f665"] [data-testid=history-choose]').check();
      await page.locator('tr[data-id="1a90c3e5b7d2f604"] [data-testid=history-choose]').check();
      await shot('history');
      await page.click('[data-testid=history-back]');
      await page.evaluate(() => window.set_history_sync({ state: 'synced', time: '2026-12-16T09:41:00Z' }));
      await shot('header-synced');
      await page.close();
    }
  }
  console.log(`screenshots in ${out}`);
} finally {
  await browser.close();
}
