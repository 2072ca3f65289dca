// Pictures of the main views for a look by eye: node page/tests/screenshots.mjs [FOLDER]
import path from 'node:path';
import { exampleText, openBrowser } from './support.mjs';

const out = path.resolve(process.argv[2] || 'page-screenshots');
const doc = JSON.parse(exampleText());
const browser = await openBrowser();
try {
  const page = await browser.newPage();
  await page.evaluate((d) => window.load_config(d), doc);
  const shot = (name) => page.screenshot({ path: path.join(out, `${name}.png`) });
  await page.click('[data-testid=nav-heating_circuits]');
  await page.evaluate((id) => window.load_state({ [id]: { mode: 1, target_temp: 21.5, water_temp: 48.2 } }), doc.heating_circuits[0].id);
  await shot('heating-circuit');
  await page.click('[data-testid=nav-boiler_adapters]');
  await page.evaluate((id) => window.load_state({ [id]: { ot: { t_boiler: 55.5, t_ret: 41.0, rel_mod: 37 }, status: { no_adapter_connection: false, boiler_fail: false }, mode: { protocol: 1 }, flags: { MODE_AUTO_BIT: true } } }), doc.boiler_adapters[0].id);
  await shot('boiler-adapter');
  await page.click('[data-testid=nav-settings]');
  await shot('settings');
  await page.click('[data-testid=nav-users]');
  await page.click('.row[data-id="10"]');
  await page.click('[data-testid=delete]');
  await shot('delete-warning');
  await page.keyboard.press('Escape');
  await page.fill('[data-testid=search]', 'кот');
  await shot('search');
  await page.fill('[data-testid=search]', '');
  await page.click('[data-testid=nav-guard_indicators]');
  await page.locator('[data-key=physical_output] .field-input input').first().fill('999');
  await page.evaluate(() => window.logMessage('SEND TEXT MESSAGE: контроллер не отвечает'));
  await page.waitForSelector('[data-testid=issues]:has-text("1")');
  await shot('validation-error');
  await page.click('.lang');
  await shot('english');
  console.log(`screenshots in ${out}`);
} finally {
  await browser.close();
}
