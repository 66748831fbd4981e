import { cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { db } from '../database/db';
import { ContactsPage } from './ContactsPage';

const overlay = () => document.querySelector<HTMLElement>('[data-tiraso-dialog="true"]');

async function answer(button: 'OK' | 'Annuler') {
  await waitFor(() => expect(overlay()).not.toBeNull());
  fireEvent.click(within(overlay()!).getByRole('button', { name: button }));
}

afterEach(cleanup);

beforeEach(async () => {
  await db.contacts.clear();
  await db.contacts.bulkAdd([
    { name: 'Sud Import', type: 'FOURNISSEUR', phone: '', address: '', balance: 5000 },
    { name: 'rasoa', type: 'CLIENT', balance: -1500 },
  ]);
});

describe('contact cards', () => {
  it('show balances by sign and type', async () => {
    render(<ContactsPage />);
    const supplier = await screen.findByText('Sud Import');
    const supplierCard = supplier.closest('article')!;
    const balance = supplierCard.querySelector('[data-balance-tone]')!;
    expect(balance).toHaveAttribute('data-balance-tone', 'credit');
    expect(balance.textContent).toBe('5\u202f000 ArAvance');
    const customerCard = screen.getByText('rasoa').closest('article')!;
    expect(customerCard).toHaveTextContent('Trop-perçu');
    expect(customerCard).toHaveTextContent('Non renseigné');
  });

  it('an edit asks first and keeps the balance', async () => {
    render(<ContactsPage />);
    const card = (await screen.findByText('Sud Import')).closest('article')!;
    fireEvent.click(within(card).getByTitle('Modifier'));
    fireEvent.change(screen.getByPlaceholderText('Ex: Grossiste Anosibe'), {
      target: { value: 'Sud Import SA' },
    });
    fireEvent.click(screen.getByRole('button', { name: 'Mettre à jour' }));
    await answer('Annuler');
    expect((await db.contacts.toArray())[0].name).toBe('Sud Import');
    const update = screen.getByRole('button', { name: 'Mettre à jour' });
    await waitFor(() => expect(update).toBeEnabled());
    fireEvent.click(update);
    await answer('OK');
    await screen.findByText('Sud Import SA');
    expect((await db.contacts.toArray())[0]).toMatchObject({
      name: 'Sud Import SA',
      balance: 5000,
    });
  });

  it('a failed delete tells the database error and keeps the card', async () => {
    vi.spyOn(db.contacts, 'delete').mockRejectedValueOnce(new Error('base verrouillée'));
    vi.spyOn(console, 'error').mockImplementation(() => {});
    render(<ContactsPage />);
    const card = (await screen.findByText('rasoa')).closest('article')!;
    fireEvent.click(within(card).getByTitle('Supprimer ce contact'));
    await answer('OK');
    await waitFor(() =>
      expect(overlay()).toHaveTextContent('Erreur de base de données : base verrouillée'),
    );
    await answer('OK');
    expect(console.error).toHaveBeenCalledWith(
      'Critical: Failed to delete contact:',
      expect.any(Error),
    );
    expect(await db.contacts.count()).toBe(2);
  });
});
