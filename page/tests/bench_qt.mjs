// Speed of the page inside the program's own web engine: starts velk-utility on the offscreen
// platform with remote debugging, loads a configuration of 5,000 objects more than the example
// and a burst of 1,000 states, and prints the time to the next frame. Asserts nothing.
// Run: node --experimental-websocket page/tests/bench_qt.mjs [PATH/velk-utility]  (Node 22: no flag)
import { spawn } from 'node:child_process';
import path from 'node:path';
import { exampleText, repoDir } from './support.mjs';

const program = path.resolve(process.argv[2] || path.join(repoDir, 'build/dev/src/app/velk-utility'));
const port = 9333;
const child = spawn(program, [], {
  stdio: 'ignore',
  env: { ...process.env, QT_QPA_PLATFORM: 'offscreen', QT_QUICK_BACKEND: 'software', QTWEBENGINE_DISABLE_SANDBOX: '1', QTWEBENGINE_REMOTE_DEBUGGING: String(port) },
});
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function pageTarget() {
  for (let i = 0; i < 100; i++) {
    try {
      const list = await (await fetch(`http://127.0.0.1:${port}/json`)).json();
      const page = list.find((t) => t.type === 'page' && t.url.endsWith('index.html'));
      if (page) return page;
    } catch { /* not listening yet */ }
    await sleep(200);
  }
  throw new Error('velk-utility did not open its page');
}

try {
  const ws = new WebSocket((await pageTarget()).webSocketDebuggerUrl);
  await new Promise((r) => ws.addEventListener('open', r));
  let n = 0;
  const waiting = new Map();
  ws.addEventListener('message', (e) => { const m = JSON.parse(e.data); waiting.get(m.id)?.(m); waiting.delete(m.id); });
  const evaluate = (expression) => new Promise((resolve) => {
    const id = ++n;
    waiting.set(id, (m) => resolve(m.result.result.value));
    ws.send(JSON.stringify({ id, method: 'Runtime.evaluate', params: { expression, returnByValue: true, awaitPromise: true } }));
  });
  await evaluate('new Promise((done) => { const wait = () => (typeof window.load_config === "function" ? done(1) : setTimeout(wait, 50)); wait(); })');

  const doc = JSON.parse(exampleText());
  let id = 100000;
  for (let i = 0; i < 5000; i++) doc.wired_temperature_sensors.push({ ...doc.wired_temperature_sensors[0], name: `Датчик ${i}`, id: id++ });
  const text = JSON.stringify(doc);
  const nextFrame = 'requestAnimationFrame(() => setTimeout(() => done(performance.now() - start), 0))';
  const first = [];
  for (let r = 0; r < 5; r++) {
    first.push(await evaluate(`new Promise((done) => { const start = performance.now(); window.load_config(${text}); ${nextFrame}; })`));
  }
  await evaluate('document.querySelector("[data-testid=nav-wired_temperature_sensors]").click()');
  const ids = JSON.stringify(doc.wired_temperature_sensors.slice(0, 1000).map((o) => o.id));
  const state = [];
  for (let r = 0; r < 5; r++) {
    state.push(await evaluate(`new Promise((done) => { const m = {}; ${ids}.forEach((id, i) => { m[id] = { curr_temp: 20 + (i % 7), sensor_ok: true }; });
      const start = performance.now(); window.load_state(m); ${nextFrame}; })`));
  }
  const engine = await evaluate('(navigator.userAgent.match(/QtWebEngine\\/[\\d.]+/) || ["?"])[0]');
  const median = (xs) => xs.slice().sort((a, b) => a - b)[2].toFixed(1);
  console.log(`${engine}: ${id - 100000} objects more than the example`);
  console.log(`load_config to next frame: median ${median(first)} ms (runs: ${first.map((x) => x.toFixed(0)).join(', ')})`);
  console.log(`load_state of 1000 records to next frame: median ${median(state)} ms`);
  ws.close();
} finally {
  child.kill();
}
