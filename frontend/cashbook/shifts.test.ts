import { beforeEach, describe, expect, test, vi } from 'vitest';
import { db } from '../database/db';
import { openingFundEntry } from './journal';
import { recordSale } from '../sales/recordSale';
import { closingQuestion } from '../sales/ShiftPage';
import { closeShift, currentOpenShift, openShift, readFund, shiftClosing } from './shifts';
import { addProduct, emptyShop } from '../database/testing/shop';
import { saleForm } from '../sales/testing/fixtures';

// The first opening seeds the accounts with slow password hashes: allow for a busy machine.
vi.setConfig({ testTimeout: 30_000, hookTimeout: 30_000 });
beforeEach(emptyShop);

async function closeOpenShift() {
  const shift = await currentOpenShift();
  const closing = await shiftClosing(shift!);
  const closed = await closeShift(shift!.id!, closing.balance);
  return { shift: shift!, closing, closed };
}

describe('closing a shift', () => {
  test('counts its sales, settlements and manual entries, then books the opening fund once', async () => {
    const shiftId = await openShift(50000);
    const rice = await addProduct({ sellPrice: 1000, currentStock: 100 });
    await recordSale(saleForm([{ product: rice, qty: 12 }]));
    await recordSale(saleForm([{ product: rice, qty: 8 }], { isCredit: true, walkInName: 'Rabe' }));
    await db.financialTransactions.bulkAdd([
      // A booked settlement, a manual expense and income, an entry of another shift.
      {
        date: new Date(),
        type: 'RECETTE',
        amount: 4000,
        category: 'CREDIT_REGLEMENT',
        description: '',
        referenceId: 1,
        referenceType: 'credit',
        shiftId,
      },
      {
        date: new Date(),
        type: 'DEPENSE',
        amount: 3000,
        category: 'TRANSPORT',
        description: '',
        shiftId,
      },
      {
        date: new Date(),
        type: 'RECETTE',
        amount: 700,
        category: 'FOND_CAISSE_INITIAL',
        description: '',
        shiftId,
      },
      {
        date: new Date(),
        type: 'RECETTE',
        amount: 9999,
        category: 'DIVERS',
        description: '',
        shiftId: 0,
      },
    ]);

    const { closing, closed } = await closeOpenShift();
    expect(closing).toEqual({ openBalance: 50000, incomes: 16000, expenses: 3000, balance: 63000 });
    expect(closed).toBe(true);
    expect(closingQuestion(closing)).toBe(
      [
        'Fermer la recette actuelle ?',
        '',
        'Fond initial : 50\u202f000 Ar',
        'Recettes hors fond : 16\u202f000 Ar',
        'Dépenses : 3\u202f000 Ar',
        'Solde de caisse calculé : 63\u202f000 Ar',
      ].join('\n'),
    );

    const shift = await db.shifts.get(shiftId);
    expect(shift).toMatchObject({ status: 'FERME', closeBalance: 63000 });
    const fund = await db.financialTransactions
      .filter((entry) => entry.referenceType === 'SHIFT_OPENING_BALANCE')
      .toArray();
    expect(fund).toEqual([
      {
        id: expect.any(Number),
        date: shift!.closeDate,
        type: 'RECETTE',
        amount: 50000,
        category: 'FOND_CAISSE_INITIAL',
        description: `Fond de caisse initial — recette #${shiftId}`,
        referenceId: shiftId,
        referenceType: 'SHIFT_OPENING_BALANCE',
        shiftId,
      },
    ]);
    // The booked fund does not count among the shift's incomes.
    expect((await shiftClosing(shift!)).balance).toBe(63000);
  });

  test('a second close of the same shift changes nothing', async () => {
    const shiftId = await openShift(20000);
    const shift = (await db.shifts.get(shiftId))!;
    const results = await Promise.all([closeShift(shiftId, 20000), closeShift(shiftId, 20000)]);
    expect(results.sort()).toEqual([false, true]);
    const closedAt = (await db.shifts.get(shiftId))!.closeDate;
    expect(await closeShift(shift.id!, 1)).toBe(false);
    expect(await db.shifts.get(shiftId)).toMatchObject({
      closeBalance: 20000,
      closeDate: closedAt,
    });
    expect(await db.financialTransactions.count()).toBe(1);
  });

  test('books a fund only when that shift has none booked yet', async () => {
    const first = await openShift(20000);
    const second = await openShift(30000);
    // The second shift's fund was already booked (a restored journal): it is not booked again.
    await db.financialTransactions.add(openingFundEntry(second, 30000));
    expect(await closeShift(first, 20000)).toBe(true);
    expect(await closeShift(second, 30000)).toBe(true);
    const funds = await db.financialTransactions.toArray();
    expect(funds.map((entry) => [entry.shiftId, entry.amount])).toEqual([
      [second, 30000],
      [first, 20000],
    ]);
  });

  test.each([
    ['a shift opened by a sale (fund 0)', 0, 2000],
    ['a negative fund', -500, 1500],
  ])('%s books no opening fund and closes on its takings', async (_case, fund, expected) => {
    if (fund !== 0) await openShift(fund);
    const rice = await addProduct({});
    await recordSale(saleForm([{ product: rice, qty: 1 }]));
    const { closing } = await closeOpenShift();
    expect(closing.balance).toBe(expected);
    expect(
      await db.financialTransactions
        .filter((entry) => entry.category === 'FOND_CAISSE_INITIAL')
        .count(),
    ).toBe(0);
  });
});

describe('closing a shift stored by an earlier build or another tool', () => {
  const storedShift = (openBalance: unknown) =>
    db.table('shifts').add({ openDate: new Date(), openBalance, status: 'OUVERT' });
  const takings = { type: 'RECETTE', category: 'DIVERS', description: '', date: new Date() };

  test.each<[string, unknown, number]>([
    ['a fund stored as text', '1 000', 1000],
    ['a fund stored with a decimal comma', '1000,5', 1000.5],
  ])('%s is counted and booked as its number', async (_case, openBalance, fund) => {
    const shiftId = (await storedShift(openBalance)) as number;
    // Entry amounts stored as text count as the journal shows them.
    await db.table('financialTransactions').add({ ...takings, amount: '2 000', shiftId });
    const { closing, closed } = await closeOpenShift();
    expect(closed).toBe(true);
    expect(closing).toEqual({
      openBalance: fund,
      incomes: 2000,
      expenses: 0,
      balance: fund + 2000,
    });
    expect(await db.shifts.get(shiftId)).toMatchObject({ closeBalance: fund + 2000 });
    const booked = await db.financialTransactions
      .filter((entry) => entry.category === 'FOND_CAISSE_INITIAL')
      .toArray();
    expect(booked.map((entry) => entry.amount)).toEqual([fund]);
  });

  test('a fund that reads as no number is said in the question, counts as 0 and is not booked', async () => {
    const shiftId = (await storedShift('mille')) as number;
    const { closing, closed } = await closeOpenShift();
    expect(closingQuestion(closing)).toContain(
      'Fond initial enregistré illisible (« mille ») : compté pour 0 et non porté au journal.',
    );
    expect(closed).toBe(true);
    expect(await db.shifts.get(shiftId)).toMatchObject({ status: 'FERME', closeBalance: 0 });
    expect(await db.financialTransactions.count()).toBe(0);
  });
});

test('closing the oldest of two open shifts brings the next one forward', async () => {
  const first = await openShift(0);
  const second = await openShift(0);
  expect((await currentOpenShift())!.id).toBe(first);
  await closeShift(first, 0);
  expect((await currentOpenShift())!.id).toBe(second);
});

test.each([
  ['', 0],
  ['  ', 0],
  ['-500', -500],
  ['12500.5', 12500.5],
  ['10 000', 10000],
  ['10 000,50', 10000.5],
])('the fund text %j opens with %d', (text, fund) => {
  expect(readFund(text)).toEqual({ ok: true, value: fund });
});

test.each(['abc', '12abc', '1,2,3'])('the fund text %j is refused by name', (text) => {
  expect(readFund(text)).toEqual({
    ok: false,
    message: '« Fond de caisse initial (Ar) » n’est pas un nombre valide.',
  });
});
