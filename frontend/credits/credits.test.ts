import { beforeEach, describe, expect, test, vi } from 'vitest';
import { db } from '../database/db';
import { emptyShop } from '../database/testing/shop';
import {
  balanceEffect,
  changeCredit,
  createCredit,
  creditPaid,
  creditRemaining,
  deleteCredit,
} from './credits';
import { outcomeOf } from '../database/outcome';
import type { Credit } from '../database/records';
import { formFromCredit, readCreditForm } from './creditForm';
import { pageSettlementChecks, recordSettlement } from './settlement';

// The first opening seeds the accounts with slow password hashes: allow for a busy machine.
vi.setConfig({ testTimeout: 30_000, hookTimeout: 30_000 });
beforeEach(emptyShop);

const contact = (name: string, type: 'CLIENT' | 'FOURNISSEUR', balance: number) =>
  db.contacts.add({ name, type, balance });
const balanceOf = async (id: number) => (await db.contacts.get(id))!.balance;

test.each([
  [{ remainingAmount: 0, amount: 500 }, 0],
  [{ remainingAmount: null, amount: 500 }, 500],
  [{}, 0],
  [{ remainingAmount: '250' }, 250],
])('creditRemaining of %j is %d', (credit, expected) => {
  expect(creditRemaining(credit as unknown as Credit)).toBe(expected);
});

test('creditPaid sums the history; balanceEffect follows the type', () => {
  expect(
    creditPaid({ paymentHistory: [{ amount: 1000 }, {}, { amount: 500 }] } as unknown as Credit),
  ).toBe(1500);
  expect(creditPaid({} as Credit)).toBe(0);
  expect(balanceEffect('CREDIT_CLIENT', 100)).toBe(100);
  expect(balanceEffect('CREDIT_FOURNISSEUR', 100)).toBe(-100);
});

describe('creating', () => {
  test('moves the balance by the effect of the credit type, not the contact type', async () => {
    const customer = await contact('Rabe', 'CLIENT', 2000);
    const supplier = await contact('Grossiste', 'FOURNISSEUR', 0);
    await createCredit({
      contactId: customer,
      type: 'CREDIT_CLIENT',
      amount: 10000,
      description: 'x',
    });
    await createCredit({
      contactId: supplier,
      type: 'CREDIT_FOURNISSEUR',
      amount: 10000,
      description: '',
    });
    await createCredit({
      contactId: supplier,
      type: 'CREDIT_CLIENT',
      amount: 300,
      description: '',
    });
    expect(await balanceOf(customer)).toBe(12000);
    expect(await balanceOf(supplier)).toBe(-9700);
    const [first] = await db.credits.toArray();
    expect(first).toMatchObject({
      amount: 10000,
      originalAmount: 10000,
      remainingAmount: 10000,
      status: 'PENDING',
      paymentHistory: [],
    });
    expect(first).not.toHaveProperty('dueDate');
  });
});

describe('changing', () => {
  async function partlyPaid(contactId: number) {
    const id = await createCredit({
      contactId,
      type: 'CREDIT_CLIENT',
      amount: 10000,
      description: 'd',
      dueDate: new Date(2026, 5, 1),
    });
    await db.transaction('rw', db.credits, db.contacts, async () => {
      await db.credits.update(id, {
        amount: 6000,
        remainingAmount: 6000,
        status: 'PARTIAL',
        paymentHistory: [{ amount: 4000, paymentDate: new Date() }],
      });
      await db.contacts.update(contactId, { balance: 6000 });
    });
    return id;
  }

  test('an original below what was paid leaves 0 owed, "PAID", and removes the due date', async () => {
    const customer = await contact('Rabe', 'CLIENT', 0);
    const id = await partlyPaid(customer);
    await changeCredit(id, {
      contactId: customer,
      type: 'CREDIT_CLIENT',
      amount: 3000,
      description: 'd',
    });
    expect(await db.credits.get(id)).toMatchObject({
      amount: 0,
      remainingAmount: 0,
      originalAmount: 3000,
      status: 'PAID',
    });
    expect(await db.credits.get(id)).not.toHaveProperty('dueDate');
    expect(await balanceOf(customer)).toBe(0);
    // Raising it again above what was paid brings it back to "PARTIAL".
    await changeCredit(id, {
      contactId: customer,
      type: 'CREDIT_CLIENT',
      amount: 5000,
      description: 'd',
    });
    expect(await db.credits.get(id)).toMatchObject({ remainingAmount: 1000, status: 'PARTIAL' });
    expect(await balanceOf(customer)).toBe(1000);
  });

  test('payments that add up to the new original, but for a binary tail, leave it paid', async () => {
    const customer = await contact('Rabe', 'CLIENT', 0);
    const id = await createCredit({
      contactId: customer,
      type: 'CREDIT_CLIENT',
      amount: 20,
      description: 'd',
    });
    await db.transaction('rw', db.credits, db.contacts, async () => {
      const paymentDate = new Date();
      await db.credits.update(id, {
        amount: 9.7,
        remainingAmount: 9.7,
        status: 'PARTIAL',
        paymentHistory: [
          { amount: 0.1, paymentDate },
          { amount: 10.2, paymentDate },
        ],
      });
      await db.contacts.update(customer, { balance: 9.7 });
    });
    // 10.3 - (0.1 + 10.2) is 1.8e-15, not 0.
    await changeCredit(id, {
      contactId: customer,
      type: 'CREDIT_CLIENT',
      amount: 10.3,
      description: 'd',
    });
    expect(await db.credits.get(id)).toMatchObject({
      remainingAmount: 0,
      amount: 0,
      status: 'PAID',
    });
    expect(await balanceOf(customer)).toBe(0);
  });

  test('a type change undoes the old effect and books the new one', async () => {
    const customer = await contact('Rabe', 'CLIENT', 0);
    const id = await createCredit({
      contactId: customer,
      type: 'CREDIT_CLIENT',
      amount: 5000,
      description: '',
    });
    await changeCredit(id, {
      contactId: customer,
      type: 'CREDIT_FOURNISSEUR',
      amount: 5000,
      description: '',
    });
    expect(await balanceOf(customer)).toBe(-5000);
  });

  test('moving to another contact, also when the old one is gone', async () => {
    const a = await contact('A', 'CLIENT', 0);
    const b = await contact('B', 'CLIENT', 0);
    const c = await contact('C', 'CLIENT', 0);
    const id = await createCredit({
      contactId: a,
      type: 'CREDIT_CLIENT',
      amount: 700,
      description: '',
    });
    await changeCredit(id, { contactId: b, type: 'CREDIT_CLIENT', amount: 700, description: '' });
    expect([await balanceOf(a), await balanceOf(b)]).toEqual([0, 700]);
    await db.contacts.delete(b);
    await changeCredit(id, { contactId: c, type: 'CREDIT_CLIENT', amount: 700, description: '' });
    expect(await balanceOf(c)).toBe(700);
  });

  test('repeating the same change corrects the balance only once', async () => {
    const customer = await contact('Rabe', 'CLIENT', 0);
    const id = await createCredit({
      contactId: customer,
      type: 'CREDIT_CLIENT',
      amount: 1000,
      description: '',
    });
    const input = {
      contactId: customer,
      type: 'CREDIT_CLIENT' as const,
      amount: 4000,
      description: '',
    };
    await Promise.all([changeCredit(id, input), changeCredit(id, input)]);
    expect(await balanceOf(customer)).toBe(4000);
  });

  test('a credit deleted meanwhile is recorded anew', async () => {
    const customer = await contact('Rabe', 'CLIENT', 0);
    const newId = await changeCredit(999, {
      contactId: customer,
      type: 'CREDIT_CLIENT',
      amount: 800,
      description: 'n',
    });
    expect(await db.credits.get(newId)).toMatchObject({
      status: 'PENDING',
      originalAmount: 800,
      paymentHistory: [],
    });
    expect(await balanceOf(customer)).toBe(800);
  });
});

describe('deleting', () => {
  test('takes off the stored remaining amount once, however often it is asked', async () => {
    const customer = await contact('Rabe', 'CLIENT', 0);
    const id = await createCredit({
      contactId: customer,
      type: 'CREDIT_CLIENT',
      amount: 10000,
      description: '',
    });
    await db.transaction('rw', db.credits, db.contacts, async () => {
      await db.credits.update(id, {
        amount: 6000,
        remainingAmount: 6000,
        paymentHistory: [{ amount: 4000, paymentDate: new Date() }],
      });
      await db.contacts.update(customer, { balance: 6000 });
    });
    // The page may list the credit with an older amount; the stored one counts.
    const listed = { id, remainingAmount: 10000 };
    const results = await Promise.all([deleteCredit(listed), deleteCredit(listed)]);
    expect(results.filter((result) => result === false)).toHaveLength(1);
    expect(results).toContainEqual({});
    expect(await balanceOf(customer)).toBe(0);
    expect(await db.credits.count()).toBe(0);
    await expect(deleteCredit({})).resolves.toBe(false);
  });
});

describe('debts and contacts stored by an earlier build or another tool', () => {
  type Action = 'create 500' | 'edit unchanged' | 'delete' | 'settle 400';

  // The page's ways in: the form filled from the stored debt, the dialog's typed amount.
  async function act(action: Action, creditId: number, contactId: number) {
    const contacts = await db.contacts.toArray();
    const stored = (await db.credits.get(creditId))!;
    switch (action) {
      case 'create 500':
        return outcomeOf(() =>
          createCredit({ contactId, type: 'CREDIT_CLIENT', amount: 500, description: '' }),
        );
      case 'edit unchanged': {
        const input = readCreditForm(formFromCredit(stored), contacts);
        if (!input.ok) return input;
        return outcomeOf(() => changeCredit(creditId, input.value));
      }
      case 'delete':
        return outcomeOf(() => deleteCredit(stored));
      case 'settle 400':
        return recordSettlement(
          {
            creditId,
            amountText: '400',
            nextPaymentDay: '',
            reason: '',
            withAccounting: false,
            contactName: 'Rabe',
          },
          pageSettlementChecks,
        );
    }
  }

  /** A contact and its debt; the debt's fields may depend on the contact's id. */
  async function storedDebt(
    credit: object | ((contactId: number) => object),
    balance: unknown = 1000,
  ) {
    const contactId = (await db.table('contacts').add({
      name: 'Rabe',
      type: 'CLIENT',
      balance,
    })) as number;
    const creditId = (await db.table('credits').add({
      contactId,
      type: 'CREDIT_CLIENT',
      amount: 1000,
      originalAmount: 1000,
      remainingAmount: 1000,
      date: new Date(),
      status: 'PENDING',
      description: '',
      paymentHistory: [],
      ...(typeof credit === 'function' ? credit(contactId) : credit),
    })) as number;
    return { contactId, creditId };
  }

  test.each<
    [string, object | ((contactId: number) => object), unknown, Action, number, object | undefined]
  >([
    ['a balance stored as text, settled', {}, '1 000', 'settle 400', 600, { remainingAmount: 600 }],
    ['a balance stored as text, debited', {}, '1 000', 'create 500', 1500, undefined],
    [
      'amounts stored as text, deleted',
      { remainingAmount: '1 000' },
      '1 500',
      'delete',
      500,
      undefined,
    ],
    [
      'amounts and a payment stored as text, saved unchanged',
      {
        amount: '600',
        originalAmount: '1 000',
        remainingAmount: '600',
        paymentHistory: [{ amount: '400', paymentDate: new Date() }],
        status: 'PARTIAL',
      },
      600,
      'edit unchanged',
      600,
      { originalAmount: 1000, remainingAmount: 600, amount: 600, status: 'PARTIAL' },
    ],
    [
      // Shown in the other direction's colours, and in the form as a supplier debt.
      'a type in another case, saved unchanged',
      { type: 'credit_client' },
      1000,
      'edit unchanged',
      1000,
      { type: 'CREDIT_FOURNISSEUR', remainingAmount: 1000 },
    ],
    [
      'a contact reference stored as text',
      (contactId: number) => ({ contactId: String(contactId) }),
      1000,
      'settle 400',
      600,
      {},
    ],
  ])('%s', async (_case, credit, balance, action, newBalance, newCredit) => {
    const { contactId, creditId } = await storedDebt(credit, balance);
    const outcome = await act(action, creditId, contactId);
    expect(outcome).toMatchObject({ ok: true });
    expect(await balanceOf(contactId)).toBe(newBalance);
    if (newCredit) expect(await db.credits.get(creditId)).toMatchObject(newCredit);
  });

  test.each<[string, object, unknown, Action, string]>([
    [
      'a payment history stored as text, settled',
      { paymentHistory: '[{"amount":400}]' },
      1000,
      'settle 400',
      'Valeur enregistrée illisible pour l’historique des paiements de cette dette : « [{"amount":400}] ». Rien n’a été enregistré.',
    ],
    [
      'a payment history stored as text, changed',
      { paymentHistory: 'rien' },
      1000,
      'edit unchanged',
      'Valeur enregistrée illisible pour l’historique des paiements de cette dette : « rien ». Rien n’a été enregistré.',
    ],
    [
      'a payment whose amount reads as no number, changed',
      { paymentHistory: [{ amount: 'quatre cents' }] },
      1000,
      'edit unchanged',
      'Valeur enregistrée illisible pour un paiement de cette dette : « quatre cents ». Rien n’a été enregistré.',
    ],
    [
      'a contact reference that reads as no key, settled',
      { contactId: 'Rabe' },
      1000,
      'settle 400',
      'Valeur enregistrée illisible pour le contact de cette dette : « Rabe ». Rien n’a été enregistré.',
    ],
    [
      'a balance that reads as no number, debited',
      {},
      'beaucoup',
      'create 500',
      'Valeur enregistrée illisible pour le solde du contact « Rabe » : « beaucoup ». Rien n’a été enregistré.',
    ],
  ])('refuses %s and writes nothing', async (_case, credit, balance, action, message) => {
    const { contactId, creditId } = await storedDebt(credit, balance);
    const before = [await db.credits.toArray(), await db.contacts.toArray()];
    await expect(act(action, creditId, contactId)).resolves.toEqual({ ok: false, message });
    expect([await db.credits.toArray(), await db.contacts.toArray()]).toEqual(before);
  });

  // The screens count such a remaining as 0: the debt goes, the balance stays as it stands.
  test.each([
    ['mille', 1000],
    ['1.000', 'beaucoup'],
    [{ montant: 5 }, 1000],
  ])(
    'deletes a debt whose remaining %j reads as no number, balance %j kept',
    async (remainingAmount, balance) => {
      const { contactId, creditId } = await storedDebt({ remainingAmount }, balance);
      const shown =
        typeof remainingAmount === 'string' ? remainingAmount : JSON.stringify(remainingAmount);
      await expect(act('delete', creditId, contactId)).resolves.toEqual({
        ok: true,
        value: {
          balanceKept: `La dette a été supprimée. Son montant restant enregistré, « ${shown} », est illisible : le solde du contact n’a pas été modifié.`,
        },
      });
      expect(await db.credits.get(creditId)).toBeUndefined();
      expect((await db.contacts.get(contactId))?.balance).toBe(balance);
    },
  );
});
