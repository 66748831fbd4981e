// The application's own modal message box and yes/no question, drawn inside the page.
// They hold the caller until the user answers, inside the desktop shell as in a browser,
// and use inline styles so that they look the same whatever the style sheet does.

export type DialogMode = 'alert' | 'confirm';

export interface DialogOptions {
  mode: DialogMode;
  title?: string;
  message?: unknown;
  confirmText?: string;
  cancelText?: string;
  dangerous?: boolean;
}

const defaultTitle = 'VELKARO';

/** An error gives its message, nothing gives the empty text, anything else its text form. */
export function messageText(value: unknown): string {
  if (value instanceof Error) return value.message;
  if (value === undefined || value === null) return '';
  return String(value);
}

// The answer of the open dialog; every caller while it is open shares it.
let pending: Promise<boolean> | null = null;

type Style = Partial<Record<string, string>>;

function element<K extends keyof HTMLElementTagNameMap>(
  tag: K,
  style: Style,
): HTMLElementTagNameMap[K] {
  const node = document.createElement(tag);
  Object.assign(node.style, style);
  return node;
}

const noDrag: Style = { webkitAppRegion: 'no-drag', appRegion: 'no-drag' } as Style;

const buttonBase: Style = {
  border: 'none',
  borderRadius: '10px',
  padding: '10px 18px',
  fontWeight: '800',
  letterSpacing: '0.04em',
  cursor: 'pointer',
  minWidth: '92px',
  boxShadow: '0 8px 20px rgba(15, 23, 42, 0.12)',
  fontFamily: 'inherit',
  fontSize: '14px',
};

const buttonStyles: Record<'primary' | 'danger' | 'secondary', Style> = {
  primary: { background: '#2563eb', color: '#ffffff' },
  danger: { background: '#111827', color: '#ef4444' },
  secondary: { background: '#f1f5f9', color: '#0f172a', border: '1px solid #cbd5e1' },
};

function button(label: string, kind: keyof typeof buttonStyles): HTMLButtonElement {
  const node = element('button', { ...buttonBase, ...buttonStyles[kind] });
  node.type = 'button';
  node.textContent = label;
  return node;
}

export function showDialog(options: DialogOptions): Promise<boolean> {
  if (pending) return pending;

  let deliver: (answer: boolean) => void = () => {};
  pending = new Promise<boolean>((resolve) => {
    deliver = resolve;
  });

  const overlay = element('div', {
    position: 'fixed',
    inset: '0',
    zIndex: '2147483647',
    display: 'flex',
    alignItems: 'center',
    justifyContent: 'center',
    padding: '18px',
    boxSizing: 'border-box',
    // A plain dimmed layer: a blur of everything behind it costs WebKit's CPU drawing about
    // 0.4 s before the page gets its next frame.
    background: 'rgba(15, 23, 42, 0.45)',
    pointerEvents: 'auto',
    ...noDrag,
  });
  overlay.setAttribute('data-tiraso-dialog', 'true');
  overlay.setAttribute('role', 'presentation');

  const panel = element('div', {
    width: 'min(520px, 96vw)',
    maxHeight: '86vh',
    overflowY: 'auto',
    boxSizing: 'border-box',
    background: '#ffffff',
    borderRadius: '20px',
    boxShadow: '0 28px 70px rgba(15, 23, 42, 0.35)',
    border: '1px solid rgba(148, 163, 184, 0.5)',
    padding: '22px',
    color: '#0f172a',
    ...noDrag,
  });
  panel.setAttribute('role', options.mode === 'confirm' ? 'alertdialog' : 'dialog');
  panel.setAttribute('aria-modal', 'true');

  const title = element('div', {
    fontSize: '18px',
    fontWeight: '900',
    marginBottom: '10px',
    color: options.dangerous ? '#b91c1c' : '#0f172a',
  });
  title.textContent = options.title || defaultTitle;

  const message = element('div', {
    fontSize: '14px',
    lineHeight: '1.55',
    color: '#334155',
    marginBottom: '22px',
    whiteSpace: 'pre-wrap',
    overflowWrap: 'anywhere',
  });
  message.textContent = messageText(options.message);

  const row = element('div', {
    display: 'flex',
    justifyContent: 'flex-end',
    gap: '10px',
    flexWrap: 'wrap',
  });

  const confirmButton = button(
    options.confirmText || 'OK',
    options.dangerous ? 'danger' : 'primary',
  );
  if (options.mode === 'confirm') {
    const cancelButton = button(options.cancelText || 'Annuler', 'secondary');
    cancelButton.addEventListener('click', () => close(false));
    row.append(cancelButton);
  }
  confirmButton.addEventListener('click', () => close(true));
  row.append(confirmButton);

  panel.append(title, message, row);
  overlay.append(panel);
  document.body.append(overlay);

  const onKey = (event: KeyboardEvent) => {
    if (event.key === 'Escape') {
      event.preventDefault();
      close(false);
    } else if (event.key === 'Enter') {
      event.preventDefault();
      close(true);
    }
  };
  document.addEventListener('keydown', onKey, true);
  confirmButton.focus({ preventScroll: true });

  let closed = false;
  function close(answer: boolean) {
    if (closed) return;
    closed = true;
    document.removeEventListener('keydown', onKey, true);
    overlay.remove();
    pending = null;
    deliver(answer);
    // The control that opened the dialog must not reopen it on the next Enter.
    setTimeout(() => {
      const active = document.activeElement;
      if (active instanceof HTMLElement) active.blur();
    }, 0);
  }

  return pending;
}

export async function alertDialog(message?: unknown, title = defaultTitle): Promise<void> {
  await showDialog({ mode: 'alert', title, message: messageText(message), confirmText: 'OK' });
}

export function confirmDialog(
  message?: unknown,
  title = defaultTitle,
  dangerous = false,
): Promise<boolean> {
  return showDialog({
    mode: 'confirm',
    title,
    message: messageText(message),
    confirmText: 'OK',
    cancelText: 'Annuler',
    dangerous,
  });
}
