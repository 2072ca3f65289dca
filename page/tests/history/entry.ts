// What the history's model tests reach, bundled for node in one module.
export * from '../../src/history/model/versions';
export { setEnglish } from '../../src/i18n';
