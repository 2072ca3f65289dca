// The tables that drive the configuration editor. Types are listed in the
// order of their type codes, the order in which the controller's file holds them.
//
// Notes for the forms:
// - a 'flags' field names only the bits whose meaning is known; the other bits
//   of the register must survive an edit untouched (show the number as well);
// - "none" is stored as the field's nullValue: null for most optional
//   references, 0 for a few, '' for optional temperatures;
// - a value the controller wrote that is outside min/max or not among the
//   options is shown and kept, not replaced;
// - a key absent from an object stays absent unless the technician sets it:
//   the writer supplies its own default for optional keys.
import type { TypeSchema } from './types';
import { INPUT_TYPES } from './inputs';
import { RADIO_TYPES } from './radio';
import { GAUGE_TYPES } from './gauges';
import { HEATING_TYPES } from './heating';
import { SECURITY_TYPES } from './security';
import { AUTOMATION_TYPES } from './automation';
import { WEB_TYPES } from './web';

export type {
  GroupId, FieldKind, Usual, Option, Bit, FieldSchema, TypeSchema, CommandArg, CommandSchema, StateField, StateShow,
} from './types';
export { GROUPS } from './groups';
export { SETTINGS_FIELDS } from './settings';
export { COMMANDS, DEVICE_COMMANDS, OBJECT_COMMANDS, commandByName } from './commands';
export { STATE_FIELDS } from './states';
export { OPENTHERM_ITEMS, OPENTHERM_FLAGS } from './opentherm';
export { BOILER_MODELS, BOILER_MODEL_OPTIONS } from './boiler_models';
export { newObject } from './defaults';

export const TYPES: TypeSchema[] = [
  ...INPUT_TYPES, ...RADIO_TYPES, ...GAUGE_TYPES, ...HEATING_TYPES, ...SECURITY_TYPES, ...AUTOMATION_TYPES, ...WEB_TYPES,
].sort((a, b) => a.typeId - b.typeId);

const byName = new Map(TYPES.map((t) => [t.type, t]));

export function typeByName(name: string): TypeSchema | undefined {
  return byName.get(name);
}
