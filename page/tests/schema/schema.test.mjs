// The editor's schema tables against what the utility really reads and decodes.
// Run: node --test page/tests/schema/   (VELK_CLI: path of the velk program;
// ESBUILD: path of the esbuild program when page/node_modules has none)
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const pageDir = path.resolve(here, '../..');
const repoDir = path.resolve(pageDir, '..');
const velk = path.resolve(repoDir, process.env.VELK_CLI || 'build/dev/src/cli/velk');
const example = path.join(repoDir, 'examples/config.txt');

async function loadSchema() {
  const esbuild = process.env.ESBUILD || path.join(pageDir, 'node_modules/.bin/esbuild');
  assert.ok(existsSync(esbuild), `esbuild not found at ${esbuild} (set ESBUILD)`);
  const dir = mkdtempSync(path.join(tmpdir(), 'velk-schema-'));
  try {
    const out = path.join(dir, 'schema.mjs');
    execFileSync(esbuild, [path.join(pageDir, 'src/schema/index.ts'), '--bundle', '--format=esm', '--platform=node',
      `--outfile=${out}`, '--log-level=warning']);
    return await import(pathToFileURL(out).href);
  } finally {
    rmSync(dir, { recursive: true, force: true }); // the module is loaded by now
  }
}

const velkJson = (args, input) => execFileSync(velk, args, { input, encoding: 'utf8' });
const S = await loadSchema();

// The controller's registry of object types: code and document key.
const REGISTRY = [
  [0, 'analog_inputs'], [1, 'wired_temperature_sensors'], [2, 'guard_zones'], [3, 'notifications'], [4, 'users'],
  [5, 'output_actions'], [6, 'boiler_adapters'], [7, 'radiomodules'], [8, 'radiosensors'], [9, 'commands'],
  [10, 'web_elements'], [11, 'scenarios'], [12, 'buzzers'], [13, 'guard_indicators'], [14, 'relay_controls'],
  [15, 'threeway_taps'], [16, 'heating_circuits'], [17, 'pumps'], [18, 'tm_keys'], [19, 'user_roles'],
  [20, 'heating_modes'], [21, 'day_timetables'], [22, 'week_timetables'], [24, 'io_extensions'], [25, 'pzas'],
  [26, 'boiler_groups'], [27, 'analog_temperature_sensors'], [28, 'ntc_temperature_curves'], [29, 'fobs'],
  [30, 'fob_buttons'], [31, 'radiosensors433'], [33, 'time_intervals'], [34, 'interval_timetables'],
  [35, 'analog_duts'], [36, 'calibration_tables'], [37, 'digital_duts'], [38, 'radio_duts'], [39, 'graph_panels'],
  [40, 'boiler_cascades'], [42, 'ui_groups'], [43, 'object_arrays'], [45, 'pauses'], [46, 'conditional_operators'],
  [47, 'comparators'], [48, 'logic_expressions'], [49, 'sensor_readings'], [50, 'time_comparators'],
  [51, 'modbus_devices'], [52, 'modbus_signals'], [53, 'analog_outputs'], [56, 'stop_scenarios'],
];
const COMMAND_NAMES = [
  'AddRadiosensors', 'ZoneOnGuard', 'TargetTemperature', 'AllowTMKeysAdd', 'SelectHeatingMode',
  'SelectHeatingModeForCircuit', 'RemoveObject', 'AddFob', 'AllowFobButtonsAdd', 'AllowSensors433Add',
  'ChangeWebElementState', 'RestartDevice', 'StartStopCalibration', 'UpdateT591DiagInterface',
  'LoadT591DiagAvailableParams', 'RunScenario', 'ExternalPanel', 'SetTestPumpOrRelay', 'SetTestTap',
  'ChangeAnalogOutputValue', 'ClearRadioModule',
];

/** Problems of one produced map against its fields: unknown keys, keys out of order, nested maps. */
function checkMap(value, fields, where, problems) {
  const keys = Object.keys(value);
  const order = fields.map((f) => f.key);
  let at = 0;
  for (const key of keys) {
    const i = order.indexOf(key);
    if (i < 0) problems.push(`${where}: key ${key} is not in the schema`);
    else if (i < at) problems.push(`${where}: key ${key} stands after ${order[at]} in the document`);
    else at = i;
  }
  for (const f of fields) {
    const v = value[f.key];
    if (f.kind === 'object' && f.fields && v !== null && typeof v === 'object' && !Array.isArray(v)) {
      checkMap(v, f.fields, `${where}.${f.key}`, problems);
    }
    if (f.kind === 'object_list' && f.fields && Array.isArray(v)) {
      v.forEach((item, n) => checkMap(item, f.fields, `${where}.${f.key}[${n}]`, problems));
    }
  }
}

/** Every field of a schema, nested ones included, with its path. */
function* allFields(fields, where) {
  for (const f of fields) {
    yield [`${where}.${f.key}`, f];
    if (f.fields) yield* allFields(f.fields, `${where}.${f.key}`);
  }
}

test('the types are the registry: 51 types, codes and names as the controller numbers them', () => {
  assert.equal(S.TYPES.length, 51);
  assert.deepEqual(S.TYPES.map((t) => [t.typeId, t.type]).sort((a, b) => a[0] - b[0]), REGISTRY);
  for (const [, name] of REGISTRY) assert.equal(S.typeByName(name)?.type, name);
  assert.equal(S.typeByName('unknown'), undefined);
});

test('each type is complete: group, list columns, commands, state kind, reference targets', () => {
  const groups = new Set(S.GROUPS.map((g) => g.id));
  const typeNames = new Set(S.TYPES.map((t) => t.type));
  const commandNames = new Set(S.COMMANDS.map((c) => c.name));
  const problems = [];
  for (const t of S.TYPES) {
    if (!groups.has(t.group) || t.group === 'settings') problems.push(`${t.type}: group ${t.group}`);
    const keys = t.fields.map((f) => f.key);
    if (new Set(keys).size !== keys.length) problems.push(`${t.type}: a key is listed twice`);
    if (keys.includes('id')) problems.push(`${t.type}: id is listed`);
    for (const k of t.listKeys) if (!keys.includes(k)) problems.push(`${t.type}: list column ${k} is no field`);
    for (const c of t.commands) if (!commandNames.has(c)) problems.push(`${t.type}: command ${c} unknown`);
    if (t.stateKind && !S.STATE_FIELDS[t.stateKind]) problems.push(`${t.type}: state kind ${t.stateKind} has no fields`);
  }
  const fieldSets = [...S.TYPES.map((t) => [t.type, t.fields]), ['settings', S.SETTINGS_FIELDS]];
  const targetsOf = [
    ...fieldSets.flatMap(([where, fields]) => [...allFields(fields, where)]),
    ...S.COMMANDS.flatMap((c) => c.args.map((a) => [`${c.name}.${a.key}`, a])),
  ];
  for (const [where, f] of targetsOf) {
    const isRef = f.kind === 'reference' || f.kind === 'reference_list';
    if (isRef && !(f.targets?.length)) problems.push(`${where}: reference without targets`);
    for (const target of f.targets ?? []) if (target !== '*' && !typeNames.has(target)) problems.push(`${where}: target ${target} unknown`);
    if (f.kind === 'enum' && !(f.options?.length)) problems.push(`${where}: enum without options`);
    if (f.kind === 'flags' && !(f.bits?.length)) problems.push(`${where}: flags without bits`);
  }
  assert.deepEqual(problems, []);
});

test('commands are the command table, each offered somewhere', () => {
  assert.deepEqual(S.COMMANDS.map((c) => c.name).sort(), [...COMMAND_NAMES].sort());
  const offered = new Set([...S.TYPES.flatMap((t) => t.commands), ...S.DEVICE_COMMANDS, ...S.OBJECT_COMMANDS]);
  assert.deepEqual(COMMAND_NAMES.filter((n) => !offered.has(n)), []);
});

test('the boiler models are the controller list: 44 entries, each read back from its index', () => {
  const field = S.typeByName('boiler_adapters').fields.find((f) => f.key === 'boiler_model');
  assert.equal(field.options.length, 44);
  assert.deepEqual(field.options.map((o) => o.value), S.BOILER_MODELS);
  const indexes = [...S.BOILER_MODELS.keys()].map((i) => (i < 43 ? i : 255));
  const text = indexes.map((index, n) => `#Z${n + 1}=6,'1','a',1,100,0,${index}\r\n`).join('');
  const doc = JSON.parse(velkJson(['config', 'read'], text));
  assert.deepEqual(doc.boiler_adapters.map((o) => o.boiler_model), S.BOILER_MODELS);
});

test('the schema covers every key the utility reads, in the document order', () => {
  const doc = JSON.parse(velkJson(['config', 'read', example]));
  const problems = [];
  for (const t of S.TYPES) {
    const objects = doc[t.type];
    if (!Array.isArray(objects) || objects.length === 0) { problems.push(`${t.type}: not in the example configuration`); continue; }
    objects.forEach((o, n) => {
      const keys = Object.keys(o);
      if (keys.at(-1) !== 'id') problems.push(`${t.type}[${n}]: id is not the last key`);
      const { id, ...rest } = o;
      checkMap(rest, t.fields, `${t.type}[${n}]`, problems);
    });
  }
  const settings = Object.fromEntries(Object.entries(doc).filter(([k]) => !S.typeByName(k) && k !== 'unknown' && k !== 'counters'));
  assert.ok(Object.keys(settings).length >= 18, 'the example holds every setting');
  const settingKeys = S.SETTINGS_FIELDS.map((f) => f.key);
  for (const key of Object.keys(settings)) if (!settingKeys.includes(key)) problems.push(`settings: ${key} is not in the schema`);
  for (const f of S.SETTINGS_FIELDS) {
    if (f.fields && settings[f.key] && typeof settings[f.key] === 'object') checkMap(settings[f.key], f.fields, f.key, problems);
  }
  assert.deepEqual(problems, []);
});

test('state fields name every key of every decoded state record', () => {
  const doc = JSON.parse(velkJson(['config', 'read', example]));
  // Twenty numbers fit every kind of state line; for a boiler adapter they
  // mark all seventeen OpenTherm items present.
  const fields = `0,131071,${Array(17).fill(256).join(',')},0`;
  const kinds = S.TYPES.filter((t) => t.stateKind);
  const lines = kinds.map((t) => `#Y${doc[t.type][0].id}$${fields}`);
  const records = velkJson(['state', '--config', example, ...lines]).trim().split('\n').map((l) => JSON.parse(l));
  const problems = [];
  const missing = (record, kind) => {
    const known = (S.STATE_FIELDS[kind] ?? []).map((f) => f.key);
    for (const key of Object.keys(record)) if (!known.includes(key)) problems.push(`${kind}: ${key} has no name`);
  };
  records.forEach(([, record], n) => {
    const kind = kinds[n].stateKind;
    missing(record, kind);
    if (kind === 'boiler_adapters') {
      for (const part of ['ot', 'status', 'mode', 'flags']) missing(record[part], `${kind}.${part}`);
      for (const item of ['ff', 'sc']) missing(record.ot[item], `${kind}.ot.${item}`);
    }
  });
  assert.equal(records.length, 16);
  const otKeys = S.STATE_FIELDS['boiler_adapters.ot'].map((f) => f.key);
  assert.deepEqual(S.OPENTHERM_ITEMS.map((i) => i.varname), otKeys);
  assert.equal(new Set(otKeys).size, 41);
  assert.deepEqual(problems, []);
});

test('new objects with their defaults are written by the utility and read back with the same keys', () => {
  // A required reference has no default: the technician picks an object. Here object 1 stands in.
  const doc = {};
  S.TYPES.forEach((t, n) => {
    const o = S.newObject(t, n + 1);
    assert.equal(Object.keys(o).at(-1), 'id', t.type);
    for (const f of t.fields) if (f.kind === 'reference' && f.required && !(f.key in o)) o[f.key] = 1;
    doc[t.type] = [o];
  });
  const text = velkJson(['config', 'write'], JSON.stringify(doc));
  const back = JSON.parse(velkJson(['config', 'read'], text));
  const problems = [];
  for (const t of S.TYPES) {
    const written = Object.keys(doc[t.type][0]);
    const read = Object.keys(back[t.type]?.[0] ?? {});
    for (const key of written) if (!read.includes(key)) problems.push(`${t.type}: ${key} did not come back`);
  }
  assert.deepEqual(problems, []);
});
