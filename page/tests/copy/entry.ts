// What the tests of taking and copying reach, bundled for node in one module.
export * from '../../src/copy/model/take';
export * from '../../src/copy/model/copy_preview';
export * from '../../src/copy/model/copy_session';
export { diff, sameValue } from '../../src/compare/diff';
export { Store } from '../../src/model/store';
export { deepEqual } from '../../src/model/json';
export { setEnglish } from '../../src/i18n';
