// The page's sources import one way: no module reaches itself again through its imports (type-only
// imports count: a cycle of types is where a cycle of code starts), the tables and the models (the
// editor's, the trends', the copy's and the history's) stay free of the views and run without Preact or the chart.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readdirSync, readFileSync, statSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { nodeModules, pageDir } from '../support.mjs';

const ts = createRequire(path.join(nodeModules, 'noop.js'))('typescript');
const src = path.join(pageDir, 'src');

function sourceFiles(dir) {
  return readdirSync(dir, { withFileTypes: true }).flatMap((e) => {
    const p = path.join(dir, e.name);
    return e.isDirectory() ? sourceFiles(p) : /\.tsx?$/.test(e.name) ? [p] : [];
  });
}

/** The module a relative specifier names, as TypeScript finds it; null for a file of another kind. */
function resolveSpecifier(from, specifier) {
  const base = path.resolve(path.dirname(from), specifier);
  const found = [base, `${base}.ts`, `${base}.tsx`, path.join(base, 'index.ts'), path.join(base, 'index.tsx')]
    .find((p) => /\.tsx?$/.test(p) && existsSync(p) && statSync(p).isFile());
  return found ?? null;
}

/** Module (relative to src) -> what it imports: relative modules by path, packages by name. */
function importGraph() {
  const graph = new Map();
  for (const file of sourceFiles(src)) {
    const deps = new Set();
    for (const { fileName } of ts.preProcessFile(readFileSync(file, 'utf8'), true, true).importedFiles) {
      if (!fileName.startsWith('.')) deps.add(fileName);
      else {
        const target = resolveSpecifier(file, fileName);
        if (target) deps.add(path.relative(src, target));
        else assert.ok(!/\.tsx?$|^[^.]*$/.test(path.basename(fileName)), `${path.relative(src, file)}: ${fileName} names no module`);
      }
    }
    graph.set(path.relative(src, file), [...deps]);
  }
  return graph;
}

/**
 * The groups of modules that reach one another (strongly connected components, by Tarjan's walk), each
 * as its sorted members; a module that imports itself is a group of one.
 */
function cycles(graph) {
  const index = new Map();
  const low = new Map();
  const stack = [];
  const groups = [];
  const visit = (node) => {
    index.set(node, index.size);
    low.set(node, index.get(node));
    stack.push(node);
    for (const next of graph.get(node) ?? []) {
      if (!graph.has(next)) continue;
      if (!index.has(next)) {
        visit(next);
        low.set(node, Math.min(low.get(node), low.get(next)));
      } else if (stack.includes(next)) {
        low.set(node, Math.min(low.get(node), index.get(next)));
      }
    }
    if (low.get(node) !== index.get(node)) return;
    const group = stack.splice(stack.indexOf(node));
    if (group.length > 1 || graph.get(node).includes(node)) groups.push(group.sort());
  };
  for (const node of [...graph.keys()].sort()) if (!index.has(node)) visit(node);
  return groups.sort((a, b) => a[0].localeCompare(b[0]));
}

/** Everything a module reaches through its imports. */
function reach(graph, from) {
  const seen = new Set();
  const todo = [from];
  while (todo.length) {
    for (const next of graph.get(todo.pop()) ?? []) if (!seen.has(next)) { seen.add(next); todo.push(next); }
  }
  return seen;
}

test('the cycle finder groups the modules of each cycle and finds nothing in a graph without one', () => {
  const cases = [
    [{ a: ['b'], b: ['c'], c: [] }, []],
    [{ a: ['b', 'c'], b: ['d'], c: ['d'], d: [] }, []],
    [{ a: ['a'] }, [['a']]],
    [{ a: ['b'], b: ['a'] }, [['a', 'b']]],
    [{ a: ['b'], b: ['c'], c: ['a', 'd'], d: ['b'] }, [['a', 'b', 'c', 'd']]],
    [{ a: ['b'], b: ['a'], c: ['d'], d: ['c', 'a'] }, [['a', 'b'], ['c', 'd']]],
    [{ a: ['b', 'preact'], b: ['c'], c: ['preact'] }, []],
  ];
  for (const [edges, expected] of cases) {
    assert.deepEqual(cycles(new Map(Object.entries(edges))), expected, JSON.stringify(edges));
  }
});

test('no module of the page reaches itself through its imports', () => {
  const graph = importGraph();
  // The walk sees type-only imports and re-exports, or it would miss what it is meant to find.
  assert.ok(graph.get('ui/FieldEditor.tsx').includes('model/validation.ts'), 'a type-only import is an edge');
  assert.ok(graph.get('schema/index.ts').includes('schema/states.ts'), 'a re-export is an edge');
  const found = cycles(graph).map((group) => group.join(', '));
  assert.deepEqual(found, [], `modules that import one another:\n${found.join('\n')}`);
});

test('the tables and the model import only what lies below them', () => {
  const graph = importGraph();
  // Folder (or file) -> what its modules may reach, directly or not.
  const allowed = {
    'schema/': (m) => m.startsWith('schema/'),
    'model/': (m) => m.startsWith('model/') || m.startsWith('schema/') || m === 'i18n.ts' || m === 'i18n_en.ts',
    'trends/model/': (m) => m.startsWith('trends/model/') || m.startsWith('model/') || m.startsWith('schema/') || m === 'i18n.ts' || m === 'i18n_en.ts',
    'copy/model/': (m) => m.startsWith('copy/model/') || m.startsWith('model/') || m.startsWith('schema/') || m === 'i18n.ts' || m === 'i18n_en.ts',
    // The history's times read as the trends' readout shows moments: the one shared module is that pure one.
    'history/model/': (m) => m.startsWith('history/model/') || m === 'trends/model/time_text.ts' || m.startsWith('model/') || m.startsWith('schema/') || m === 'i18n.ts' || m === 'i18n_en.ts',
    'i18n.ts': (m) => m === 'i18n_en.ts',
  };
  const faults = [];
  for (const [where, ok] of Object.entries(allowed)) {
    for (const module of graph.keys()) {
      if (!module.startsWith(where)) continue;
      for (const m of reach(graph, module)) if (!ok(m)) faults.push(`${module} reaches ${m}`);
    }
  }
  assert.deepEqual(faults, []);
});
