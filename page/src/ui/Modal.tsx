// One dialog at a time, inside the page: the web view's own dialogs block the program's window.
import type { ComponentChildren } from 'preact';
import { useLayoutEffect } from 'preact/hooks';
import { t } from '../i18n';

export interface ModalProps {
  title: string;
  children?: ComponentChildren;
  confirmLabel?: string;
  danger?: boolean;
  onConfirm?: () => void;
  onCancel?: () => void;   // closed without confirming
  onClose: () => void;
}

export function Modal({ title, children, confirmLabel, danger, onConfirm, onCancel, onClose: close }: ModalProps) {
  const onClose = () => { onCancel?.(); close(); };
  // Listening from the moment the dialog is shown, not a frame later: an Escape pressed at once must
  // cancel it, not reach whatever is behind it.
  useLayoutEffect(() => {
    const key = (e: KeyboardEvent) => { if (e.key === 'Escape') onClose(); };
    window.addEventListener('keydown', key);
    return () => window.removeEventListener('keydown', key);
  }, [onClose]);
  return (
    <div class="modal-backdrop" onClick={(e) => { if (e.target === e.currentTarget) onClose(); }}>
      <div class="modal" role="dialog" aria-modal="true" aria-label={title}>
        <h2>{title}</h2>
        <div class="modal-body">{children}</div>
        <div class="modal-actions">
          <button type="button" class="btn" onClick={onClose}>{onConfirm ? t('cancel') : t('close')}</button>
          {onConfirm && (
            <button type="button" class={`btn ${danger ? 'btn-danger' : 'btn-primary'}`} data-testid="modal-confirm"
              onClick={() => { onConfirm(); close(); }}>
              {confirmLabel ?? t('confirm')}
            </button>
          )}
        </div>
      </div>
    </div>
  );
}
