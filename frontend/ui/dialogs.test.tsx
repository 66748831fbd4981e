import { afterEach, describe, expect, test, vi } from 'vitest';
import { alertDialog, confirmDialog, messageText } from './dialogs';

function overlays() {
  return document.querySelectorAll('[data-tiraso-dialog="true"]');
}
function buttonsText() {
  return [...document.querySelectorAll('[data-tiraso-dialog] button')].map((b) => b.textContent);
}
function press(key: string, target: EventTarget = document.body) {
  const event = new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true });
  target.dispatchEvent(event);
  return event;
}

afterEach(() => {
  // Leave no dialog open for the next test.
  if (overlays().length) press('Escape');
  document.body.innerHTML = '';
});

describe('confirmDialog', () => {
  test.each([
    ['Enter', true],
    ['Escape', false],
  ])(
    '%s answers %s even when the focus is elsewhere, and the key action is cancelled',
    async (key, answer) => {
      const input = document.createElement('input');
      document.body.append(input);
      const result = confirmDialog('Supprimer ?');
      input.focus();
      const event = press(key, input);
      await expect(result).resolves.toBe(answer);
      expect(event.defaultPrevented).toBe(true);
      expect(overlays()).toHaveLength(0);
    },
  );

  test('other keys are left alone', async () => {
    const result = confirmDialog('Q');
    const event = press('a');
    expect(event.defaultPrevented).toBe(false);
    expect(overlays()).toHaveLength(1);
    press('Enter');
    await result;
  });

  test('buttons: cancel first then OK, the confirming button has the focus', async () => {
    const result = confirmDialog('Question');
    expect(buttonsText()).toEqual(['Annuler', 'OK']);
    const [cancel, ok] = document.querySelectorAll<HTMLButtonElement>(
      '[data-tiraso-dialog] button',
    );
    expect(document.activeElement).toBe(ok);
    expect(ok.type).toBe('button');
    expect(ok.style.background).toMatch(/37, 99, 235|#2563eb/);
    cancel.click();
    await expect(result).resolves.toBe(false);
  });

  test('two calls without waiting share one dialog showing the first question', async () => {
    const first = confirmDialog('Première question');
    const second = confirmDialog('Seconde question', 'Autre', true);
    expect(overlays()).toHaveLength(1);
    expect(overlays()[0].textContent).toContain('Première question');
    expect(overlays()[0].textContent).not.toContain('Seconde');
    document.querySelectorAll<HTMLButtonElement>('[data-tiraso-dialog] button')[1].click();
    await expect(Promise.all([first, second])).resolves.toEqual([true, true]);
    // Closed: the next call opens a new dialog.
    const third = confirmDialog('Troisième');
    expect(overlays()[0].textContent).toContain('Troisième');
    press('Escape');
    await expect(third).resolves.toBe(false);
  });

  test('dangerous: red title and the dark danger button, over the dimmed layer', async () => {
    const result = confirmDialog('Tout effacer ?', 'Attention', true);
    const overlay = overlays()[0] as HTMLElement;
    expect(overlay.style.background).toBe('rgba(15, 23, 42, 0.45)');
    const title = overlay.firstElementChild!.firstElementChild as HTMLElement;
    expect(title.textContent).toBe('Attention');
    expect(title.style.color).toMatch(/185, 28, 28|#b91c1c/);
    const ok = overlay.querySelectorAll('button')[1] as HTMLButtonElement;
    expect(ok.style.color).toMatch(/239, 68, 68|#ef4444/);
    press('Enter');
    await result;
  });
});

describe('alertDialog', () => {
  test('texts are set as text, never markup, with the line breaks kept', async () => {
    const done = alertDialog('<img src=x onerror="alert(1)">\nligne 2', '<b>T</b>');
    const overlay = overlays()[0] as HTMLElement;
    expect(overlay.querySelector('img, b')).toBeNull();
    const message = overlay.firstElementChild!.children[1] as HTMLElement;
    expect(message.textContent).toBe('<img src=x onerror="alert(1)">\nligne 2');
    expect(message.style.whiteSpace).toBe('pre-wrap');
    expect(buttonsText()).toEqual(['OK']);
    press('Escape');
    await expect(done).resolves.toBeUndefined();
  });

  test('the opening control loses the focus after the box closes', async () => {
    vi.useFakeTimers();
    try {
      const opener = document.createElement('button');
      document.body.append(opener);
      opener.focus();
      const done = alertDialog('Bonjour');
      press('Enter');
      await done;
      opener.focus();
      vi.runAllTimers();
      expect(document.activeElement).not.toBe(opener);
    } finally {
      vi.useRealTimers();
    }
  });

  test('default title, and an empty body when given nothing', async () => {
    const done = alertDialog();
    const panel = overlays()[0].firstElementChild!;
    expect(panel.children[0].textContent).toBe('VELKARO');
    expect(panel.children[1].textContent).toBe('');
    press('Enter');
    await done;
  });
});

test.each([
  [new Error('Échec'), 'Échec'],
  [undefined, ''],
  [null, ''],
  [42, '42'],
  ['texte', 'texte'],
])('message text of %s', (value, text) => {
  expect(messageText(value)).toBe(text);
});
