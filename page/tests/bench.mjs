// Speed of the page in the browser: first screen of a large configuration, a burst of states, list
// scrolling, and the trends drawing a week of polls every 2 s of eight series while the wheel zooms.
// Prints figures; asserts nothing.  Run: node page/tests/bench.mjs [trends]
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
const quantile = (xs, q) => xs.slice().sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(xs.length * q))];
const onlyTrends = process.argv.includes('trends');

/**
 * Eight series of a week polled every 2 s (302,400 values each) in the fake program, all on the chart;
 * then the wheel zooms in and out about the middle, one turn a frame. Each draw (the table for the
 * pixels and uPlot's drawing) is timed by the chart itself; the frames by their animation times.
 */
async function benchTrends(browser) {
  const page = await browser.newPage();
  await page.setViewportSize({ width: 1400, height: 950 });
  const points = await page.evaluate(() => {
    const now = Date.now();
    const step = 2000;
    const count = (7 * 24 * 3600 * 1000) / step;
    const times = Array.from({ length: count }, (_, i) => now - (count - 1 - i) * step);
    const fields = ['curr_temp', 'prev_temp', 'ot.bt', 'ot.rwt', 'ot.wp', 'ot.rml', 'run', 'status.boiler_fail'];
    window.__trendStore = {
      series: fields.map((field, k) => ({
        serial: 'SN1', id: 600 + k, field, times,
        values: field === 'run' || field.startsWith('status')
          ? times.map((t) => (Math.sin(t / 3.7e6 + k) > 0.3 ? 1 : 0))
          : times.map((t, i) => Math.round((20 + k * 5 + Math.sin(t / 8.64e6 + k) * 10 + Math.sin(i * 0.7) * 0.5) * 10) / 10),
      })),
      events: Array.from({ length: 40 }, (_, i) => ({ time: now - i * 4.1 * 3600e3, serial: 'SN1', kind: ['configuration-read', 'command-sent', 'restart', 'login'][i % 4], detail: `event ${i}` })),
    };
    // The chart times its draws and leaves nothing in the timeline: they are caught as they come.
    window.__draws = [];
    new PerformanceObserver((list) => { for (const e of list.getEntries()) window.__draws.push([e.name, e.duration]); }).observe({ entryTypes: ['measure'] });
    return count;
  });
  await page.click('[data-testid=trends-button]');
  await page.waitForSelector('[data-testid=series-list] .trends-pick');
  await page.click('[data-testid=range-week]');
  for (const pick of await page.locator('.trends-pick').all()) await pick.click();
  await page.waitForFunction(() => !document.querySelector('.trends-loading')?.textContent, null, { timeout: 120_000 });
  await page.evaluate(() => new Promise((r) => setTimeout(r, 200)));
  const result = await page.evaluate(() => new Promise((done) => {
    const draws = (name) => window.__draws.filter((d) => d[0] === name).map((d) => d[1]);
    // The last draw before the wheel turns is the first with all the values: its table builds the summaries.
    const first = draws('trends-draw').slice(-1)[0];
    window.__draws = [];
    const over = document.querySelector('[data-testid=chart] .u-over');
    const r = over.getBoundingClientRect();
    const frames = [];
    let last = 0;
    let n = 0;
    const step = (time) => {
      if (last) frames.push(time - last);
      last = time;
      over.dispatchEvent(new WheelEvent('wheel', { deltaY: n % 20 < 10 ? -60 : 60, clientX: r.left + r.width / 2, clientY: r.top + r.height / 2, bubbles: true, cancelable: true }));
      if (++n <= 120) requestAnimationFrame(step);
      else setTimeout(() => done({ first, draws: draws('trends-draw'), tables: draws('trends-table'), frames }), 100);
    };
    requestAnimationFrame(step);
  }));
  await page.close();
  return { points, ...result };
}

function reportTrends(r) {
  console.log(`trends: 8 series x ${r.points} values; first draw ${r.first.toFixed(1)} ms`);
  console.log(`trends: draw per frame while zooming: median ${median(r.draws).toFixed(1)} ms, 95% ${quantile(r.draws, 0.95).toFixed(1)} ms, least ${Math.min(...r.draws).toFixed(1)} ms (${r.draws.length} draws)`);
  console.log(`trends:   of which the table for the pixels: median ${median(r.tables).toFixed(1)} ms, least ${Math.min(...r.tables).toFixed(1)} ms`);
  console.log(`trends: frame interval: median ${median(r.frames).toFixed(1)} ms, 95% ${quantile(r.frames, 0.95).toFixed(1)} ms`);
}

const browser = await openBrowser();
try {
  if (!onlyTrends) await benchEditor(browser);
  reportTrends(await benchTrends(browser));
} finally {
  await browser.close();
}
