// Bundles the page into one classic script and one stylesheet beside index.html: module scripts do
// not load from file:// in the older web engines, and the page must run without any network.
// Usage: node build.mjs [--outdir DIR] [--node-modules DIR] [--dev]
import { copyFileSync, mkdirSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { createRequire } from 'node:module';

const here = path.dirname(fileURLToPath(import.meta.url));
const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 ? args[i + 1] : fallback;
};
const outdir = path.resolve(option('--outdir', path.join(here, 'dist')));
const nodeModules = path.resolve(option('--node-modules', path.join(here, 'node_modules')));
const dev = args.includes('--dev');

const require = createRequire(path.join(nodeModules, 'noop.js'));
const esbuild = require('esbuild');

mkdirSync(outdir, { recursive: true });
await esbuild.build({
  entryPoints: { page: path.join(here, 'src/main.tsx') },
  bundle: true,
  format: 'iife',
  target: ['chrome87'],
  jsx: 'automatic',
  jsxImportSource: 'preact',
  nodePaths: [nodeModules],
  outdir,
  minify: !dev,
  sourcemap: dev ? 'inline' : false,
  legalComments: 'none',
  logLevel: 'warning',
  charset: 'utf8',
});
copyFileSync(path.join(here, 'index.html'), path.join(outdir, 'index.html'));
