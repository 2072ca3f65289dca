// Boiler models a boiler adapter can be set to. The names are the makers'
// own and must match the controller's list letter for letter; the empty
// name is "no model".
import type { Option } from './types';

export const BOILER_MODELS: string[] = [
  'baxi', 'thermona', 'buderus', 'vaillant', 'protherm', 'fondital',
  'bongioanni-multidea-evo', 'bongioanni-nebula-eco', 'bongioanni-raya-s', 'bongioanni-raya-a', 'bongioanni-raya-eco',
  'dedietrich-ms-msl', 'dedietrich-vivadens', 'dedietrich-naneo',
  'Viessmann-vitopend-100', 'Viessmann-vitodens-50', 'Viessmann-vitodens-100', 'Viessmann-vitodens-111',
  'baxi-ampera', 'baxi-eco-4s', 'baxi-eco-four', 'baxi-eco-home', 'baxi-eco-nova', 'baxi-eco-classic',
  'baxi-eco-5-compact', 'baxi-duo-tec-compact', 'baxi-slim', 'baxi-luna-3', 'baxi-luna-3-comfort',
  'baxi-luna-duo-tec', 'baxi-luna-duo-tec-e', 'baxi-nuvola-3', 'baxi-nuvola-3-comfort', 'baxi-nuvola-duo-tec-plus',
  'baxi-power-ht', 'baxi-main-5', 'zota-solid', 'zota-mks-plus', 'dedietrich-naneo-s',
  'eca-felix', 'eca-proteus-premix', 'eca-confeo-premix', 'eca-arceus',
  '',
];

export const BOILER_MODEL_OPTIONS: Option[] = BOILER_MODELS.map((name) => ({ value: name, label: name === '' ? 'не задана' : name }));
