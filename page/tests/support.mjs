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

// Stands in for the program's web channel: the handler records every call in window.__calls.
const FAKE_CHANNEL = `
  window.__calls = [];
  window.qt = { webChannelTransport: {} };
  window.QWebChannel = function (transport, ready) {
    const record = (name) => (...args) => window.__calls.push([name, JSON.parse(JSON.stringify(args))]);
    ready({ objects: { handler: { sendCommand: record('sendCommand'), changeObjects: record('changeObjects'), removeObjects: record('removeObjects') } } });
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
