// The compare view in the browser: the page's own changes, and a comparison the program sends back
// after reading a file (computed here by velk diff, as the program computes it).
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { exampleText, openBrowser, repoDir } from '../support.mjs';

const EXAMPLE = exampleText();
const velk = path.resolve(repoDir, process.env.VELK_CLI || 'build/dev/src/cli/velk');
let browser;
before(async () => { browser = await openBrowser(); });
after(async () => { await browser?.close(); });

async function freshPage() {
  const page = await browser.newPage();
  await page.evaluate((d) => window.load_config(d), JSON.parse(EXAMPLE));
  return page;
}

// velk diff --json from a changed copy of the example (the other side) to the example (the page's).
function entriesAgainstChangedFile() {
  const dir = mkdtempSync(path.join(tmpdir(), 'velk-compare-view-'));
  try {
    const text = readFileSync(path.join(repoDir, 'examples/config.txt'), 'utf8');
    const changed = text
      .replace("#Z12=12,'Сирена',255,180000,1", "#Z12=12,'Сирена',255,90000,1")
      .replace(/^#Z11=.*$/m, '')
      .replace('#S36=3', '#S36=5') + "#Z9999=29,'Чужой брелок'\r\n";
    writeFileSync(path.join(dir, 'file.txt'), changed);
    writeFileSync(path.join(dir, 'page.txt'), text);
    try {
      execFileSync(velk, ['diff', '--json', path.join(dir, 'file.txt'), path.join(dir, 'page.txt')], { encoding: 'utf8' });
    } catch (e) {
      if (e.status === 1) return JSON.parse(e.stdout);
      throw e;
    }
    throw new Error('the files should differ');
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

test('the buttons ask the program to compare the page\'s document, which stays as it is', async () => {
  const page = await freshPage();
  await page.evaluate(() => {
    for (const name of ['compareWithController', 'compareWithFile']) window.handler[name] = (d) => window.__calls.push([name, d]);
  });
  await page.click('[data-testid=changed-count]');
  await page.click('[data-testid=compare-controller]');
  await page.click('[data-testid=compare-file]');
  const calls = await page.evaluate(() => window.__calls);
  assert.deepEqual(calls.map((c) => c[0]), ['compareWithController', 'compareWithFile']);
  assert.equal(JSON.stringify(calls[0][1]), JSON.stringify(JSON.parse(EXAMPLE)));
  assert.equal(await page.textContent('[data-testid=compare-controller]'), 'Сравнить с контроллером');
  assert.equal(await page.textContent('[data-testid=compare-file]'), 'Сравнить с файлом…');
  await page.close();
});

test('a comparison shows its summary, groups by type with field labels and values as the forms show them', async () => {
  const page = await freshPage();
  const entries = entriesAgainstChangedFile();
  await page.evaluate((e) => window.show_comparison(e, 'Сравнение с файлом'), entries);
  const view = page.locator('[data-testid=compare-view]');
  assert.equal(await view.locator('[data-testid=compare-summary]').textContent(), '1 объект изменён, 1 добавлен, 1 удалён, 1 настройка изменена');
  assert.deepEqual(await view.locator('.compare-group h3').allTextContents(), ['Настройки устройства', 'Пользователи', 'Сирены', 'Брелоки']);
  const buzzer = view.locator('.compare-entry[data-type=buzzers]');
  assert.equal(await buzzer.locator('.tag').textContent(), 'изменён');
  const change = await buzzer.locator('.compare-changes li').first().textContent();
  assert.equal(change, 'Время работы: 1.5 мин → 3 мин');
  assert.equal(await view.locator('.compare-entry[data-type=fobs] .tag').textContent(), 'удалён');
  assert.equal(await view.locator('.compare-entry[data-type=fobs] [data-testid=compare-link]').count(), 0, 'not in the page\'s document');
  await buzzer.locator('[data-testid=compare-link]').click();
  await page.waitForSelector('[data-testid=object-panel][data-type=buzzers][data-id="12"]');
  assert.equal(await page.locator('[data-testid=compare-view]').count(), 0, 'the view closes on the way to the object');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the page\'s own changes come from the same comparison', async () => {
  const page = await freshPage();
  await page.click('[data-testid=nav-buzzers]');
  await page.click('.row[data-id="12"]');
  await page.locator('[data-testid=object-panel] [data-key=name] .field-input input').first().fill('Сирена во дворе');
  await page.click('[data-testid=changed-count]');
  const view = page.locator('[data-testid=changes-view]');
  assert.equal(await view.locator('[data-testid=changes-summary]').textContent(), '1 объект изменён');
  assert.deepEqual(await view.locator('.compare-changes li').allTextContents(), ['Название: Сирена → Сирена во дворе']);
  await view.locator('[data-testid=compare-link]').click();
  await page.waitForSelector('[data-testid=object-panel][data-type=buzzers][data-id="12"]');
  await page.close();
});
