// Leaving a comparison for what one of its entries names in the page's document.
import { store, ui } from '../app_state';
import { isMap } from '../model/json';

/** Opens an object of the page's document, as a click in its list does. */
export function openObject(type: string, id: number): void {
  const list = store.doc[type];
  const present = Array.isArray(list) && list.some((o) => isMap(o) && o.id === id);
  ui.set({ view: { kind: 'type', type }, query: '', modal: null });
  if (present) store.select({ type, id });
}

export function openSettings(): void {
  ui.set({ view: { kind: 'settings' }, query: '', modal: null });
}
