import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { beforeEach, expect, test, vi } from 'vitest';
import { db } from '../database/db';
import { saving } from '../pdf/testing/failingSavePdf';
import { invoiceFailedMessage, PosPage } from './PosPage';
import { addProduct, emptyShop } from '../database/testing/shop';

vi.mock('../pdf/savePdf', () => import('../pdf/testing/failingSavePdf'));

beforeEach(async () => {
  saving.fails = false;
  await emptyShop();
  document.body.innerHTML = '';
});

async function basketWithRice() {
  await addProduct({ name: 'Riz', currentStock: 10, sellPrice: 2000 });
  render(<PosPage />);
  fireEvent.click(await screen.findByRole('button', { name: /Riz/ }, { timeout: 10_000 }));
  await waitFor(() => expect(screen.getByTestId('basket-total')).toHaveTextContent('2 000 Ar'), {
    timeout: 10_000,
  });
}

// The first opening seeds the accounts with slow password hashes: allow for a busy machine.
vi.setConfig({ testTimeout: 30_000, hookTimeout: 30_000 });

test('a double press of the validation records the basket once', async () => {
  await basketWithRice();
  const button = screen.getByRole('button', { name: 'ENREGISTRER VENTE' });
  act(() => {
    fireEvent.click(button);
    fireEvent.click(button);
  });
  await screen.findByText(/Vente enregistrée avec succès/, {}, { timeout: 10_000 });
  expect(screen.getByTestId('basket-total')).toHaveTextContent('0 Ar');
  expect(await db.sales.count()).toBe(1);
  expect((await db.products.toArray())[0].currentStock).toBe(9);
  // The card shows the stock the sale left, once its live read has caught up.
  await waitFor(() =>
    expect(screen.getByRole('button', { name: /Riz/ })).toHaveTextContent('9 KG'),
  );
});

test.each([
  ['1 000', '10', '20 000 Ar'],
  ['0,75', '0,75', '1 500 Ar'],
])('a quantity typed as %s shows %s in its field', async (typed, shown, total) => {
  await basketWithRice();
  const field = screen.getByRole('textbox', { name: 'Quantité' });
  fireEvent.change(field, { target: { value: typed } });
  await waitFor(() => expect(screen.getByTestId('basket-total')).toHaveTextContent(total));
  expect(field).toHaveValue(shown);
});

test.each([
  ['Quantité', '3', 3],
  ['Vente par montant (Ar)', '5000', 2.5],
])('a %s typed then validated at once is what the sale records', async (label, typed, quantity) => {
  await basketWithRice();
  const field = screen.getByRole('textbox', { name: label });
  // Leaving the field is what a press of the validation does first.
  fireEvent.change(field, { target: { value: typed } });
  fireEvent.blur(field);
  fireEvent.click(screen.getByRole('button', { name: 'ENREGISTRER VENTE' }));
  await screen.findByText(/Vente enregistrée avec succès/, {}, { timeout: 10_000 });
  expect((await db.saleItems.toArray()).map((item) => item.quantity)).toEqual([quantity]);
});

test.each([
  ['a whole-only product counts the minimum of 1', 'PIÈCE', '500 Ar'],
  ['a fractional product counts the minimum of 0.000001', 'KG', '0 Ar'],
])('an emptied quantity: %s at once, while the field stays empty', async (_, unit, total) => {
  await addProduct({ name: 'Savon', otherUnit: unit, sellPrice: 500 });
  render(<PosPage />);
  fireEvent.click(await screen.findByRole('button', { name: /Savon/ }, { timeout: 10_000 }));
  const field = await screen.findByRole('textbox', { name: 'Quantité' });
  fireEvent.change(field, { target: { value: '4' } });
  await waitFor(() => expect(screen.getByTestId('basket-total')).toHaveTextContent('2 000 Ar'));
  fireEvent.change(field, { target: { value: '' } });
  // The total shown is the total a press of the validation would record.
  const exactly = new RegExp(`^${total}$`);
  await waitFor(() => expect(screen.getByTestId('basket-total')).toHaveTextContent(exactly));
  expect(screen.getByTestId('header-total')).toHaveTextContent(exactly);
  expect(field).toHaveValue('');
  fireEvent.blur(field);
  expect(field).toHaveValue(unit === 'KG' ? '0,000001' : '1');
});

test('the product grid follows products added, changed and removed elsewhere', async () => {
  await basketWithRice();
  const oil = await addProduct({ name: 'Huile', otherUnit: 'LITRE' });
  expect(await screen.findByRole('button', { name: /Huile/ }, { timeout: 10_000 })).toBeVisible();
  await db.products.update(oil.id!, { currentStock: 4, sellPrice: 7000 });
  await waitFor(
    () =>
      expect(screen.getByRole('button', { name: /Huile/ })).toHaveTextContent(/4 LITRE.*7 000 Ar/),
    { timeout: 10_000 },
  );
  // Out of stock: the card leaves the grid.
  await db.products.update(oil.id!, { currentStock: 0 });
  await waitFor(() => expect(screen.queryByRole('button', { name: /Huile/ })).toBeNull(), {
    timeout: 10_000,
  });
  await db.products.update(oil.id!, { currentStock: 2 });
  expect(await screen.findByRole('button', { name: /Huile/ }, { timeout: 10_000 })).toBeVisible();
  await db.products.delete(oil.id!);
  await waitFor(() => expect(screen.queryByRole('button', { name: /Huile/ })).toBeNull(), {
    timeout: 10_000,
  });
});

test('the search shows each key at once and the grid follows it', async () => {
  await basketWithRice();
  await addProduct({ name: 'Huile', otherUnit: 'LITRE' });
  await screen.findByRole('button', { name: /Huile/ }, { timeout: 10_000 });
  const search = screen.getByPlaceholderText('Recherche instantanée d’un produit...');
  fireEvent.change(search, { target: { value: 'HU' } });
  expect(search).toHaveValue('HU');
  await waitFor(() => expect(screen.queryByRole('button', { name: /Riz/ })).toBeNull());
  expect(screen.getByRole('button', { name: /Huile/ })).toBeVisible();
  fireEvent.change(search, { target: { value: '' } });
  expect(await screen.findByRole('button', { name: /Riz/ })).toBeVisible();
});

test('an invoice that cannot be saved is told in the message box', async () => {
  await basketWithRice();
  fireEvent.click(screen.getByRole('button', { name: 'ENREGISTRER VENTE' }));
  await screen.findByText(/Vente enregistrée avec succès/, {}, { timeout: 10_000 });
  saving.fails = true;
  const logged = vi.spyOn(console, 'error').mockImplementation(() => {});
  fireEvent.click(screen.getByRole('button', { name: /Facture A4/ }));
  const box = await screen.findByRole('dialog', {}, { timeout: 10_000 });
  expect(box).toHaveTextContent(invoiceFailedMessage);
  expect(logged).toHaveBeenCalledOnce();
  fireEvent.click(within(box).getByRole('button', { name: 'OK' }));
  await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
});

test('a failed recording says so and keeps the basket', async () => {
  vi.spyOn(console, 'error').mockImplementation(() => {});
  vi.spyOn(db.financialTransactions, 'add').mockRejectedValue(new Error('quota'));
  await basketWithRice();
  fireEvent.click(screen.getByRole('button', { name: 'ENREGISTRER VENTE' }));
  await screen.findByText(
    'La vente n’a pas pu être enregistrée. Aucune donnée du panier ni du stock n’a été modifiée.',
    {},
    { timeout: 10_000 },
  );
  expect(screen.getByTestId('basket-total')).toHaveTextContent('2 000 Ar');
  expect(await db.sales.count()).toBe(0);
  expect(screen.queryByText(/Vente enregistrée avec succès/)).toBeNull();
});

test('a sale whose log entry fails is still shown once and the form is cleared', async () => {
  vi.spyOn(console, 'error').mockImplementation(() => {});
  vi.spyOn(db.activityLogs, 'add').mockRejectedValue(new Error('quota'));
  await basketWithRice();
  fireEvent.change(screen.getByPlaceholderText('Nom client de passage'), {
    target: { value: 'Rabe' },
  });
  fireEvent.change(screen.getByLabelText('Mode de paiement'), {
    target: { value: 'MOBILE_MONEY' },
  });
  fireEvent.click(screen.getByRole('button', { name: 'ENREGISTRER VENTE' }));
  await screen.findByText(/Vente enregistrée avec succès/, {}, { timeout: 10_000 });
  await waitFor(() => expect(screen.getByTestId('basket-total')).toHaveTextContent('0 Ar'));
  expect(screen.getByPlaceholderText('Nom client de passage')).toHaveValue('');
  expect(screen.getByLabelText('Mode de paiement')).toHaveValue('MOBILE_MONEY');
  expect(await db.sales.count()).toBe(1);
});
