import { fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { beforeEach, expect, test, vi } from 'vitest';
import { db } from '../database/db';
import { emptyShop, productFields } from '../database/testing/shop';
import { saving } from '../pdf/testing/failingSavePdf';
import type { Sale } from '../database/records';
import { DashboardPage } from './DashboardPage';
import { dayTextOf } from '../ui/dayText';
import { localToday } from '../database/days';
import { invoiceNumber } from '../pdf/numberForms';

vi.mock('../pdf/savePdf', () => import('../pdf/testing/failingSavePdf'));

beforeEach(() => {
  saving.fails = false;
  return emptyShop();
});
// Live queries answer slowly on a busy machine.
vi.setConfig({ testTimeout: 30_000 });
const slow = { timeout: 20_000 };

function sale(fields: Partial<Sale>): Sale {
  return {
    date: new Date(),
    totalAmount: 10_000,
    totalProfit: 2_000,
    paymentMethod: 'ESPECE',
    paymentDate: new Date(),
    isCredit: false,
    isSpecialCustomerProfit: false,
    shiftId: 1,
    ...fields,
  };
}

const card = (label: string) => screen.getByRole('region', { name: label });

test('day figures count today’s sales; odd records count 0 and the page still draws', async () => {
  await db.sales.bulkAdd([
    sale({}),
    sale({ totalAmount: undefined as never, isCredit: true }),
    sale({ date: undefined as never, totalAmount: 99 }),
  ]);
  await db.products.bulkAdd([
    productFields({ name: 'Sel', currentStock: 5, buyPrice: 100 }),
    productFields({ name: 'Riz', currentStock: 5.01, buyPrice: 100 }),
  ]);
  render(<DashboardPage />);
  await waitFor(() => expect(card('Ventes du Jour')).toHaveTextContent('10 000 Ar'), slow);
  expect(card('Bénéfice du Jour Total')).toHaveTextContent('4 000 Ar');
  await waitFor(
    () => expect(card('Valeur de Tous les Stocks')).toHaveTextContent('1 001 Ar'),
    slow,
  );
  const low = card('Alertes Stock Bas');
  await waitFor(() => expect(within(low).getByText('Sel')).toBeVisible(), slow);
  expect(within(low).queryByText('Riz')).toBeNull();
  const recent = card('Journal des Ventes Récentes');
  await waitFor(
    () => expect(within(recent).getByText(/Total affiché \(2 ventes\)/)).toBeVisible(),
    slow,
  );
  expect(within(recent).getByText('DETTE CLIENT')).toBeVisible();

  // A day being typed is marked and leaves the figures on the last whole day.
  const day = document.getElementById('dashboard-day')!;
  fireEvent.change(day, { target: { value: '17/1' } });
  expect(day).toHaveAttribute('aria-invalid', 'true');
  await new Promise((done) => setTimeout(done, 300));
  expect(card('Ventes du Jour')).toHaveTextContent('10 000 Ar');
});

test('a reversed range asks for correction; swapping the dates shows the figure again', async () => {
  await db.sales.add(sale({ date: new Date(Date.now() - 86_400_000) }));
  render(<DashboardPage />);
  const range = card('Ventes entre deux dates');
  const [start] = within(range).getAllByRole('textbox');
  const yesterday = dayTextOf(localToday(new Date(Date.now() - 86_400_000)));
  const tomorrow = dayTextOf(localToday(new Date(Date.now() + 86_400_000)));
  fireEvent.change(start, { target: { value: tomorrow } });
  expect(within(range).getByText('Période à corriger')).toBeVisible();
  expect(start).toHaveAttribute('aria-invalid', 'true');
  fireEvent.click(within(range).getByRole('button', { name: 'Inverser les dates' }));
  await waitFor(() => expect(within(range).queryByText('Période à corriger')).toBeNull(), slow);
  // Today to tomorrow: yesterday's sale is outside.
  await waitFor(() => expect(range).toHaveTextContent('0 Ar'), slow);

  const [, end] = within(range).getAllByRole('textbox');
  fireEvent.change(start, { target: { value: yesterday } });
  await waitFor(() => expect(range).toHaveTextContent('10 000 Ar'), slow);
  fireEvent.change(end, { target: { value: '' } });
  expect(within(range).queryByRole('button', { name: 'Inverser les dates' })).toBeNull();
  // A half-typed day is no day to swap with, whatever order its text sorts in.
  for (const halfTyped of ['0', '1/1', '31/02/2026']) {
    fireEvent.change(end, { target: { value: halfTyped } });
    expect(within(range).getByText('Période à corriger')).toBeVisible();
    expect(within(range).queryByRole('button', { name: 'Inverser les dates' })).toBeNull();
  }
  fireEvent.click(within(range).getByRole('button', { name: 'Rétablir aujourd’hui' }));
  await waitFor(() => expect(within(range).queryByText('Période à corriger')).toBeNull(), slow);
});

test('a reprint or a low-stock list that cannot be saved is told in the message box', async () => {
  const saleId = await db.sales.add(sale({}));
  await db.products.add(productFields({ name: 'Sel', currentStock: 2, buyPrice: 100 }));
  saving.fails = true;
  const logged = vi.spyOn(console, 'error').mockImplementation(() => {});
  render(<DashboardPage />);
  const recent = card('Journal des Ventes Récentes');
  await waitFor(() => expect(within(recent).getByText(invoiceNumber(saleId))).toBeVisible(), slow);
  for (const [button, message] of [
    [
      within(recent).getByRole('button', { name: 'Rééditer la facture' }),
      'La facture n’a pas pu être rééditée.',
    ],
    [
      screen.getByRole('button', { name: /Générer PDF Stocks Bas/ }),
      'La liste des stocks bas n’a pas pu être générée.',
    ],
  ] as const) {
    fireEvent.click(button);
    const box = await screen.findByRole('dialog');
    expect(box).toHaveTextContent(message);
    fireEvent.click(within(box).getByRole('button', { name: 'OK' }));
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
  }
  expect(logged).toHaveBeenCalledTimes(2);
});
