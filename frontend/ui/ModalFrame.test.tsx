import { fireEvent, render, screen } from '@testing-library/react';
import { expect, test, vi } from 'vitest';
import { ModalFrame } from './ModalFrame';

test('the close button is named but leaves no tooltip behind once the dialog is gone', () => {
  const close = vi.fn();
  render(
    <ModalFrame title="Bon de commande" onClose={close}>
      contenu
    </ModalFrame>,
  );
  const button = screen.getByRole('button', { name: 'Fermer' });
  expect(button.hasAttribute('title')).toBe(false);
  fireEvent.click(button);
  expect(close).toHaveBeenCalledOnce();
});
