// Shared by the page's tests: where the built page, the node modules and the velk program are,
// the example document, a bundle of the model for node, and a browser with the page loaded.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
export const pageDir = path.resolve(here, '..');
export const repoDir = path.resolve(pageDir, '..');
export const nodeModules = path.resolve(process.env.VELK_PAGE_NODE_MODULES || path.join(pageDir, 'node_modules'));
const requireModule = createRequire(path.join(nodeModules, 'noop.js'));

const velk = () => path.resolve(repoDir, process.env.VELK_CLI || 'build/dev/src/cli/velk');
const exampleFile = path.join(repoDir, 'examples/config.txt');

/** The document of the example configuration as the utility gives it to the page. */
export function exampleText() {
  return execFileSync(velk(), ['config', 'read', exampleFile], { encoding: 'utf8' });
}

/** State lines decoded by the utility against the example configuration: object id -> state record. */
export function decodedStates(lines) {
  const out = execFileSync(velk(), ['state', '--config', exampleFile, ...lines], { encoding: 'utf8' });
  return new Map(out.trim().split('\n').filter((l) => l).map((l) => JSON.parse(l)));
}

/** The page's TypeScript sources bundled for node, as an ES module. */
export async function importBundle(entry) {
  const esbuild = requireModule('esbuild');
  const dir = mkdtempSync(path.join(tmpdir(), 'velk-page-'));
  try {
    const out = path.join(dir, 'bundle.mjs');
    await esbuild.build({
      entryPoints: [path.join(pageDir, entry)], bundle: true, format: 'esm', platform: 'node', outfile: out,
      nodePaths: [nodeModules], logLevel: 'warning', jsx: 'automatic', jsxImportSource: 'preact',
    });
    return await import(pathToFileURL(out).href);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

/** The folder holding the built page: the build's, or one built now into a temporary folder. */
function builtPage() {
  if (process.env.VELK_PAGE_DIR) return path.resolve(process.env.VELK_PAGE_DIR);
  const dir = mkdtempSync(path.join(tmpdir(), 'velk-page-built-'));
  execFileSync(process.execPath, [path.join(pageDir, 'build.mjs'), '--outdir', dir, '--node-modules', nodeModules]);
  process.on('exit', () => rmSync(dir, { recursive: true, force: true }));
  return dir;
}

// Stands in for the program's web channel: the handler records every call in window.__calls and, like
// the program, answers questions later (not within the call) through window.program_answer. What it
// answers from, each set by a test:
// - window.__trendStore, the recorded history: { series: [{ serial, id, field, times, values }],
//   events: [{ time, serial, kind, detail }] };
// - window.__copyAnswer, the answer to previewCopy: a value, or a function of the job giving one;
// - window.__templates, the program's templates [{ name, modified }], which rename, delete and save
//   change; window.__templateAnswer, when set, is the answer to them instead ({ error: [ru, en] }).
// - window.__history, the answer to listHistory ({ serial, versions, remote } or { error: [ru, en] }); with
//   window.__holdHistory set, answers wait in window.__heldHistory until a test calls
//   window.__answerHistory(i), so that they can come late or out of order.
const FAKE_CHANNEL = `
  window.__calls = [];
  window.qt = { webChannelTransport: {} };
  window.QWebChannel = function (transport, ready) {
    const record = (name) => (...args) => window.__calls.push([name, JSON.parse(JSON.stringify(args.filter((a) => typeof a !== 'function')))]);
    const history = () => window.__trendStore || { series: [], events: [] };
    const within = (times, from, to) => {
      const lo = (t) => { let a = 0, b = times.length; while (a < b) { const m = (a + b) >> 1; if (times[m] < t) a = m + 1; else b = m; } return a; };
      return [lo(from), lo(to + 1)];
    };
    const handler = {
      sendCommand: record('sendCommand'), changeObjects: record('changeObjects'), removeObjects: record('removeObjects'),
      setPollInterval: record('setPollInterval'), saveText: record('saveText'),
      requestTrendSeries(request) {
        record('trendSeries')();
        setTimeout(() => window.program_answer(request, history().series.map(({ serial, id, field }) => ({ serial, id, field }))), 0);
      },
      requestTrendData(request, keys, from, to) {
        record('trendData')(keys, from, to);
        setTimeout(() => {
          const series = keys.map((k) => {
            const s = history().series.find((x) => x.serial === k.serial && x.id === k.id && x.field === k.field);
            if (!s) return { times: [], values: [] };
            const [a, b] = within(s.times, from, to);
            // Like the program, a test may have long stretches thinned (window.__thinTo points at most).
            const most = window.__thinTo || Infinity;
            if (b - a <= most) return { times: s.times.slice(a, b), values: s.values.slice(a, b) };
            const step = Math.ceil((b - a) / most);
            const kept = (list) => list.slice(a, b).filter((_, i) => i % step === 0);
            return { times: kept(s.times), values: kept(s.values), thinned: true };
          });
          window.program_answer(request, { series, events: history().events.filter((e) => e.time >= from && e.time <= to) });
        }, 0);
      },
    };
    const answer = (request, value) => setTimeout(() => window.program_answer(request, value), 0);
    const templates = () => (window.__templates = window.__templates || []);
    const templateCall = (request, change) => {
      if (window.__templateAnswer) return answer(request, window.__templateAnswer);
      change();
      answer(request, { ok: true });
    };
    Object.assign(handler, {
      previewCopy(request, job) {
        record('previewCopy')(job);
        answer(request, typeof window.__copyAnswer === 'function' ? window.__copyAnswer(job) : window.__copyAnswer);
      },
      listTemplates(request) {
        record('listTemplates')();
        answer(request, templates());
      },
      saveTemplate(request, name, chosen) {
        record('saveTemplate')(name, chosen.ids);
        templateCall(request, () => templates().push({ name, modified: '2026-12-16T10:00:00Z' }));
      },
      renameTemplate(request, oldName, newName) {
        record('renameTemplate')(oldName, newName);
        templateCall(request, () => { const t = templates().find((x) => x.name === oldName); if (t) t.name = newName; });
      },
      deleteTemplate(request, name) {
        record('deleteTemplate')(name);
        templateCall(request, () => { window.__templates = templates().filter((x) => x.name !== name); });
      },
      insertTemplate: record('insertTemplate'),
      openTemplateFile: record('openTemplateFile'),
      listHistory(request) {
        record('listHistory')();
        const value = window.__history || { serial: '', versions: [], remote: null };
        if (!window.__holdHistory) return answer(request, value);
        (window.__heldHistory = window.__heldHistory || []).push([request, JSON.parse(JSON.stringify(value))]);
      },
      compareVersions: record('compareVersions'),
      compareVersionWithDocument: record('compareVersionWithDocument'),
      openVersion: record('openVersion'),
      restoreVersion: record('restoreVersion'),
    });
    window.__answerHistory = (i) => window.program_answer(...window.__heldHistory[i]);
    ready({ objects: { handler } });
  };
`;

/** Debian's chromium, headless, with a fresh profile and no network side traffic. */
export async function openBrowser() {
  const { chromium } = requireModule('playwright-core');
  const executablePath = process.env.CHROMIUM || '/usr/bin/chromium';
  if (!existsSync(executablePath)) throw new Error(`${executablePath} is missing: install the chromium package`);
  const profile = mkdtempSync(path.join(tmpdir(), 'velk-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath,
    headless: true,
    viewport: { width: 1400, height: 860 },
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  });
  const url = pathToFileURL(path.join(builtPage(), 'index.html')).href;
  return {
    context,
    /** A page with the built editor loaded; with clock, its timers and Date are the test's to move. */
    async newPage({ clock = false } = {}) {
      const page = await context.newPage();
      if (clock) await page.clock.install();
      const errors = [];
      page.on('pageerror', (e) => errors.push(String(e)));
      page.errors = errors;
      await page.addInitScript(FAKE_CHANNEL);
      await page.goto(url);
      await page.waitForFunction(() => typeof window.load_config === 'function');
      return page;
    },
    async close() {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

/**
 * A made-up recorded history of the example installation for the fake channel: `hours` of polls every
 * `stepMs` up to `now`, the same every time. A living room that warms in the day, the weather outside,
 * a circuit's set point changed by a command, the boiler's water, pressure and modulation, a boiler
 * failure of half an hour, a pump that runs and stops, the basement's humidity; the controller gone for
 * five minutes (no values then), and the events around it.
 */
export function madeUpHistory({ now, hours = 6, stepMs = 10_000, serial = 'SN0042' }) {
  let seed = 7;
  const noise = () => { seed = (seed * 16807) % 2147483647; return seed / 2147483647 - 0.5; };
  const minute = 60_000;
  const start = now - hours * 3_600_000;
  const goneFrom = now - 40 * minute;
  const goneTo = now - 35 * minute;
  const times = [];
  for (let t = Math.ceil(start / stepMs) * stepMs; t <= now; t += stepMs) if (t < goneFrom || t > goneTo) times.push(t);
  const phase = (t) => ((t - start) / 3_600_000) * Math.PI / 3;
  const setpoint = (t) => (t < now - 2 * 3_600_000 ? 20 : 22);
  const failing = (t) => t > now - 150 * minute && t < now - 120 * minute;
  const curve = (id, field, f) => ({ serial, id, field, times, values: times.map((t) => Math.round(f(t) * 10) / 10) });
  const series = [
    curve(620, 'curr_temp', (t) => setpoint(t) - 1 + Math.sin(phase(t)) * 0.8 + noise() * 0.2),
    curve(702, 'curr_temp', (t) => -6 + Math.sin(phase(t) - 1) * 3 + noise() * 0.3),
    curve(607, 'setpoint_temp', setpoint),
    curve(607, 'target_temp', (t) => setpoint(t) + 1),
    curve(601, 'ot.bt', (t) => (failing(t) ? 30 : 55 + Math.sin(phase(t) * 3) * 8 + noise())),
    { ...curve(601, 'ot.wp', () => 0), values: times.map((t) => Math.round((1.6 + Math.sin(phase(t)) * 0.1) * 100) / 100) },
    curve(601, 'ot.rml', (t) => (failing(t) ? 0 : Math.max(0, 40 + Math.sin(phase(t) * 3) * 35))),
    curve(601, 'status.boiler_fail', (t) => (failing(t) ? 1 : 0)),
    curve(610, 'run', (t) => (Math.sin(phase(t) * 4) > -0.2 && !failing(t) ? 1 : 0)),
    curve(715, 'humidity', (t) => Math.round(64 + Math.sin(phase(t) / 2) * 5)),
  ];
  const events = [
    [now - hours * 3_600_000 + 2 * minute, 'connected', ''],
    [now - hours * 3_600_000 + 2 * minute + 5_000, 'login', ''],
    [now - hours * 3_600_000 + 3 * minute, 'configuration-read', '0:config.txt'],
    [now - 2 * 3_600_000, 'command-sent', 'object 607: SetTargetTemperature'],
    [now - 100 * minute, 'configuration-written', '0:config.txt, 412 lines'],
    [now - 99 * minute, 'restart', ''],
    [goneFrom, 'gone', ''],
    [goneTo, 'connected', ''],
    [goneTo + 4_000, 'login', ''],
  ].filter(([time]) => time >= start).map(([time, kind, detail]) => ({ time, serial, kind, detail }));
  return { series, events };
}
