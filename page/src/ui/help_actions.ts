// Opening and leaving the manual: F1 in the page, the header's button, or the program's Help menu.
import { ui } from '../app_state';

export function showHelp(): void {
  if (ui.view.kind === 'help') return;
  ui.set({ view: { kind: 'help', back: ui.view }, query: '' });
}

export function leaveHelp(): void {
  if (ui.view.kind === 'help') ui.set({ view: ui.view.back });
}
