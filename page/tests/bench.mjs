// Speed of the page in the browser: first screen of a large configuration, a burst of states, list
// scrolling. Prints figures; asserts nothing.  Run: node page/tests/bench.mjs
import { exampleText, openBrowser } from './support.mjs';

function bigDocument(count) {
  const doc = JSON.parse(exampleText());
  const types = Object.keys(doc).filter((k) => Array.isArray(doc[k]) && doc[k].length && typeof doc[k][0] === 'object' && 'id' in doc[k][0]);
  let id = 100000;
  let made = 0;
  for (let round = 0; made < count; round++) {
    for (const t of types) {
      const copy = JSON.parse(JSON.stringify(doc[t][0]));
      if ('name' in copy) copy.name = `${copy.name} ${round}`;
      copy.id = id++;
      doc[t].push(copy);
      if (++made >= count) break;
    }
  }
  // The sensors get the bulk, so one list is long.
  for (let i = 0; i < count / 2; i++) doc.wired_temperature_sensors.push({ ...doc.wired_temperature_sensors[0], name: `Датчик ${i}`, id: id++ });
  return doc;
}

const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const browser = await openBrowser();
try {
  const doc = bigDocument(5000);
  const objects = Object.values(doc).filter(Array.isArray).reduce((n, l) => n + l.length, 0);
  const text = JSON.stringify(doc);
  const first = [];
  const state = [];
  const scroll = [];
  for (let run = 0; run < 5; run++) {
    const page = await browser.newPage();
    await page.click('[data-testid=nav-settings]');
    // Parsing the literal is part of what the program's call costs; the first frame after it is the screen.
    first.push(await page.evaluate((t) => new Promise((done) => {
      const start = performance.now();
      window.load_config(JSON.parse(t));
      requestAnimationFrame(() => setTimeout(() => done(performance.now() - start), 0));
    }), text));
    await page.click('[data-testid=nav-wired_temperature_sensors]');
    const ids = doc.wired_temperature_sensors.slice(0, 1000).map((o) => o.id);
    state.push(await page.evaluate((list) => new Promise((done) => {
      const map = {};
      list.forEach((id, i) => { map[id] = { curr_temp: 20 + (i % 50) / 10, prev_temp: 20, flag: 0, sensor_ok: true }; });
      const start = performance.now();
      window.load_state(map);
      requestAnimationFrame(() => setTimeout(() => done(performance.now() - start), 0));
    }), ids));
    scroll.push(await page.evaluate(() => new Promise((done) => {
      const rows = document.querySelector('[data-testid=rows]');
      const start = performance.now();
      let n = 0;
      const step = () => {
        rows.scrollTop += 900;
        rows.dispatchEvent(new Event('scroll'));
        if (++n < 50) requestAnimationFrame(step);
        else done((performance.now() - start) / n);
      };
      requestAnimationFrame(step);
    })));
    await page.close();
  }
  console.log(`objects in the document: ${objects}`);
  console.log(`load_config to first screen: median ${median(first).toFixed(1)} ms (runs: ${first.map((x) => x.toFixed(0)).join(', ')})`);
  console.log(`load_state of 1000 records to next frame: median ${median(state).toFixed(1)} ms`);
  console.log(`list scroll, per frame: median ${median(scroll).toFixed(1)} ms`);
} finally {
  await browser.close();
}
