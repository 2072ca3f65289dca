// What the trends' model tests reach, bundled for node in one module.
export * from '../../src/trends/model/samples';
export * from '../../src/trends/model/chart_table';
export * from '../../src/trends/model/summary';
export * from '../../src/trends/model/csv';
export * from '../../src/trends/model/events';
export * from '../../src/trends/model/series';
export * from '../../src/trends/model/time_text';
export * from '../../src/trends/model/time_window';
export { setEnglish } from '../../src/i18n';
