import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { db } from '../database/db';
import { emptyShop } from '../database/testing/shop';
import { addManualEntry } from '../cashbook/journal';
import { entriesInRange, journalNewestFirst } from '../cashbook/journalQueries';
import {
  AccountingPeriod,
  periodView,
  journalFilter,
  journalTotals,
  periodMoments,
  type PeriodMoments,
} from './journalView';
import type { FinancialTransaction } from '../database/records';

beforeEach(emptyShop);

function entry(fields: Partial<FinancialTransaction>): FinancialTransaction {
  return {
    date: new Date(2026, 2, 10, 12, 0),
    type: 'RECETTE',
    amount: 1000,
    category: 'VENTE',
    description: 'Vente flash #1',
    shiftId: 1,
    ...fields,
  };
}

async function shownIn(moments: PeriodMoments): Promise<string[]> {
  const entries = await journalNewestFirst(moments);
  return entries.map((e) => e.description);
}

describe('periods', () => {
  const now = new Date(2026, 2, 10, 14, 30);

  test('a day runs from local midnight to midnight', async () => {
    await db.financialTransactions.bulkAdd([
      entry({ description: 'hier 23:59', date: new Date(2026, 2, 9, 23, 59, 59, 999) }),
      entry({ description: 'minuit', date: new Date(2026, 2, 10, 0, 0) }),
      entry({ description: 'soir', date: new Date(2026, 2, 10, 23, 59, 59, 999) }),
      entry({ description: 'demain', date: new Date(2026, 2, 11, 0, 0) }),
    ]);
    expect(await shownIn(periodMoments(AccountingPeriod.DAILY, now))).toEqual(['soir', 'minuit']);
  });

  test('a week starts seven days ago at the same clock time, with no end', async () => {
    await db.financialTransactions.bulkAdd([
      entry({ description: 'plus tôt', date: new Date(2026, 2, 3, 14, 29) }),
      entry({ description: 'plus tard', date: new Date(2026, 2, 3, 14, 31) }),
      entry({ description: 'futur', date: new Date(2026, 3, 1) }),
      entry({ description: 'sans date', date: undefined as never }),
    ]);
    expect(await shownIn(periodMoments(AccountingPeriod.WEEKLY, now))).toEqual([
      'futur',
      'plus tard',
    ]);
  });

  test('a month is the current local month; all is every dated entry', async () => {
    await db.financialTransactions.bulkAdd([
      entry({ description: 'février', date: new Date(2026, 1, 28, 23, 59) }),
      entry({ description: 'premier', date: new Date(2026, 2, 1) }),
      entry({ description: 'dernier', date: new Date(2026, 2, 31, 23, 59) }),
      entry({ description: 'avril', date: new Date(2026, 3, 1) }),
    ]);
    expect(await shownIn(periodMoments(AccountingPeriod.MONTHLY, now))).toEqual([
      'dernier',
      'premier',
    ]);
    expect(await shownIn(periodMoments(AccountingPeriod.ALL, now))).toHaveLength(4);
  });
});

describe('search and totals', () => {
  const entries = [
    entry({ description: 'Vente flash #7', amount: 12500, date: new Date(2026, 2, 10, 0, 20) }),
    entry({
      type: 'DEPENSE',
      category: 'Transport',
      description: 'Taxi',
      amount: 3000,
      date: new Date(2026, 2, 9, 18, 0),
    }),
    entry({
      category: 'FOND_CAISSE_INITIAL',
      description: 'Fond de caisse initial — recette #2',
      amount: 50000,
    }),
    entry({ type: 'DEPENSE', category: 'Loyer', description: '', amount: undefined as never }),
  ];
  const shown = (withFund: boolean, search: string) =>
    entries.filter(journalFilter(withFund, search)).map((e) => e.description);

  test.each([
    ['vente', ['Vente flash #7']],
    ['  VENTE ', ['Vente flash #7']],
    ['2026-03-10', ['Vente flash #7', '']],
    ['2026-03-09', ['Taxi']],
    ['10/03/2026 00:20', ['Vente flash #7']],
    ['12500', ['Vente flash #7']],
    ['12 500', []],
    ['depense', ['Taxi', '']],
    ['fond', []],
    ['', ['Vente flash #7', 'Taxi', '']],
  ])('searching %j without the opening fund', (search, expected) => {
    expect(shown(false, search)).toEqual(expected);
  });

  test('the opening fund counts only in the view that includes it', () => {
    expect(shown(true, 'fond')).toEqual(['Fond de caisse initial — recette #2']);
    expect(journalTotals(entries.filter(journalFilter(false, '')))).toEqual({
      income: 12500,
      expense: 3000,
      balance: 9500,
    });
    expect(journalTotals(entries.filter(journalFilter(true, '')))).toEqual({
      income: 62500,
      expense: 3000,
      balance: 59500,
    });
  });
});

describe('manual entries and report ranges', () => {
  test('a manual entry keeps what was typed and its shift, 0 without one', async () => {
    const id = await addManualEntry(
      { type: 'DEPENSE', amount: -20, category: ' Loyer ', description: '' },
      undefined,
    );
    expect(await db.financialTransactions.get(id)).toMatchObject({
      type: 'DEPENSE',
      amount: -20,
      category: ' Loyer ',
      description: '',
      shiftId: 0,
    });
    const stored = await db.financialTransactions.get(id);
    expect(stored?.referenceId).toBeUndefined();
    expect(stored?.referenceType).toBeUndefined();
  });

  test('a report range takes its dates oldest first, the fund only when asked', async () => {
    await db.financialTransactions.bulkAdd([
      entry({ description: 'b', date: new Date(2026, 2, 10, 9) }),
      entry({ description: 'a', date: new Date(2026, 2, 10, 8) }),
      entry({ description: 'fond', category: 'FOND_CAISSE_INITIAL' }),
      entry({ description: 'hors', date: new Date(2026, 2, 11) }),
    ]);
    const from = new Date(2026, 2, 10);
    const to = new Date(2026, 2, 10, 23, 59, 59, 999);
    expect((await entriesInRange(from, to, false)).map((e) => e.description)).toEqual(['a', 'b']);
    expect((await entriesInRange(from, to, true)).map((e) => e.description)).toEqual([
      'a',
      'b',
      'fond',
    ]);
  });
});

test('the whole journal’s totals follow added entries and a store emptied, like a plain sum', async () => {
  let seed = 3;
  const random = () => (seed = (seed * 16807) % 2147483647) / 2147483647;
  const generated = (count: number) =>
    Array.from({ length: count }, () =>
      entry({
        date:
          random() < 0.02
            ? (undefined as never)
            : new Date(2024, 0, 1 + Math.floor(random() * 900)),
        type: random() < 0.7 ? 'RECETTE' : 'DEPENSE',
        category: random() < 0.1 ? 'FOND_CAISSE_INITIAL' : 'VENTE',
        amount: random() < 0.01 ? (undefined as never) : Math.round(random() * 100_000),
      }),
    );
  const plain = async (withFund: boolean) => {
    const all = (await db.financialTransactions.toArray()).filter((e) => e.date !== undefined);
    const shown = all.filter(journalFilter(withFund, ''));
    return { totals: journalTotals(shown), count: shown.length };
  };
  const compare = async () => {
    for (const withFund of [false, true]) {
      expect(await periodView(AccountingPeriod.ALL, withFund, '')).toEqual(await plain(withFund));
    }
  };
  await db.financialTransactions.bulkAdd(generated(3000));
  await compare();
  await db.financialTransactions.bulkAdd(generated(50));
  await compare();
  await db.financialTransactions.clear();
  await db.financialTransactions.bulkAdd(generated(40));
  await compare();
});

// Dates as other tools store them. Each period holds the entries whose stored date reads as a
// moment inside it; "Tout" holds every dated entry, those that read as no moment last; the rows
// and the totals of a view always cover the same entries.
describe('entries with odd dates', () => {
  const now = new Date(2026, 2, 10, 14, 30);
  beforeEach(async () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(now);
    const dated = (description: string, date: unknown, amount: number) =>
      entry({ description, date: date as Date, amount });
    await db.financialTransactions.bulkAdd([
      dated('objet', new Date(2026, 2, 10, 12), 100),
      dated('texte', '2026-03-10 09:00:00', 20),
      dated('nombre', new Date(2026, 2, 9, 10).getTime(), 3),
      dated('impossible', '2026-02-30T10:00:00.000Z', 1000),
      dated('illisible', 'pas une date', 400),
      dated('sans date', null, 50_000),
      dated('avril', '2026-04-01 08:00:00', 7),
    ]);
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  test.each([
    [AccountingPeriod.DAILY, ['objet', 'texte']],
    [AccountingPeriod.WEEKLY, ['avril', 'objet', 'texte', 'nombre']],
    [AccountingPeriod.MONTHLY, ['objet', 'texte', 'nombre']],
    [AccountingPeriod.ALL, ['avril', 'objet', 'texte', 'nombre', 'illisible', 'impossible']],
  ])('%s', async (period, expected) => {
    const rows = await journalNewestFirst(periodMoments(period, now));
    expect(rows.map((e) => e.description)).toEqual(expected);
    const income = rows.reduce((total, e) => total + (e.amount as number), 0);
    const totals = { income, expense: 0, balance: income };
    for (const search of ['', 'i']) {
      const shown = rows.filter(journalFilter(false, search));
      expect(await periodView(period, false, search)).toMatchObject({
        totals: journalTotals(shown),
        count: shown.length,
      });
    }
    expect(journalTotals(rows)).toEqual(totals);
    // The rows come a slice at a time in the same order.
    const firstTwo = await journalNewestFirst({ ...periodMoments(period, now), limit: 2 });
    expect(firstTwo.map((e) => e.description)).toEqual(expected.slice(0, 2));
  });

  test('a report takes the readable dates of its days, oldest first', async () => {
    const from = new Date(2026, 2, 9);
    const to = new Date(2026, 2, 10, 23, 59, 59, 999);
    const entries = await entriesInRange(from, to, false);
    expect(entries.map((e) => e.description)).toEqual(['nombre', 'texte', 'objet']);
  });
});
