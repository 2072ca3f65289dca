// Shapes of the tables that drive the configuration editor: which keys each
// object type has, how each value is edited, which commands and live state
// fields belong to it. The page reads these tables; it hard-codes no type.

export type GroupId = 'inputs' | 'radio' | 'gauges' | 'heating' | 'security' | 'automation' | 'web' | 'settings';
export type FieldKind =
  | 'text' | 'password' | 'integer' | 'real' | 'boolean'
  | 'enum'            // options
  | 'flags'           // integer bit register shown as named check boxes: bits
  | 'reference'       // id of one object of the types in targets (0 or null = none, see nullValue)
  | 'reference_list'  // list of ids of objects of the types in targets
  | 'integer_list' | 'real_list' | 'text_list'
  | 'object'          // nested map: fields
  | 'object_list'     // list of maps: fields
  | 'json';           // anything else, edited as JSON text
/**
 * What an installation never has, though the format takes it: a value outside [min, max] (in the
 * field's own unit) is a warning saying why, never an error. `markers` are values with a meaning of
 * their own (the text's 0 and 65535), never unusual. `curveNumber`: a weather curve number, which
 * the text keeps in tenths from 0.1 to 10.0 and as it is from 101 up.
 */
export type Usual =
  | { why: 'temperature' | 'temperatureTenths' | 'kelvinTenths' | 'pressure'; min?: number; max?: number; markers?: number[] }
  | { why: 'curveNumber' };
export interface Option { value: string | number | boolean | null; label: string; labelEn?: string }
export interface Bit { bit: number; label: string; labelEn?: string }
export interface FieldSchema {
  key: string;            // document key
  label: string;          // Russian label
  labelEn?: string;       // English label (optional)
  kind: FieldKind;
  unit?: string;          // '°C', 's', 'min', '%', 'мс', 'В' ...
  min?: number; max?: number; step?: number;
  required?: boolean;     // the converter fails without it
  nullable?: boolean;     // null (or '' for optional temperatures) allowed, shown as "не задано"
  nullValue?: null | 0 | '';  // what "none" is stored as for this key
  options?: Option[];
  bits?: Bit[];
  targets?: string[];     // types a reference usually points to: offered first by the picker; ['*'] = any
  fixedTargets?: boolean; // the field's meaning fixes the target types: another type is a fault
  special?: number[];     // values of a reference field that name no object
  fields?: FieldSchema[]; // for object / object_list
  readOnly?: boolean;
  hint?: string;          // short Russian help text
  hintEn?: string;
  default?: unknown;      // value for a new object
  below?: string;         // key of the field of the same map whose value this one must stay below
  nonEmpty?: boolean;     // a text that must not be empty
  open?: boolean;         // an enum whose options are the codes whose meaning is known: any whole number may be typed
  usual?: Usual;          // values an installation never has: a warning, not an error
}
export interface TypeSchema {
  type: string;           // type_name, e.g. 'heating_circuits'
  typeId: number;         // type code
  label: string;          // Russian plural, e.g. 'Контуры отопления'
  labelEn?: string;
  group: GroupId;
  fields: FieldSchema[];  // in the document's key order; `id` is not listed (always present, integer)
  listKeys: string[];     // 1-3 keys shown as columns in the object list besides id and name
  commands: string[];     // command names (CommandNames) offered for objects of this type
  stateKind?: string;     // which state record shape its live state has, if any
}
export interface CommandArg {
  key: string; label: string; labelEn?: string; kind: FieldKind; unit?: string; min?: number; max?: number; options?: Option[]; targets?: string[]; required?: boolean;
  step?: number;
  nullable?: boolean;        // "none" allowed for a reference, sent as nullValue
  nullValue?: null | 0;
  default?: unknown;         // value the form starts with
  hint?: string;             // short Russian help text
  hintEn?: string;
}
export interface CommandSchema { name: string; label: string; labelEn?: string; args: CommandArg[] }
/** How a state value reads in words; plain numbers, texts and truth values need none. */
export type StateShow =
  | 'reading'     // a measured value: the sensor's "no value" (65535, shown as 6280.5 °C) and a missing 0 read "no reading"
  | 'reference'   // an object id: the object's name
  | 'references'  // a list of object ids
  | 'flagword'    // a register whose bits have no known names: the bits that are set, by number
  | 'flaglist'    // a list of flag names (options): the meanings of those present
  | 'flagmap'     // a map of truth values (its own fields): the meanings of those that are true
  | 'values'      // a map of values (its own fields), a line each
  | 'bounds'      // a pair: lower bound, upper bound
  | 'version'     // a pair: product type, product version
  | 'pair'        // a pair of bytes as they came (high, low)
  | 'analog';     // an analog input's reading, in the scale and unit of its thresholds
export interface StateField {
  key: string; label: string; labelEn?: string; unit?: string; options?: Option[];
  show?: StateShow;
  truth?: boolean;              // a truth value: its history is a step between no and yes
  whenSet?: 'alarm' | 'warn';   // a truth value (or a flagmap member) that is bad news when true
  whenClear?: 'alarm';          // a truth value that is bad news when false (a sensor is sound)
  alarmFlags?: string[];        // the names of a flaglist that are faults
  validKey?: string;            // the record's truth value that says whether this reading is valid
  empty?: string;               // what null means here, in Russian (with `emptyEn`); "no data" otherwise
  emptyEn?: string;
}
