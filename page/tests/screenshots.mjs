// Pictures of the main views for a look by eye, at the program's smallest window and a large one, in
// both languages: node page/tests/screenshots.mjs [FOLDER]
import path from 'node:path';
import { exampleText, openBrowser } from './support.mjs';

const out = path.resolve(process.argv[2] || 'page-screenshots');
const doc = JSON.parse(exampleText());
const browser = await openBrowser();
try {
  for (const [width, height] of [[1024, 700], [1400, 950]]) {
    for (const lang of ['ru', 'en']) {
      const page = await browser.newPage();
      await page.setViewportSize({ width, height });
      if (lang === 'en') await page.click('[data-testid=lang]');
      await page.evaluate((d) => window.load_config(d), doc);
      const shot = (name) => page.screenshot({ path: path.join(out, `${width}x${height}-${lang}-${name}.png`) });
      await page.click('[data-testid=nav-heating_circuits]');
      await page.evaluate((id) => window.load_state({ [id]: { setpoint_temp: 21.5, target_temp: 22, mode_id: 612, status: 1 } }), doc.heating_circuits[0].id);
      await shot('heating-circuit');
      await page.click('[data-testid=nav-boiler_adapters]');
      await page.evaluate((id) => window.load_state({ [id]: { ot: { bt: 55.5, rwt: 41.0, rml: 37 }, status: { no_adapter_connection: false, boiler_fail: false }, mode: { protocol: 1 }, flags: { MODE_AUTO_BIT: true } } }), doc.boiler_adapters[0].id);
      await shot('boiler-adapter');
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
      await page.close();
    }
  }
  console.log(`screenshots in ${out}`);
} finally {
  await browser.close();
}
