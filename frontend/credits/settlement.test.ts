import { beforeEach, describe, expect, test, vi } from 'vitest';
import { db } from '../database/db';
import { emptyShop } from '../database/testing/shop';
import { createCredit } from './credits';
import { numberFieldText } from '../ui/numberText';
import { endOfLocalDay } from '../database/days';
import type { CreditType } from '../database/enums';
import {
  alertSettlementChecks,
  pageSettlementChecks,
  recordSettlement,
  type SettlementChecks,
  type SettlementRequest,
} from './settlement';

// The first opening seeds the accounts with slow password hashes: allow for a busy machine.
vi.setConfig({ testTimeout: 30_000, hookTimeout: 30_000 });
beforeEach(emptyShop);

const now = new Date(2026, 11, 17, 10, 0, 0);

async function debt(type: CreditType = 'CREDIT_CLIENT', amount = 10000) {
  const contactId = await db.contacts.add({
    name: 'Rabe',
    type: type === 'CREDIT_CLIENT' ? 'CLIENT' : 'FOURNISSEUR',
    balance: 0,
  });
  const creditId = await createCredit({ contactId, type, amount, description: 'riz' });
  return { contactId, creditId };
}

const openShift = () => db.shifts.add({ openDate: now, openBalance: 0, status: 'OUVERT' });

function request(creditId: number, fields: Partial<SettlementRequest> = {}): SettlementRequest {
  return {
    creditId,
    amountText: '4000',
    nextPaymentDay: '',
    reason: '',
    withAccounting: true,
    contactName: 'Rabe',
    ...fields,
  };
}

async function stores() {
  return {
    credits: await db.credits.toArray(),
    contacts: await db.contacts.toArray(),
    entries: await db.financialTransactions.toArray(),
  };
}

describe('one payment on a customer debt of 10000 with an open shift', () => {
  test.each([
    {
      name: 'partial, booked, with a reason',
      fields: { amountText: '4 000', reason: '  acompte  ' },
      remaining: 6000,
      status: 'PARTIAL',
      balance: 6000,
      entry: 'Règlement dette individuelle — Rabe — Motif : acompte',
    },
    {
      name: 'whole remaining, booked',
      fields: { amountText: '10000' },
      remaining: 0,
      status: 'PAID',
      balance: 0,
      entry: 'Règlement dette individuelle — Rabe',
    },
    {
      name: 'outside the accounts, blank reason',
      fields: { amountText: '2500,5', withAccounting: false, reason: '   ' },
      remaining: 7499.5,
      status: 'PARTIAL',
      balance: 7499.5,
      entry: undefined,
    },
  ])('$name', async ({ fields, remaining, status, balance, entry }) => {
    const { creditId } = await debt();
    const shiftId = await openShift();
    const outcome = await recordSettlement(request(creditId, fields), pageSettlementChecks, now);
    expect(outcome).toEqual({ ok: true, value: 'settled' });
    const { credits, contacts, entries } = await stores();
    expect(credits[0]).toMatchObject({ remainingAmount: remaining, amount: remaining, status });
    expect(credits[0].paymentHistory).toHaveLength(1);
    expect(contacts[0].balance).toBe(balance);
    if (entry === undefined) {
      expect(entries).toEqual([]);
    } else {
      expect(entries).toEqual([
        expect.objectContaining({
          type: 'RECETTE',
          category: 'CREDIT_REGLEMENT',
          description: entry,
          amount: 10000 - remaining,
          referenceId: creditId,
          referenceType: 'credit',
          shiftId,
        }),
      ]);
    }
  });
});

test('the payment keeps the trimmed reason, and none when only blanks were typed', async () => {
  const { creditId } = await debt();
  for (const reason of [' avance ', '   ']) {
    await recordSettlement(
      request(creditId, { reason, withAccounting: false }),
      pageSettlementChecks,
      now,
    );
  }
  const [credit] = await db.credits.toArray();
  expect(credit.paymentHistory[0]).toMatchObject({ amount: 4000, reason: 'avance' });
  expect(credit.paymentHistory[1]).not.toHaveProperty('reason');
});

describe('a remaining with a binary tail, paid with the amount the dialog fills in', () => {
  // A credit sale of 2,7 kg at 1 300 Ar stores 3510.0000000000005; a debt of 1 500,5 paid
  // 1 000,2 keeps 500.29999999999995. The dialogs fill in 3510 and 500,3.
  const debts = [
    { name: '2,7 × 1 300', amount: 2.7 * 1300, firstPayment: undefined, filledIn: '3510' },
    { name: '1 500,5 less 1 000,2', amount: 1500.5, firstPayment: '1000,2', filledIn: '500,3' },
  ];
  const dialogs = [
    { dialog: 'page', checks: pageSettlementChecks },
    { dialog: 'alert', checks: alertSettlementChecks },
  ];

  test.each(debts.flatMap((debtCase) => dialogs.map((dialog) => ({ ...debtCase, ...dialog }))))(
    '$name, $dialog dialog: paid, and the balance back at 0',
    async ({ amount, firstPayment, filledIn, checks }) => {
      const { creditId } = await debt('CREDIT_CLIENT', amount);
      await openShift();
      if (firstPayment) {
        await recordSettlement(request(creditId, { amountText: firstPayment }), checks, now);
      }
      const remaining = (await db.credits.get(creditId))!.remainingAmount;
      expect(numberFieldText(remaining)).toBe(filledIn);
      expect(remaining).not.toBe(Number(filledIn.replace(',', '.')));

      const outcome = await recordSettlement(
        request(creditId, { amountText: filledIn }),
        checks,
        now,
      );
      expect(outcome).toEqual({ ok: true, value: 'settled' });
      const { credits, contacts, entries } = await stores();
      expect(credits[0]).toMatchObject({ remainingAmount: 0, amount: 0, status: 'PAID' });
      expect(credits[0].paymentHistory.at(-1)?.amount).toBe(remaining);
      expect(entries.at(-1)?.amount).toBe(remaining);
      expect(contacts[0].balance).toBe(0);
    },
  );

  test.each([
    ['page', pageSettlementChecks, 'Saisissez un montant compris entre 0 et 500,3 Ar.'],
    ['alert', alertSettlementChecks, 'Montant invalide. Saisissez un montant entre 1 et 500.3 Ar.'],
  ])('%s dialog: a refusal names the remaining as shown', async (_dialog, checks, message) => {
    const { creditId } = await debt('CREDIT_CLIENT', 1500.5);
    await openShift();
    await recordSettlement(request(creditId, { amountText: '1000,2' }), checks, now);
    const outcome = await recordSettlement(
      request(creditId, { amountText: '500,31' }),
      checks,
      now,
    );
    expect(outcome).toEqual({ ok: false, message });
  });

  test('an amount that rounds to nothing is no amount', async () => {
    const { creditId } = await debt();
    await openShift();
    const outcome = await recordSettlement(
      request(creditId, { amountText: '0,0000001' }),
      pageSettlementChecks,
      now,
    );
    expect(outcome).toMatchObject({ ok: false });
  });
});

describe('refusals write nothing', () => {
  const page = pageSettlementChecks;
  const alert = alertSettlementChecks;
  const pageAmount = page.amountRefusal(10000);
  const alertAmount = 'Montant invalide. Saisissez un montant entre 1 et 10000 Ar.';
  test.each<[string, SettlementChecks, Partial<SettlementRequest>, boolean, string]>([
    ['page: above the remaining', page, { amountText: '10000,01' }, true, pageAmount],
    ['page: zero', page, { amountText: '0' }, true, pageAmount],
    ['page: empty', page, { amountText: '' }, true, pageAmount],
    ['page: letters', page, { amountText: '12abc' }, true, pageAmount],
    ['page: negative', page, { amountText: '-5' }, true, pageAmount],
    ['page: no shift, amount checked first', page, { amountText: '20000' }, false, pageAmount],
    ['page: no shift', page, {}, false, page.noOpenShift],
    [
      'page: a dot that may mean a thousand',
      page,
      { amountText: '4.000' },
      true,
      '« Montant versé maintenant » : le point est ambigu, écrivez 150 000 ou 150,5.',
    ],
    [
      'alert: a dot that may mean a thousand',
      alert,
      { amountText: '4.000' },
      true,
      '« Montant payé maintenant (Ar) » : le point est ambigu, écrivez 150 000 ou 150,5.',
    ],
    ['alert: above the remaining', alert, { amountText: '10001' }, true, alertAmount],
    ['alert: negative', alert, { amountText: '-1' }, true, alertAmount],
    [
      'alert: no shift, shift checked first',
      alert,
      { amountText: '20000' },
      false,
      alert.noOpenShift,
    ],
    [
      'an impossible next payment day',
      page,
      { nextPaymentDay: '2026-02-30' },
      true,
      '« Date du prochain règlement » n’est pas une date valide (jj/mm/aaaa).',
    ],
  ])('%s', async (_name, checks, fields, shiftOpen, message) => {
    const { creditId } = await debt();
    if (shiftOpen) await openShift();
    const before = await stores();
    const outcome = await recordSettlement(request(creditId, fields), checks, now);
    expect(outcome).toEqual({ ok: false, message });
    expect(await stores()).toEqual(before);
  });

  test('the page formats the remaining as money', () => {
    expect(pageSettlementChecks.amountRefusal(10000)).toBe(
      'Saisissez un montant compris entre 0 et 10\u202f000 Ar.',
    );
  });
});

test('outside the accounts, no open shift is needed', async () => {
  const { creditId } = await debt();
  const outcome = await recordSettlement(
    request(creditId, { withAccounting: false }),
    alertSettlementChecks,
    now,
  );
  expect(outcome.ok).toBe(true);
  expect(await db.financialTransactions.count()).toBe(0);
});

test('with two open shifts the entry goes to the older one', async () => {
  const { creditId } = await debt();
  const older = await openShift();
  await openShift();
  await recordSettlement(request(creditId), alertSettlementChecks, now);
  const [entry] = await db.financialTransactions.toArray();
  expect(entry.shiftId).toBe(older);
});

test('a supplier debt books an expense and raises the balance; an amount below 1 is accepted', async () => {
  const { creditId, contactId } = await debt('CREDIT_FOURNISSEUR');
  await openShift();
  await recordSettlement(request(creditId, { amountText: '0.5' }), alertSettlementChecks, now);
  expect((await db.contacts.get(contactId))!.balance).toBe(-9999.5);
  const [entry] = await db.financialTransactions.toArray();
  expect(entry).toMatchObject({ type: 'DEPENSE', amount: 0.5 });
});

test('a next payment day moves the due date to 23:59:59 of that day, and only then', async () => {
  const { creditId } = await debt();
  const firstDue = new Date(2026, 11, 1, 8, 0);
  await db.credits.update(creditId, { dueDate: firstDue });
  await recordSettlement(
    request(creditId, { withAccounting: false, amountText: '1000' }),
    pageSettlementChecks,
    now,
  );
  expect((await db.credits.get(creditId))!.dueDate).toEqual(firstDue);
  await recordSettlement(
    request(creditId, { withAccounting: false, amountText: '1000', nextPaymentDay: '2026-12-20' }),
    pageSettlementChecks,
    now,
  );
  const credit = (await db.credits.get(creditId))!;
  const promised = endOfLocalDay('2026-12-20');
  expect(promised).toEqual(new Date(2026, 11, 20, 23, 59, 59));
  expect(credit.dueDate).toEqual(promised);
  expect(credit.paymentHistory[1].nextDueDate).toEqual(promised);
  expect(credit.paymentHistory[0]).not.toHaveProperty('nextDueDate');

  // Any day is taken, one already past included: the debt is then due at once.
  await recordSettlement(
    request(creditId, { withAccounting: false, amountText: '1000', nextPaymentDay: '2026-12-16' }),
    alertSettlementChecks,
    now,
  );
  expect((await db.credits.get(creditId))!.dueDate).toEqual(new Date(2026, 11, 16, 23, 59, 59));
});

test('a deleted credit is answered as gone; a deleted contact keeps the payment going', async () => {
  const { creditId, contactId } = await debt();
  await db.contacts.delete(contactId);
  await openShift();
  const outcome = await recordSettlement(
    request(creditId, { contactName: 'Inconnu' }),
    alertSettlementChecks,
    now,
  );
  expect(outcome.ok).toBe(true);
  expect((await db.financialTransactions.toArray())[0].description).toBe(
    'Règlement dette individuelle — Inconnu',
  );
  await db.credits.delete(creditId);
  expect(await recordSettlement(request(creditId), pageSettlementChecks, now)).toEqual({
    ok: true,
    value: 'gone',
  });
});

test('two settlements of the whole remaining, started together, book one payment', async () => {
  const { creditId, contactId } = await debt();
  await openShift();
  // The page's dialog and an alert's dialog both opened on the same remaining of 10000.
  const outcomes = await Promise.all([
    recordSettlement(request(creditId, { amountText: '10000' }), pageSettlementChecks, now),
    recordSettlement(request(creditId, { amountText: '10000' }), alertSettlementChecks, now),
  ]);
  expect(outcomes.filter((outcome) => outcome.ok)).toHaveLength(1);
  expect(outcomes.find((outcome) => !outcome.ok)).toMatchObject({
    message: 'Montant invalide. Saisissez un montant entre 1 et 0 Ar.',
  });
  const credit = (await db.credits.get(creditId))!;
  expect(credit).toMatchObject({ remainingAmount: 0, status: 'PAID' });
  expect(credit.paymentHistory).toHaveLength(1);
  expect((await db.contacts.get(contactId))!.balance).toBe(0);
  expect(await db.financialTransactions.count()).toBe(1);
});

test('a malformed stored credit takes no payment and changes nothing', async () => {
  const contactId = await db.contacts.add({ name: 'X', type: 'CLIENT', balance: 50 });
  const creditId = await db.table('credits').add({
    contactId,
    type: 'CREDIT_CLIENT',
    remainingAmount: 'beaucoup',
    paymentHistory: 'none',
    status: 'PENDING',
  });
  const before = await stores();
  const outcome = await recordSettlement(
    request(creditId as number, { withAccounting: false }),
    pageSettlementChecks,
    now,
  );
  expect(outcome).toEqual({
    ok: false,
    message:
      'Valeur enregistrée illisible pour le montant restant de cette dette : « beaucoup ». Rien n’a été enregistré.',
  });
  expect(await stores()).toEqual(before);
});
