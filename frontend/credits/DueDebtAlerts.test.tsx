import { fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { beforeEach, expect, test, vi } from 'vitest';
import { db } from '../database/db';
import { emptyShop } from '../database/testing/shop';
import { DueDebtAlerts } from './DueDebtAlerts';
import type { Credit } from '../database/records';

vi.setConfig({ testTimeout: 30_000, hookTimeout: 30_000 });

const overlay = () => document.querySelector<HTMLElement>('[data-tiraso-dialog="true"]');
const yesterday = new Date(Date.now() - 86_400_000);

function credit(fields: Partial<Credit>): Credit {
  return {
    contactId: 1,
    type: 'CREDIT_CLIENT',
    amount: 5000,
    originalAmount: 5000,
    remainingAmount: 5000,
    date: new Date(2026, 10, 1),
    dueDate: yesterday,
    status: 'PENDING',
    description: '',
    paymentHistory: [],
    ...fields,
  };
}

beforeEach(async () => {
  await emptyShop();
  await db.contacts.bulkAdd([
    { id: 1, name: 'Rabe', type: 'CLIENT', balance: 5000 },
    { id: 2, name: 'Sud Import', type: 'FOURNISSEUR', balance: -3000 },
  ]);
  await db.credits.bulkAdd([
    credit({ id: 3, description: 'riz' }),
    credit({
      id: 7,
      contactId: 2,
      type: 'CREDIT_FOURNISSEUR',
      status: 'PARTIAL',
      amount: 3000,
      remainingAmount: 3000,
      paymentHistory: [{ amount: 2000, paymentDate: new Date(2026, 10, 2) }],
    }),
  ]);
});

const banners = () => document.querySelectorAll<HTMLElement>('[data-due-alert]');
const dialog = () => screen.getByRole('dialog');
const confirm = () => within(dialog()).getAllByRole('button').at(-1)!;
const amountField = () => within(dialog()).getByLabelText('Montant payé maintenant (Ar)');

function openDialog(id: number) {
  const banner = document.querySelector<HTMLElement>(`[data-due-alert="${id}"]`)!;
  fireEvent.click(within(banner).getByRole('button', { name: 'Régler cette dette' }));
}

test('banners in order; the dialog enables on any amount but 0 and keeps the accounting choice', async () => {
  render(<DueDebtAlerts />);
  await waitFor(() => expect(banners()).toHaveLength(2));
  const [first, second] = banners();
  expect(first.dataset.dueAlert).toBe('7');
  expect(first.textContent).toMatch(/Sud Import.*NOUS DEVONS.*3\u202f000 Ar.*— Dette #7/);
  expect(second.textContent).toMatch(/Rabe.*NOUS DOIT.*5\u202f000 Ar.*— riz/);

  openDialog(3);
  expect(screen.getByText('Règlement individuel — Rabe')).toBeInTheDocument();
  expect(amountField()).toHaveValue('5000');
  expect(confirm()).toHaveTextContent('Solder cette dette');
  fireEvent.change(amountField(), { target: { value: '0' } });
  expect(confirm()).toBeDisabled();
  fireEvent.change(amountField(), { target: { value: '-1' } });
  expect(confirm()).toBeEnabled();
  expect(confirm()).toHaveTextContent('Enregistrer paiement partiel');
  fireEvent.click(within(dialog()).getByRole('radio', { name: /Externe seulement/ }));
  fireEvent.click(confirm());
  await waitFor(() =>
    expect(overlay()).toHaveTextContent(
      'Montant invalide. Saisissez un montant entre 1 et 5000 Ar.',
    ),
  );
  fireEvent.click(within(overlay()!).getByRole('button', { name: 'OK' }));
  await waitFor(() => expect(overlay()).toBeNull());
  expect(await db.credits.get(3)).toMatchObject({ remainingAmount: 5000, paymentHistory: [] });

  fireEvent.change(amountField(), { target: { value: '5000' } });
  fireEvent.click(confirm());
  await waitFor(() => expect(banners()).toHaveLength(1));
  expect(screen.queryByRole('dialog')).toBeNull();
  expect((await db.contacts.get(1))!.balance).toBe(0);
  expect(await db.financialTransactions.count()).toBe(0);

  openDialog(7);
  expect(within(dialog()).getByRole('radio', { name: /Externe seulement/ })).toHaveAttribute(
    'aria-checked',
    'true',
  );
});

test('two quick presses on a part payment book it once', async () => {
  render(<DueDebtAlerts />);
  await waitFor(() => expect(banners()).toHaveLength(2));
  openDialog(7);
  fireEvent.click(within(dialog()).getByRole('radio', { name: /Externe seulement/ }));
  fireEvent.change(amountField(), { target: { value: '1000' } });
  fireEvent.click(confirm());
  fireEvent.click(confirm());
  await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
  const stored = (await db.credits.get(7))!;
  expect(stored).toMatchObject({ remainingAmount: 2000, status: 'PARTIAL' });
  expect(stored.paymentHistory).toHaveLength(2);
  expect((await db.contacts.get(2))!.balance).toBe(-2000);
});
