import { beforeEach, describe, expect, it } from 'vitest';
import { db } from '../database/db';
import { balancePresentation, matchesContact, storeContact } from './contacts';
import type { Contact } from '../database/records';

const contact = (changes: Partial<Contact>): Contact => ({
  name: 'Rabe',
  type: 'CLIENT',
  balance: 0,
  ...changes,
});

describe('balance presentation', () => {
  it.each([
    ['CLIENT', 0, 'neutral', ''],
    ['FOURNISSEUR', 0, 'neutral', ''],
    ['CLIENT', 5000, 'owed', 'Dû'],
    ['CLIENT', -1500, 'credit', 'Trop-perçu'],
    ['FOURNISSEUR', -2000, 'owed', 'Facture'],
    ['FOURNISSEUR', 5000, 'credit', 'Avance'],
    // Left by unrounded amounts: settled at the precision the amounts are shown.
    ['CLIENT', 4.547473508864641e-13, 'neutral', ''],
    ['FOURNISSEUR', -4.547473508864641e-13, 'neutral', ''],
    ['CLIENT', 0.000001, 'owed', 'Dû'],
  ] as const)('%s with %s is %s %s', (type, balance, tone, label) => {
    expect(balancePresentation(contact({ type, balance }))).toEqual({ tone, label });
  });

  it('reads a missing balance as 0', () => {
    expect(balancePresentation(contact({ balance: undefined as never })).tone).toBe('neutral');
  });
});

describe('search and filter', () => {
  it.each([
    ['rabe', 'ALL', 'RABE Jean', true],
    ['RABE', 'CLIENT', 'rabe jean', true],
    ['rabe ', 'ALL', 'Rabe', false],
    ['', 'FOURNISSEUR', 'Rabe', false],
    ['', 'ALL', 'Rabe', true],
  ] as const)('search %j with filter %s on %s: %s', (search, filter, name, shown) => {
    expect(matchesContact(contact({ name }), search, filter)).toBe(shown);
  });
});

describe('storing', () => {
  beforeEach(() => db.contacts.clear());

  it('creates at balance 0 with empty texts and keeps the balance on edit', async () => {
    await storeContact({ name: '  ', type: 'CLIENT', phone: '', address: '' });
    const [created] = await db.contacts.toArray();
    expect(created).toMatchObject({ name: '  ', phone: '', address: '', balance: 0 });
    await db.contacts.update(created.id!, { balance: 5000 });
    await storeContact(
      { name: 'Sud Import', type: 'FOURNISSEUR', phone: '034', address: '' },
      created.id,
    );
    expect(await db.contacts.get(created.id!)).toMatchObject({
      name: 'Sud Import',
      type: 'FOURNISSEUR',
      balance: 5000,
    });
    await storeContact({ name: 'X', type: 'CLIENT', phone: '', address: '' }, 999);
    expect(await db.contacts.count()).toBe(1);
  });
});
