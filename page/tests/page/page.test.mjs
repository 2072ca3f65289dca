// The built page in a real browser, driven the way the program and a technician drive it.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { exampleText, importBundle, openBrowser } from '../support.mjs';

const EXAMPLE = exampleText();
const S = await importBundle('src/schema/index.ts');
let browser;
before(async () => { browser = await openBrowser(); });
after(async () => { await browser?.close(); });

async function freshPage(doc = JSON.parse(EXAMPLE), options = {}) {
  const page = await browser.newPage(options);
  await page.evaluate((d) => window.load_config(d), doc);
  return page;
}

const saved = (page) => page.evaluate(() => window.save_config());
const calls = (page) => page.evaluate(() => window.__calls);
const panel = (page) => page.locator('[data-testid=object-panel]');
const input = (page, key) => panel(page).locator(`[data-key=${key}] .field-input input`).first();

async function openObject(page, type, id) {
  await page.click(`[data-testid=nav-${type}]`);
  await page.click(`.row[data-id="${id}"]`);
  await page.waitForSelector(`[data-testid=object-panel][data-id="${id}"]`);
}

test('a loaded configuration is saved back identical: keys, their order and values', async () => {
  const page = await freshPage();
  const result = await saved(page);
  assert.ok(Array.isArray(result) && result.length === 2, JSON.stringify(result).slice(0, 200));
  assert.equal(JSON.stringify(result[0]), JSON.stringify(JSON.parse(EXAMPLE)));
  assert.deepEqual(result[1], []);
  // Looking at every form changes nothing either.
  for (const t of S.TYPES) await page.click(`[data-testid=nav-${t.type}]`);
  await page.click('[data-testid=nav-settings]');
  assert.equal(JSON.stringify((await saved(page))[0]), JSON.stringify(JSON.parse(EXAMPLE)));
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the example configuration opens without warnings or errors', async () => {
  const page = await freshPage();
  await page.waitForSelector('[data-testid=issues].pill-ok');
  await page.click('[data-testid=issues]');
  assert.equal(await page.locator('[data-testid=issues-view] .issue').count(), 0);
  for (const t of S.TYPES) {
    await page.click(`[data-testid=nav-${t.type}]`);
    assert.equal(await panel(page).locator('.issue, .field-warning, .field-error').count(), 0, t.type);
  }
  await page.close();
});

test('every type lists its objects and shows a form with each of its fields; the device settings too', async () => {
  const page = await freshPage();
  const doc = JSON.parse(EXAMPLE);
  for (const t of S.TYPES) {
    await page.click(`[data-testid=nav-${t.type}]`);
    assert.equal(await page.locator('.rows .row').count(), doc[t.type].length, t.type);
    const first = doc[t.type][0];
    await page.click(`.row[data-id="${first.id}"]`);
    await page.waitForSelector(`[data-testid=object-panel][data-type=${t.type}][data-id="${first.id}"]`);
    const keys = await panel(page).locator('.card > .fields > .field[data-key]').evaluateAll((els) => els.map((e) => e.dataset.key));
    const offered = t.fields.filter((f) => f.key in first || !(f.readOnly || f.key === 'rest')).map((f) => f.key);
    assert.deepEqual(keys, offered, t.type);
    const commands = await panel(page).locator('form[data-command]').evaluateAll((els) => els.map((e) => e.dataset.command));
    assert.deepEqual(commands, [...t.commands, ...S.OBJECT_COMMANDS.filter((c) => !t.commands.includes(c))], `${t.type}: commands`);
    const unknownKeys = Object.keys(first).filter((k) => k !== 'id' && !t.fields.some((f) => f.key === k));
    assert.equal(await panel(page).locator('.unknown-keys').count(), unknownKeys.length ? 1 : 0, `${t.type}: unknown keys shown`);
  }
  await page.click('[data-testid=nav-settings]');
  const settingKeys = await page.locator('[data-testid=settings-view] .card > .fields > .field[data-key]').evaluateAll((els) => els.map((e) => e.dataset.key));
  assert.deepEqual(await page.locator('form[data-command]').evaluateAll((els) => els.map((e) => e.dataset.command)), S.DEVICE_COMMANDS);
  assert.deepEqual(settingKeys, S.SETTINGS_FIELDS.filter((f) => f.key in doc || !f.readOnly).map((f) => f.key));
  await page.click('[data-testid=nav-unknown]');
  assert.deepEqual(await page.locator('.code-lines li').allTextContents(), doc.unknown);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('passwords are masked in the form', async () => {
  const page = await freshPage();
  await page.click('[data-testid=nav-settings]');
  assert.equal(await page.locator('[data-key=usbpassword] input').first().getAttribute('type'), 'password');
  await openObject(page, 'users', 10);
  assert.equal(await input(page, 'password').getAttribute('type'), 'password');
  await page.close();
});

test('edits change the document, are marked, and undo and redo walk them back and forth', async () => {
  const page = await freshPage();
  await openObject(page, 'guard_indicators', 13);
  await input(page, 'name').fill('Новый индикатор');
  await input(page, 'physical_output').fill('7');
  let doc = (await saved(page))[0];
  assert.deepEqual(doc.guard_indicators[0], { name: 'Новый индикатор', physical_output: 7, id: 13 });
  assert.equal(await page.textContent('[data-testid=status]'), 'изменён');
  assert.match(await page.textContent('[data-testid=changed-count]'), /1/);
  assert.equal(await page.locator('.row[data-id="13"] .mark-changed').count(), 1);

  await page.click('[data-testid=undo]');
  doc = (await saved(page))[0];
  assert.equal(doc.guard_indicators[0].physical_output, 4);
  assert.equal(doc.guard_indicators[0].name, 'Новый индикатор');
  await page.click('[data-testid=undo]');
  assert.equal(JSON.stringify((await saved(page))[0]), JSON.stringify(JSON.parse(EXAMPLE)));
  assert.equal(await input(page, 'name').inputValue(), JSON.parse(EXAMPLE).guard_indicators[0].name);
  await page.click('[data-testid=redo]');
  await page.click('[data-testid=redo]');
  assert.deepEqual((await saved(page))[0].guard_indicators[0], { name: 'Новый индикатор', physical_output: 7, id: 13 });
  await page.keyboard.press('Escape');
  await page.click('.pane-head h2');
  await page.keyboard.press('Control+z');
  assert.equal((await saved(page))[0].guard_indicators[0].physical_output, 4, 'Ctrl+Z outside text fields');
  await page.close();
});

test('edits of each kind of field', async () => {
  const page = await freshPage();
  const before = JSON.parse(EXAMPLE);
  // A check box of a bit register keeps the other bits.
  await openObject(page, 'threeway_taps', before.threeway_taps[0].id);
  const register = before.threeway_taps[0].setting_register;
  await panel(page).locator('[data-key=setting_register] .flags input[type=checkbox]').first().click();
  assert.equal((await saved(page))[0].threeway_taps[0].setting_register, register ^ 1);
  // A reference is picked by name among objects of its target types.
  await openObject(page, 'heating_circuits', before.heating_circuits[0].id);
  const circuits = S.typeByName('heating_circuits');
  const ref = circuits.fields.find((f) => f.key === 'dhw_temp_sensor');
  await panel(page).locator('[data-key=dhw_temp_sensor] .ref-button').click();
  const options = await page.locator('.picker li[data-id]').evaluateAll((els) => els.map((e) => Number(e.dataset.id)));
  const allowed = new Set(ref.targets.flatMap((t) => (before[t] ?? []).map((o) => o.id)));
  assert.ok(options.length > 0 && options.every((id) => allowed.has(id)), `only ${ref.targets.join(', ')}`);
  await page.click(`.picker li[data-id="${options[0]}"]`);
  assert.equal((await saved(page))[0].heating_circuits[0].dhw_temp_sensor, options[0]);
  // A real with its unit; a comma is taken as the decimal point.
  await input(page, 'hysteresis').fill('1,5');
  assert.equal((await saved(page))[0].heating_circuits[0].hysteresis, 1.5);
  // A half-typed number does not reach the document.
  await input(page, 'hysteresis').fill('-');
  await input(page, 'hysteresis').fill('1e');
  await input(page, 'hysteresis').fill('abc');
  assert.equal(await input(page, 'hysteresis').getAttribute('aria-invalid'), 'true');
  assert.match(await saved(page), /abc/, 'what was typed stops the save until fixed or undone');
  await input(page, 'hysteresis').fill('1,5');
  assert.equal((await saved(page))[0].heating_circuits[0].hysteresis, 1.5);
  // A list of references loses an element.
  await openObject(page, 'user_roles', 15);
  await panel(page).locator('[data-key=user_list] .chip button').first().click();
  assert.deepEqual((await saved(page))[0].user_roles[0].user_list, before.user_roles[0].user_list.slice(1));
  // An enumeration.
  await openObject(page, 'boiler_adapters', before.boiler_adapters[0].id);
  const models = S.typeByName('boiler_adapters').fields.find((f) => f.key === 'boiler_model').options;
  const other = models.findIndex((o) => o.value !== before.boiler_adapters[0].boiler_model);
  await panel(page).locator('[data-key=boiler_model] select').selectOption(String(other));
  assert.equal((await saved(page))[0].boiler_adapters[0].boiler_model, models[other].value);
  // A setting inside a map.
  await page.click('[data-testid=nav-settings]');
  await page.locator('[data-key=gsm_settings] [data-key=ussd] input').fill('*102#');
  const doc = (await saved(page))[0];
  assert.deepEqual(Object.keys(doc), Object.keys(before));
  assert.equal(doc.gsm_settings.ussd, '*102#');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a value that breaks a rule stays in its field as typed, with the reason under it, and stops the save until fixed or undone', async () => {
  const page = await freshPage();
  const doc = JSON.parse(EXAMPLE);
  const cases = [
    ['not a number', 'heating_circuits', doc.heating_circuits[0].id, 'hysteresis', 'abc', /введено «abc»: нужно число/],
    ['a channel above its byte', 'guard_indicators', 13, 'physical_output', '999', /999 больше допустимого 254/],
    ['a temperature beyond 16 bits of tenths of a kelvin', 'heating_circuits', doc.heating_circuits[0].id, 'air_alarm_temp', '7000', /больше допустимого 6280\.5/],
    ['below absolute zero', 'wired_temperature_sensors', 703, 'upper_threshold', '-300', /меньше допустимого -273/],
    ['minutes beyond 32 bits of milliseconds', 'pumps', doc.pumps[0].id, 'delay', '80000', /больше допустимого 71582\.788/],
    ['a shift beyond its signed byte', 'wired_temperature_sensors', 703, 'calibration_shift', '13', /больше допустимого 12\.7/],
    ['an empty name', 'guard_indicators', 13, 'name', '', /текст не может быть пустым/],
    ['a lower threshold above the upper one', 'wired_temperature_sensors', 703, 'lower_threshold', '90', /меньше, чем «Верхний порог» \(80\)/],
    ['a minimum above the maximum', 'analog_outputs', 710, 'min_value', '100', /меньше, чем «Максимальное значение» \(100\)/],
  ];
  for (const [name, type, id, key, typed, message] of cases) {
    await openObject(page, type, id);
    const field = panel(page).locator(`.fields > [data-key=${key}]`).first();
    await field.locator('.field-input input').first().fill(typed);
    assert.match(await field.locator('[data-testid=field-message]').textContent(), message, name);
    assert.equal(await field.locator('.field-input input').first().inputValue(), typed, `${name}: kept as typed`);
    await page.click('[data-testid=nav-settings]');
    await openObject(page, type, id);
    assert.equal(await field.locator('.field-input input').first().inputValue(), typed, `${name}: kept after leaving the object`);
    const result = await saved(page);
    assert.equal(typeof result, 'string', `${name}: the save is stopped`);
    assert.match(result, new RegExp(`#${id}`), name);
    await page.click('[data-testid=undo]');
    assert.equal(await field.locator('[data-testid=field-message]').count(), 0, `${name}: undone`);
    assert.ok(Array.isArray(await saved(page)), `${name}: saves again`);
  }
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('choices show their meanings and keep a value the file holds that is no known choice', async () => {
  const doc = JSON.parse(EXAMPLE);
  doc.boiler_adapters[0].boiler_model = 'mystery-9000';
  const page = await freshPage(doc);
  await openObject(page, 'boiler_adapters', doc.boiler_adapters[0].id);
  const select = panel(page).locator('[data-key=boiler_model] select');
  const unknown = await select.locator('option:has-text("mystery-9000")').getAttribute('value');
  assert.equal(await select.inputValue(), unknown);
  await select.selectOption({ label: 'baxi' });
  assert.equal((await saved(page))[0].boiler_adapters[0].boiler_model, 'baxi');
  await select.selectOption(unknown);
  assert.equal((await saved(page))[0].boiler_adapters[0].boiler_model, 'mystery-9000', 'the unknown value can be chosen again');
  // A code list where only some meanings are known takes any other code typed beside it.
  await openObject(page, 'heating_circuits', 607);
  const type = panel(page).locator('[data-key=type] select');
  assert.equal(await type.locator('option:checked').textContent(), 'Отопление с переключением зима/лето');
  await panel(page).locator('[data-key=type] input').fill('5');
  assert.equal((await saved(page))[0].heating_circuits[0].type, 5);
  assert.match(await type.locator('option:checked').textContent(), /^5 \(нет в списке\)$/);
  await type.selectOption({ label: 'ГВС (датчики ГВС)' });
  assert.equal((await saved(page))[0].heating_circuits[0].type, 1);
  await page.close();
});

test('undo and redo keep the object in view', async () => {
  const page = await freshPage();
  const doc = JSON.parse(EXAMPLE);
  const [a, b] = doc.boiler_adapters;
  await openObject(page, 'boiler_adapters', a.id);
  await input(page, 'name').fill('Котёл A');
  await page.click(`.row[data-id="${b.id}"]`);
  await page.click('[data-testid=undo]');
  assert.equal(await panel(page).getAttribute('data-id'), String(b.id));
  assert.equal((await saved(page))[0].boiler_adapters[0].name, a.name);
  await page.click('[data-testid=redo]');
  assert.equal(await panel(page).getAttribute('data-id'), String(b.id));
  // An object that an undo takes away gives the view back to the one selected before it came.
  await page.click('[data-testid=add]');
  await page.click('[data-testid=undo]');
  assert.equal(await panel(page).getAttribute('data-id'), String(b.id));
  await page.close();
});

test('reals with binary noise show rounded and stay exact until edited', async () => {
  const page = await freshPage();
  const circuit = JSON.parse(EXAMPLE).heating_circuits[0];
  assert.equal(circuit.water_min_temperature, 25.100000000000023);
  await openObject(page, 'heating_circuits', circuit.id);
  assert.equal(await input(page, 'water_min_temperature').inputValue(), '25.1');
  assert.equal((await saved(page))[0].heating_circuits[0].water_min_temperature, 25.100000000000023);
  await page.close();
});

test('adding, duplicating and deleting objects; a deletion that leaves references dangling warns first', async () => {
  const page = await freshPage();
  const before = JSON.parse(EXAMPLE);
  const maxId = Math.max(...S.TYPES.flatMap((t) => before[t.type].map((o) => o.id)), 40);
  await page.click('[data-testid=nav-guard_indicators]');
  await page.click('[data-testid=add]');
  let doc = (await saved(page))[0];
  assert.equal(doc.guard_indicators.length, 2);
  assert.equal(doc.guard_indicators[1].id, maxId + 1);
  assert.equal(await page.textContent('[data-testid=status]'), 'новый');
  await page.click('[data-testid=duplicate]');
  doc = (await saved(page))[0];
  assert.equal(doc.guard_indicators[2].id, maxId + 2);

  await openObject(page, 'users', 10);
  await page.click('[data-testid=delete]');
  const warning = await page.textContent('[data-testid=referrers]');
  assert.match(warning, /Роли|роли|user_roles/i);
  await page.click('[data-testid=modal-confirm]');
  doc = (await saved(page))[0];
  assert.deepEqual(doc.users.map((u) => u.id), before.users.filter((u) => u.id !== 10).map((u) => u.id));
  await page.close();
});

test('errors stop the save with a text naming object and field; warnings do not', async () => {
  const page = await freshPage();
  await openObject(page, 'guard_indicators', 13);
  await input(page, 'physical_output').fill('999');
  const result = await saved(page);
  assert.equal(typeof result, 'string');
  assert.match(result, /#13/);
  assert.match(result, /Физический выход|выход/i);
  assert.match(result, /999/);
  await page.waitForSelector('[data-testid=issues]:has-text("Ошибки: 1")');
  await input(page, 'physical_output').fill('5');
  assert.ok(Array.isArray(await saved(page)));
  // A threshold no heating system reaches is said under its field, with why, and saved all the same.
  await openObject(page, 'wired_temperature_sensors', 703);
  await input(page, 'upper_threshold').fill('500');
  const field = panel(page).locator('.fields > [data-key=upper_threshold]');
  assert.equal(await field.getAttribute('class').then((c) => c.includes('field-warning')), true);
  assert.match(await field.locator('[data-testid=field-message]').textContent(), /500 °C выше 150 °C: таких температур не бывает/);
  const kept = await saved(page);
  assert.ok(Array.isArray(kept));
  assert.equal(kept[0].wired_temperature_sensors.find((o) => o.id === 703).upper_threshold, 500);
  await page.close();
});

test('live state reaches the list and the state panel', async () => {
  const page = await freshPage();
  const doc = JSON.parse(EXAMPLE);
  const sensor = doc.wired_temperature_sensors[0].id;
  const boiler = doc.boiler_adapters[0].id;
  await page.evaluate(([s, b]) => window.load_state({
    [s]: { curr_temp: 21.5, prev_temp: 21.0, flag: 0, sensor_ok: true },
    [b]: { ot: { t_boiler: 55.5 }, status: { no_adapter_connection: false }, mode: {}, flags: {} },
  }), [sensor, boiler]);
  await page.click('[data-testid=nav-wired_temperature_sensors]');
  assert.equal(await page.textContent(`.row[data-id="${sensor}"] [data-testid=badge]`), '21.5\u00a0°C');
  await page.click(`.row[data-id="${sensor}"]`);
  const state = await page.textContent('[data-testid=state-panel]');
  assert.match(state, /21\.5\s°C/);
  assert.match(await page.textContent('[data-testid=state-time]'), /\d\d:\d\d:\d\d/);
  await openObject(page, 'boiler_adapters', boiler);
  assert.match(await page.textContent('[data-testid=state-panel]'), /55\.5/);
  // A boiler adapter's dot and its state say what they mean, and since when.
  await page.evaluate((b) => window.load_state({ [b]: { ot: {}, status: { no_adapter_connection: false, no_boiler_connection: true }, mode: {}, flags: {} } }), boiler);
  const dot = page.locator(`.row[data-id="${boiler}"] [data-testid=badge]`);
  assert.match(await dot.getAttribute('title'), /^Нет связи с котлом — так с \d\d:\d\d:\d\d$/);
  const status = page.locator('[data-testid=state-panel] [data-key=status] dd');
  assert.equal(await status.textContent(), 'Нет связи с котлом');
  assert.match(await status.getAttribute('title'), /так с \d\d:\d\d:\d\d/);
  await page.close();
});

test('the state panel says when no update came for more than 30 s', async () => {
  const page = await freshPage(JSON.parse(EXAMPLE), { clock: true });
  const sensor = JSON.parse(EXAMPLE).wired_temperature_sensors[0].id;
  await openObject(page, 'wired_temperature_sensors', sensor);
  await page.evaluate((s) => window.load_state({ [s]: { curr_temp: 20, sensor_ok: true } }), sensor);
  await page.clock.runFor(29000);
  assert.doesNotMatch(await page.textContent('[data-testid=state-time]'), /30 с/);
  await page.clock.runFor(2000);
  assert.match(await page.textContent('[data-testid=state-time]'), /нет обновлений больше 30 с/);
  await page.evaluate((s) => window.load_state({ [s]: { curr_temp: 21, sensor_ok: true } }), sensor);
  assert.doesNotMatch(await page.textContent('[data-testid=state-time]'), /30 с/);
  await page.close();
});

test('commands go to the handler with the object id and their arguments; dangerous ones ask first', async () => {
  const page = await freshPage();
  const doc = JSON.parse(EXAMPLE);
  const boiler = doc.boiler_adapters[0].id;
  await openObject(page, 'boiler_adapters', boiler);
  const form = page.locator('form[data-command=ExternalPanel]');
  await form.locator('input[type=checkbox]').check();
  await form.locator('button[type=submit]').click();
  assert.deepEqual(await calls(page), [['sendCommand', [[boiler, 'ExternalPanel', { shouldAllow: true }]]]]);

  await page.click('[data-testid=nav-settings]');
  await page.locator('form[data-command=RestartDevice] button[type=submit]').click();
  assert.equal((await calls(page)).length, 1, 'nothing sent before the confirmation');
  await page.click('[data-testid=modal-confirm]');
  assert.deepEqual((await calls(page))[1], ['sendCommand', [[0, 'RestartDevice', {}]]]);
  await page.close();
});

test('commands that switch equipment ask first, naming the object; the journal keeps every action with its outcome', async () => {
  const page = await freshPage();
  const journal = () => page.locator('.log-lines li .log-text').allTextContents();
  await openObject(page, 'relay_controls', 603);
  const test = page.locator('form[data-command=SetTestPumpOrRelay]');
  await test.locator('input[type=checkbox]').nth(0).check();
  await test.locator('input[type=checkbox]').nth(1).check();
  await test.locator('button[type=submit]').click();
  assert.equal(await page.textContent('[data-testid=confirm-text]'), 'Включить реле «Реле котла» (#603) в режиме теста?');
  await page.keyboard.press('Escape');
  assert.deepEqual(await calls(page), [], 'nothing sent when not confirmed');
  assert.match((await journal()).at(-1), /Тест выхода .*→ «Реле котла» #603: отменено/);
  await test.locator('button[type=submit]').click();
  await page.click('[data-testid=modal-confirm]');
  assert.deepEqual(await calls(page), [['sendCommand', [[603, 'SetTestPumpOrRelay', { isTest: true, isOn: true }]]]]);
  assert.match((await journal()).at(-1), /→ «Реле котла» #603: отправлено$/);

  const questions = [
    ['pumps', 610, 'SetTestPumpOrRelay', 'Вернуть насос «Насос отопления» (#610) в обычный режим работы?'],
    ['threeway_taps', 605, 'SetTestTap', 'Вернуть кран «Трёхходовой кран» (#605) в обычный режим работы?'],
    ['analog_outputs', 710, 'ChangeAnalogOutputValue', 'Установить значение 0 на выход «Клапан смесителя» (#710)?'],
    ['scenarios', 423, 'RunScenario', 'Запустить сценарий «Утро» (#423)?'],
    ['radiomodules', 712, 'ClearRadioModule', 'Очистить радиомодуль «Радиомодуль» (#712): удалить все привязанные к нему радиоустройства?'],
    ['guard_indicators', 13, 'RemoveObject', 'Удалить объект «Индикатор охраны» (#13) из конфигурации контроллера?'],
  ];
  for (const [type, id, command, question] of questions) {
    await openObject(page, type, id);
    await page.locator(`form[data-command=${command}] button[type=submit]`).click();
    assert.equal(await page.textContent('[data-testid=confirm-text]'), question, command);
    await page.keyboard.press('Escape');
  }

  await openObject(page, 'heating_circuits', 607);
  const temperature = page.locator('form[data-command=TargetTemperature]');
  await temperature.locator('input').fill('23');
  await temperature.locator('button[type=submit]').click();
  assert.equal(await page.locator('[data-testid=confirm-text]').count(), 0, 'a set point switches nothing: sent at once');
  assert.equal((await journal()).at(-1), 'Задать целевую температуру 23 °C → «Радиаторы» #607: отправлено');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('apply sends removals, then the changed objects with the next counter', async () => {
  const page = await freshPage();
  const doc = JSON.parse(EXAMPLE);
  await openObject(page, 'guard_indicators', 13);
  await input(page, 'name').fill('Ещё');
  await openObject(page, 'pumps', doc.pumps[1].id);
  await page.click('[data-testid=delete]');
  await page.click('[data-testid=modal-confirm]');
  await page.click('[data-testid=changed-count]');
  assert.deepEqual(await page.locator('[data-testid=changes-view] li .tag').allTextContents(), ['изменён', 'удалён']);
  await page.click('[data-testid=changes-view] li .link');
  await page.waitForSelector('[data-testid=object-panel][data-type=guard_indicators][data-id="13"]');
  await page.click('[data-testid=nav-settings]');
  await page.locator('[data-key=apn] input').fill('internet.example');
  await page.click('[data-testid=apply]');
  assert.equal(await page.locator('[data-testid=settings-not-applied]').count(), 1, 'settings are said to need a full write');
  await page.click('[data-testid=modal-confirm]');
  const [author, value] = Object.entries(doc.counters)[0];
  assert.deepEqual(await calls(page), [
    ['removeObjects', [[doc.pumps[1].id]]],
    ['changeObjects', [[{ type: 'guard_indicators', value: { ...doc.guard_indicators[0], name: 'Ещё' } }], Number(author) * 4096 + value + 1]],
  ]);
  const after = (await saved(page))[0];
  assert.equal(after.counters[author], value + 1);
  assert.equal(await page.textContent('[data-testid=changed-count]'), 'Изменено: 1', 'only the setting, which was not sent');
  await page.click('[data-testid=apply]');
  await page.waitForSelector('[data-testid=nothing-to-apply]');
  assert.equal((await calls(page)).length, 2, 'no counter line without objects');
  await page.close();
});

test('with the program answering an Apply, the objects count as applied only when it says they went', async () => {
  const page = await freshPage();
  const doc = JSON.parse(EXAMPLE);
  await page.evaluate(() => {
    window.handler.applyObjects = (...args) => window.__calls.push(['applyObjects', JSON.parse(JSON.stringify(args))]);
  });
  await openObject(page, 'guard_indicators', 13);
  await input(page, 'name').fill('Ещё');
  const [author, value] = Object.entries(doc.counters)[0];
  const changed = { type: 'guard_indicators', value: { ...doc.guard_indicators[0], name: 'Ещё' } };
  await page.click('[data-testid=apply]');
  await page.click('[data-testid=modal-confirm]');
  assert.deepEqual(await calls(page), [['applyObjects', [[], [changed], Number(author) * 4096 + value + 1]]]);
  assert.equal(await page.textContent('[data-testid=changed-count]'), 'Изменено: 1', 'not applied before the answer');
  // A second Apply while the first waits sends nothing.
  await page.click('[data-testid=apply]');
  await page.click('[data-testid=modal-confirm]');
  assert.equal((await calls(page)).length, 1);
  // Kept by the technician (the controller's file changed meanwhile): nothing counts as applied.
  await page.evaluate(() => window.objects_applied(false));
  assert.equal(await page.textContent('[data-testid=changed-count]'), 'Изменено: 1');
  assert.equal((await saved(page))[0].counters[author], value, 'the counter is not moved');
  await page.click('[data-testid=apply]');
  await page.click('[data-testid=modal-confirm]');
  assert.equal((await calls(page)).length, 2);
  await page.evaluate(() => window.objects_applied(true));
  assert.equal((await saved(page))[0].counters[author], value + 1);
  assert.equal(await page.textContent('[data-testid=changed-count]'), 'Без изменений', 'the object is applied');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a document written and read back is the new baseline: nothing counts as changed or to apply', async () => {
  const page = await freshPage();
  await openObject(page, 'guard_indicators', 13);
  await input(page, 'name').fill('Записано');
  assert.equal(await page.textContent('[data-testid=changed-count]'), 'Изменено: 1');
  await page.evaluate(() => window.save_config());
  // An edit made while the write runs is not part of what was written: it still counts.
  await input(page, 'name').fill('Позже');
  await page.evaluate(() => window.document_written());
  assert.equal(await page.textContent('[data-testid=changed-count]'), 'Изменено: 1');
  await page.click('[data-testid=changed-count]');
  assert.match(await page.textContent('[data-testid=changes-view]'), /Позже/);
  await openObject(page, 'guard_indicators', 13);
  await input(page, 'name').fill('Записано');
  assert.equal(await page.textContent('[data-testid=changed-count]'), 'Без изменений');
  assert.equal(await page.evaluate(() => window.has_unsaved_changes()), true, 'an undo-able edit back is unsaved');
  await page.click('[data-testid=apply]');
  assert.equal(await page.locator('[data-testid=nothing-to-apply]').count(), 1);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('arrow keys move through the list', async () => {
  const page = await freshPage();
  const doc = JSON.parse(EXAMPLE);
  await openObject(page, 'boiler_adapters', doc.boiler_adapters[0].id);
  await page.focus('[data-testid=rows]');
  await page.keyboard.press('ArrowDown');
  await page.waitForSelector(`[data-testid=object-panel][data-id="${doc.boiler_adapters[1].id}"]`);
  await page.keyboard.press('PageDown');
  await page.waitForSelector(`[data-testid=object-panel][data-id="${doc.boiler_adapters.at(-1).id}"]`);
  await page.keyboard.press('ArrowUp');
  await page.waitForSelector(`[data-testid=object-panel][data-id="${doc.boiler_adapters.at(-2).id}"]`);
  await page.close();
});

test('search finds objects by name and id across types', async () => {
  const page = await freshPage();
  const doc = JSON.parse(EXAMPLE);
  await page.fill('[data-testid=search]', doc.pumps[0].name.slice(0, 5));
  await page.click(`[data-testid=search-results] .result:has-text("#${doc.pumps[0].id}")`);
  await page.waitForSelector(`[data-testid=object-panel][data-type=pumps][data-id="${doc.pumps[0].id}"]`);
  assert.equal(await page.inputValue('[data-testid=search]'), '');
  await page.close();
});

test('undo and redo stay put while the badges change; the header fits a 1024 px window in both languages', async () => {
  const page = await freshPage();
  const where = () => page.evaluate(() => ['undo', 'redo'].map((id) => {
    const r = document.querySelector(`[data-testid=${id}]`).getBoundingClientRect();
    return [r.left, r.top, r.width];
  }));
  const before = await where();
  await openObject(page, 'guard_indicators', 13);
  await input(page, 'physical_output').fill('999');
  await page.waitForSelector('[data-testid=issues].pill-error');
  await page.waitForSelector('[data-testid=changed-count].pill-changed');
  assert.deepEqual(await where(), before, 'badges grew');
  await page.click('[data-testid=lang]');
  assert.deepEqual(await where(), before, 'another language');
  await page.click('[data-testid=lang]');
  // With the history's button, and its badge in the state of the longest words.
  await page.evaluate(() => window.set_history_sync({ state: 'failed', detail: ['Сервер не ответил', 'The server did not answer'] }));

  for (const width of [1024, 1400]) {
    await page.setViewportSize({ width, height: 700 });
    for (const english of [false, true]) {
      if (english !== await page.evaluate(() => document.querySelector('.app').lang === 'en')) await page.click('[data-testid=lang]');
      const faults = await page.evaluate((w) => {
        const out = [];
        const items = [...document.querySelectorAll('.header button, .header input, .header .sync-badge')];
        const rects = items.map((el) => el.getBoundingClientRect());
        items.forEach((el, i) => {
          const r = rects[i];
          const name = el.dataset.testid || el.className;
          if (r.width === 0) return;
          if (r.left < 0 || r.right > w) out.push(`${name} outside the window`);
          if (el.scrollWidth > el.clientWidth + 1) out.push(`${name} clipped`);
          rects.forEach((o, j) => { if (j > i && o.width && r.right > o.left + 0.5 && o.right > r.left + 0.5 && r.bottom > o.top && o.bottom > r.top) out.push(`${name} overlaps ${items[j].dataset.testid || items[j].className}`); });
        });
        return out;
      }, width);
      assert.deepEqual(faults, [], `${width} px, ${english ? 'EN' : 'RU'}`);
    }
  }
  await page.close();
});

test('Ctrl+F goes to the search, which finds fields by label and value and opens them', async () => {
  const page = await freshPage();
  await openObject(page, 'guard_indicators', 13);
  await input(page, 'name').click();
  await page.keyboard.press('Control+f');
  assert.equal(await page.evaluate(() => document.activeElement.dataset.testid), 'search');
  await page.keyboard.type('темпер');
  const hits = page.locator('[data-testid=field-results] .result');
  const keys = new Set(await hits.evaluateAll((els) => els.map((e) => e.dataset.key)));
  for (const key of ['water_min_temperature', 'water_max_temperature', 'air_temp_sensor', 'air_alarm_temp']) assert.ok(keys.has(key), key);
  const types = await hits.evaluateAll((els) => els.map((e) => e.textContent));
  assert.ok(types.length >= 3);
  await page.click('[data-testid=field-results] .result[data-key=air_alarm_temp]');
  await page.waitForSelector('[data-testid=object-panel][data-type=heating_circuits]');
  assert.equal(await page.evaluate(() => document.activeElement.closest('[data-key]')?.dataset.key), 'air_alarm_temp');
  // A value as shown: a boiler model.
  await page.fill('[data-testid=search]', 'baxi');
  assert.ok(await page.locator('[data-testid=field-results] .result[data-key=boiler_model]').count() > 0);
  await page.close();
});

test('the log shows the texts as they came, with the time, and clears', async () => {
  const page = await freshPage();
  const text = 'SEND TEXT MESSAGE: "кавычки" \\ <b>не разметка</b>';
  await page.evaluate((t) => window.logMessage(t), text);
  assert.equal(await page.textContent('.log-lines li.log-error .log-text'), text);
  assert.equal(await page.locator('.log-lines b').count(), 0);
  // A failure comes worded in both languages: the page shows the one it speaks, never reading meaning
  // out of the words.
  const failure = ['SAVE TO DEVICE: передача отменена', 'SAVE TO DEVICE: the transfer was cancelled'];
  await page.evaluate((f) => window.log_failure(f), failure);
  assert.equal((await page.locator('.log-lines li.log-error .log-text').allTextContents()).at(-1), failure[0]);
  await page.click('[data-testid=lang]');
  await page.evaluate((f) => window.log_failure(f), failure);
  assert.equal((await page.locator('.log-lines li.log-error .log-text').allTextContents()).at(-1), failure[1]);
  assert.match(await page.textContent('.log-lines li.log-error time'), /^\d\d:\d\d:\d\d$/);
  await page.click('[data-testid=log-clear]');
  assert.equal(await page.locator('.log-lines li.log-error').count(), 0);
  await page.close();
});

test('names from files are shown as text, never as markup', async () => {
  const page = await freshPage({ guard_indicators: [{ name: '<img src=x onerror="window.__pwned=1">', physical_output: 1, id: 1 }], counters: {} });
  assert.equal(await page.locator('.rows img, [data-testid=object-panel] img').count(), 0);
  assert.equal(await page.evaluate(() => window.__pwned), undefined);
  await page.close();
});

test("the program's own events reach the journal in the page's language", async () => {
  const page = await freshPage();
  const journal = () => page.locator('.log-lines li:not(.log-error) .log-text').allTextContents();
  await page.evaluate(() => window.log_event(['Открыт файл C:\\a.txt', 'File opened: C:\\a.txt']));
  assert.equal((await journal()).at(-1), 'Открыт файл C:\\a.txt');
  await page.click('[data-testid=lang]');
  await page.evaluate(() => window.log_event(['Записано в контроллер X', 'Written to controller X']));
  assert.equal((await journal()).at(-1), 'Written to controller X');
  await page.evaluate(() => window.log_event('резервная копия конфигурации: /b'));
  assert.equal((await journal()).at(-1), 'резервная копия конфигурации: /b');
});

test('F1, the header button and the program open the manual, in the language shown, and it leads back', async () => {
  const H = await importBundle('src/help/manual.ts');
  const page = await browser.newPage();
  // Without a document too: help is what a technician without one needs first.
  await page.keyboard.press('F1');
  await page.waitForSelector('[data-testid=help]');
  const topics = await page.locator('[data-testid=help] section').evaluateAll((els) => els.map((e) => e.dataset.topic));
  assert.deepEqual(topics, H.MANUAL.map((s) => s.id));
  for (const id of ['connect', 'read', 'edit', 'check', 'write', 'backup', 'compare', 'history', 'firmware', 'states', 'signs', 'keys']) {
    assert.ok(topics.includes(id), `the manual speaks of ${id}`);
  }
  await page.click('[data-testid=help-back]');
  assert.equal(await page.locator('[data-testid=help]').count(), 0);
  await page.evaluate((d) => window.load_config(d), JSON.parse(EXAMPLE));
  await page.click('[data-testid=nav-pumps]');
  await page.click('[data-testid=lang]');
  await page.evaluate(() => window.show_help());
  const text = await page.textContent('[data-testid=help]');
  assert.doesNotMatch(text, /[А-Яа-яЁё]/, 'no Russian in the English manual');
  await page.click('[data-testid=help-button]');
  await page.click('[data-testid=help-back]');
  assert.equal(await page.locator('[data-testid=help]').count(), 0);
  await page.waitForSelector('.row[data-id]');
  assert.deepEqual(page.errors ?? [], []);
  await page.close();
});
