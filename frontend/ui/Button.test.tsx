import { fireEvent, render, screen } from '@testing-library/react';
import { expect, test, vi } from 'vitest';
import { Button } from './Button';

test('a button submits its form only when asked to', () => {
  const submit = vi.fn((event: Event) => event.preventDefault());
  render(
    <form onSubmit={(event) => submit(event.nativeEvent)}>
      <Button>Afficher</Button>
      <Button type="submit">Enregistrer</Button>
    </form>,
  );
  fireEvent.click(screen.getByRole('button', { name: 'Afficher' }));
  expect(submit).not.toHaveBeenCalled();
  fireEvent.click(screen.getByRole('button', { name: 'Enregistrer' }));
  expect(submit).toHaveBeenCalledOnce();
});

test("a page's class replaces the button's own for the same property", () => {
  render(
    <Button colour="outline" size="sm" className="px-5 text-slate-800">
      Bon de commande
    </Button>,
  );
  const classes = screen.getByRole('button').className.split(' ');
  expect(classes).toEqual(expect.arrayContaining(['px-5', 'text-slate-800', 'py-1', 'text-xs']));
  expect(classes).not.toContain('px-3');
  expect(classes).not.toContain('text-slate-700');
});
