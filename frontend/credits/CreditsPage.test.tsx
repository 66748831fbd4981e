import { fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { beforeEach, expect, test, vi } from 'vitest';
import { db } from '../database/db';
import { emptyShop } from '../database/testing/shop';
import { CreditsPage } from './CreditsPage';

vi.setConfig({ testTimeout: 30_000, hookTimeout: 30_000 });

const overlay = () => document.querySelector<HTMLElement>('[data-tiraso-dialog="true"]');
async function answer(text: string, button: 'OK' | 'Annuler' = 'OK') {
  await waitFor(() => expect(overlay()).toHaveTextContent(text));
  fireEvent.click(within(overlay()!).getByRole('button', { name: button }));
  await waitFor(() => expect(overlay()).toBeNull());
}
const row = (id: number) => document.querySelector<HTMLElement>(`tr[data-credit-id="${id}"]`)!;

beforeEach(async () => {
  await emptyShop();
  await db.contacts.add({ id: 1, name: 'Rabe', type: 'CLIENT', balance: 10000 });
  await db.table('credits').bulkAdd([
    {
      id: 1,
      contactId: 1,
      type: 'CREDIT_CLIENT',
      amount: 10000,
      originalAmount: 10000,
      remainingAmount: 10000,
      date: new Date(2026, 10, 3),
      dueDate: new Date(2026, 10, 4, 8, 0),
      status: 'PENDING',
      description: '',
      paymentHistory: [],
    },
    // Written by some other tool: every field odd.
    {
      id: 2,
      contactId: 'x',
      type: 3,
      remainingAmount: 'abc',
      date: new Date(2026, 10, 2),
      dueDate: 'jamais',
      status: 'WEIRD',
      description: 42,
      paymentHistory: 'none',
    },
  ]);
});

test('odd stored debts still show as rows; the due one is marked', async () => {
  render(<CreditsPage />);
  await waitFor(() => expect(row(2)).not.toBeNull());
  expect(row(1)).toHaveTextContent(/Rabe.*-.*04\/11\/2026 08:00.*10\s000 Ar.*En attente.*Régler/);
  expect(row(1).querySelector('[data-overdue]')).not.toBeNull();
  expect(row(2)).toHaveTextContent(/Inconnu.*42.*0 Ar.*0 Ar.*0 Ar.*En attente/);
  expect(within(row(2)).queryByRole('button', { name: 'Régler' })).toBeNull();
});

test('a debt whose stored remaining cannot be read is deleted, and the page says the balance stays', async () => {
  render(<CreditsPage />);
  await waitFor(() => expect(row(2)).not.toBeNull());
  fireEvent.click(within(row(2)).getByTitle('Supprimer'));
  await answer('Supprimer cette dette individuelle et corriger le solde du contact ?');
  await answer(
    'La dette a été supprimée. Son montant restant enregistré, « abc », est illisible : le solde du contact n’a pas été modifié.',
  );
  expect(await db.credits.toCollection().primaryKeys()).toEqual([1]);
  expect((await db.contacts.get(1))?.balance).toBe(10000);
  await waitFor(() => expect(row(2)).toBeNull());
});

test('the settlement dialog: its button follows the amount, the open shift is required for booking', async () => {
  render(<CreditsPage />);
  await waitFor(() => expect(row(1)).not.toBeNull());
  fireEvent.click(within(row(1)).getByRole('button', { name: 'Régler' }));
  const dialog = screen.getByRole('dialog');
  expect(dialog).toHaveTextContent('Rabe — Sans référence');
  const amount = within(dialog).getByLabelText('Montant versé maintenant');
  const confirm = within(dialog).getByRole('button', { name: 'Solder la dette' });
  expect(amount).toHaveValue('10000');
  for (const [text, enabled] of [
    ['10000,01', false],
    ['0', false],
    ['abc', false],
    ['4 000', true],
  ] as const) {
    fireEvent.change(amount, { target: { value: text } });
    expect(confirm.hasAttribute('disabled')).toBe(!enabled);
  }
  expect(confirm).toHaveTextContent('Paiement partiel');
  expect(dialog).toHaveTextContent(/Reste après paiement 6\s000 Ar/);
  fireEvent.click(confirm);
  await answer(
    'Aucune recette ouverte. Ouvrez une recette avant un règlement avec impact comptable.',
  );
  expect(await db.credits.get(1)).toMatchObject({ remainingAmount: 10000 });

  fireEvent.click(within(dialog).getByRole('radio', { name: 'Externe seulement' }));
  fireEvent.click(confirm);
  await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
  await waitFor(() => expect(row(1)).toHaveTextContent('Partiel'));
  expect((await db.contacts.get(1))!.balance).toBe(6000);
});

test('a half-typed next payment day is refused by its name and nothing is stored', async () => {
  render(<CreditsPage />);
  await waitFor(() => expect(row(1)).not.toBeNull());
  fireEvent.click(within(row(1)).getByRole('button', { name: 'Régler' }));
  const dialog = screen.getByRole('dialog');
  fireEvent.change(within(dialog).getByLabelText('Montant versé maintenant'), {
    target: { value: '4000' },
  });
  fireEvent.click(within(dialog).getByRole('radio', { name: 'Externe seulement' }));
  const nextDay = within(dialog).getByLabelText('Date du prochain règlement');
  const confirm = within(dialog).getByRole('button', { name: 'Paiement partiel' });
  const before = { credit: await db.credits.get(1), contact: await db.contacts.get(1) };

  for (const text of ['31/02/2030', '12/13', '1/1/26x']) {
    fireEvent.change(nextDay, { target: { value: text } });
    expect(nextDay).toHaveAttribute('aria-invalid', 'true');
    fireEvent.click(confirm);
    await answer('« Date du prochain règlement » n’est pas une date valide (jj/mm/aaaa).');
    expect({ credit: await db.credits.get(1), contact: await db.contacts.get(1) }).toEqual(before);
  }

  fireEvent.change(nextDay, { target: { value: '15/01/2030' } });
  fireEvent.click(confirm);
  await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
  const settled = (await db.credits.get(1))!;
  expect(settled.remainingAmount).toBe(6000);
  expect([
    settled.dueDate!.getFullYear(),
    settled.dueDate!.getMonth(),
    settled.dueDate!.getDate(),
  ]).toEqual([2030, 0, 15]);
});

test('the form refuses a contact deleted while it was open', async () => {
  render(<CreditsPage />);
  fireEvent.click(await screen.findByRole('button', { name: 'Nouvelle Dette' }));
  fireEvent.change(screen.getByLabelText('Contact'), { target: { value: '1' } });
  fireEvent.change(screen.getByLabelText('Montant initial (Ar)'), { target: { value: '500' } });
  await db.contacts.delete(1);
  await waitFor(() => expect(screen.queryByText('Rabe (Client)')).toBeNull());
  // The page's own check, behind the engine's required-field check on the emptied choice.
  fireEvent.submit(screen.getByRole('button', { name: 'Enregistrer Dette' }).closest('form')!);
  await answer('Veuillez choisir un contact et saisir un montant valide.');
  expect(await db.credits.count()).toBe(2);
});

test('a long list has the length of its filter but draws only the rows in sight', async () => {
  await db.table('credits').bulkAdd(
    Array.from({ length: 400 }, (_, i) => ({
      id: 100 + i,
      contactId: 1,
      type: i % 4 === 0 ? 'CREDIT_FOURNISSEUR' : 'CREDIT_CLIENT',
      amount: 100,
      originalAmount: 100,
      remainingAmount: 100,
      // The newest debt has the highest id.
      date: new Date(2026, 11, 1, 0, i),
      status: 'PENDING',
      description: `Dette ${i}`,
      paymentHistory: [],
    })),
  );
  render(<CreditsPage />);
  const table = screen.getByRole('table', { name: 'Dettes individuelles' });
  await waitFor(() => expect(row(499)).not.toBeNull());
  // The header, then every debt with a date.
  expect(table).toHaveAttribute('aria-rowcount', String(1 + 402));
  const drawn = table.querySelectorAll('tr[data-credit-id]');
  expect(drawn.length).toBeLessThan(40);
  expect(drawn[0]).toHaveAttribute('aria-rowindex', '2');
  expect(row(100)).toBeNull();

  fireEvent.click(screen.getByRole('button', { name: 'Dettes fournisseurs' }));
  await waitFor(() => expect(row(499)).toBeNull());
  await waitFor(() => expect(row(496)).not.toBeNull());
  expect(table).toHaveAttribute('aria-rowcount', String(1 + 100));
});
