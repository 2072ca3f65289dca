// What the comparison tests reach, bundled for node in one module.
export * from '../../src/compare/diff';
export { summaryLine, fieldAt } from '../../src/compare/summary';
export { TYPES, typeByName } from '../../src/schema';
