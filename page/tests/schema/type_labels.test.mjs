// The object types' codes, names and labels have one home, the utility's type registry (velk config
// types): the editor's schema must show the same ones.
// Run: node --test page/tests/schema/   (VELK_CLI: path of the velk program; VELK_PAGE_NODE_MODULES: the
// page's node modules)
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { importBundle, repoDir } from '../support.mjs';

const velk = path.resolve(repoDir, process.env.VELK_CLI || 'build/dev/src/cli/velk');
const registry = JSON.parse(execFileSync(velk, ['config', 'types'], { encoding: 'utf8' }));
const S = await importBundle('src/schema/index.ts');

const byCode = (a, b) => a.code - b.code;

test('the registry lists every type with its labels', () => {
  assert.equal(registry.length, 51);
  for (const type of registry) {
    assert.deepEqual(Object.keys(type), ['code', 'name', 'label', 'label_en']);
    assert.ok(type.label && type.label_en, `${type.name} has both labels`);
  }
});

test('the schema names and labels each type as the registry does', () => {
  const schema = S.TYPES.map((t) => ({ code: t.typeId, name: t.type, label: t.label, label_en: t.labelEn }));
  assert.deepEqual(schema.sort(byCode), [...registry].sort(byCode));
});
