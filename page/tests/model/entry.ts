// What the model tests reach, bundled for node in one module.
export * from '../../src/model/json';
export * from '../../src/model/document';
export * from '../../src/model/store';
export * from '../../src/model/changes';
export * from '../../src/model/index';
export * from '../../src/model/validation';
export * from '../../src/model/live_state';
export { TYPES, typeByName } from '../../src/schema';
export { parseNumber } from '../../src/model/field_kinds';
export { setEnglish } from '../../src/i18n';
export * from '../../src/state_format';
export { fitColumns } from '../../src/model/columns';
