// Which fields hold object ids, and which types they name, has one home: the utility's table (velk config
// references), which the copy of objects between configurations follows. The editor's schema must mark
// the same fields as references, with the same targets and the same "no object" value.
// Run: node --test page/tests/schema/   (VELK_CLI: path of the velk program; VELK_PAGE_NODE_MODULES: the
// page's node modules)
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { importBundle, repoDir } from '../support.mjs';

const velk = path.resolve(repoDir, process.env.VELK_CLI || 'build/dev/src/cli/velk');
const table = JSON.parse(execFileSync(velk, ['config', 'references'], { encoding: 'utf8' }));
const S = await importBundle('src/schema/index.ts');

/** The schema's reference fields of a type, in key order, in the shape of velk's table. */
function schemaReferences(fields, prefix = '') {
  const out = [];
  for (const f of fields) {
    if (f.kind === 'object') out.push(...schemaReferences(f.fields ?? [], `${prefix}${f.key}.`));
    if (f.kind === 'object_list') out.push(...schemaReferences(f.fields ?? [], `${prefix}${f.key}[].`));
    if (f.kind !== 'reference' && f.kind !== 'reference_list') continue;
    const list = f.kind === 'reference_list';
    const entry = { path: prefix + f.key, list, targets: f.targets ?? [], fixed: f.fixedTargets === true };
    // A reference the schema does not let be "none" is stored as the format's bare 0.
    if (!list) entry.none = f.nullable ? f.nullValue ?? null : 0;
    entry.special = f.special ?? [];
    out.push(entry);
  }
  return out;
}

test('the table lists every type with its reference fields', () => {
  assert.equal(table.length, 51);
  for (const type of table) {
    assert.deepEqual(Object.keys(type), ['code', 'name', 'references']);
    for (const field of type.references) {
      const keys = field.list ? ['path', 'list', 'targets', 'fixed', 'special'] : ['path', 'list', 'targets', 'fixed', 'none', 'special'];
      assert.deepEqual(Object.keys(field), keys, `${type.name}.${field.path}`);
    }
  }
});

test('the schema marks the same fields as references, with the same targets', () => {
  const byName = new Map(S.TYPES.map((t) => [t.type, t]));
  for (const type of table) {
    const schema = byName.get(type.name);
    assert.ok(schema, `the schema has ${type.name}`);
    assert.deepEqual(schemaReferences(schema.fields), type.references, type.name);
  }
});

