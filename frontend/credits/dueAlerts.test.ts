import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, expect, test, vi } from 'vitest';
import { db } from '../database/db';
import { emptyShop } from '../database/testing/shop';
import { bannerAlerts, dueCreditAlerts, freshFirst, readOpenCredits } from './dueAlerts';
import type { Credit } from '../database/records';
import { useDueCreditAlerts } from './useDueCreditAlerts';

vi.setConfig({ testTimeout: 30_000, hookTimeout: 30_000 });
beforeEach(emptyShop);
afterEach(() => vi.useRealTimers());

const now = new Date(2026, 11, 17, 10, 0, 0);
const yesterday = new Date(2026, 11, 16, 8, 0, 0);

function credit(fields: Partial<Credit> | Record<string, unknown>): Credit {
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
  } as Credit;
}

test('due open debts: PARTIAL before PENDING, each by id, with names and remaining amounts', async () => {
  await db.contacts.bulkAdd([
    { id: 1, name: 'Rabe', type: 'CLIENT', balance: 0 },
    { id: 2, name: '', type: 'FOURNISSEUR', balance: 0 },
  ]);
  await db.credits.bulkAdd([
    credit({ id: 1, description: 'no due date', dueDate: undefined }),
    credit({ id: 2, description: 'paid', status: 'PAID', remainingAmount: 0, amount: 0 }),
    credit({ id: 3, description: 'pending' }),
    credit({ id: 4, description: 'due later', dueDate: new Date(2026, 11, 17, 10, 0, 1) }),
    credit({ id: 5, description: 'due now', dueDate: now, contactId: 2 }),
    credit({ id: 6, description: 'nothing left', remainingAmount: 0, amount: 0 }),
    credit({ id: 7, description: 'partial', status: 'PARTIAL', remainingAmount: 3000 }),
    credit({ id: 8, description: 'contact gone', contactId: 99 }),
    credit({ id: 9, description: 'old record', remainingAmount: undefined, amount: 1200 }),
    // What an earlier build left of a debt paid with the amount its dialog showed.
    credit({ id: 10, status: 'PARTIAL', remainingAmount: 4.547473508864641e-13 }),
  ]);
  const alerts = await dueCreditAlerts(now);
  expect(alerts.map((a) => [a.id, a.contactName, a.remaining])).toEqual([
    [7, 'Rabe', 3000],
    [10, 'Rabe', 4.547473508864641e-13],
    [3, 'Rabe', 5000],
    [5, 'Inconnu', 5000],
    [6, 'Rabe', 0],
    [8, 'Inconnu', 5000],
    [9, 'Rabe', 1200],
  ]);
  expect(bannerAlerts(alerts).map((a) => a.id)).toEqual([7, 3, 5, 8, 9]);
});

test('malformed stored credits give no banner and break no other', async () => {
  await db.contacts.add({ id: 1, name: 'Rabe', type: 'CLIENT', balance: 0 });
  await db.table('credits').bulkAdd([
    { id: 1, status: 'PENDING', dueDate: 'pas une date', remainingAmount: 10 },
    { id: 2, status: 'PENDING', dueDate: '2026-12-01T08:00:00', remainingAmount: 'abc' },
    { id: 3, status: 'PENDING', dueDate: yesterday, contactId: 'x', amount: 40 },
    { id: 4, status: 'PENDING', dueDate: yesterday, contactId: 1, remainingAmount: 700 },
  ]);
  const alerts = await dueCreditAlerts(now);
  expect(alerts.map((a) => [a.id, a.contactName, a.remaining])).toEqual([
    [2, 'Inconnu', 0],
    [3, 'Inconnu', 40],
    [4, 'Rabe', 700],
  ]);
});

/** Polls with the real `setTimeout`: `waitFor` polls with `setInterval`, which is faked here. */
async function eventually(check: () => void): Promise<void> {
  for (let attempt = 0; ; attempt++) {
    try {
      check();
      return;
    } catch (error) {
      if (attempt > 200) throw error;
      await new Promise((resolve) => setTimeout(resolve, 10));
    }
  }
}

test('a debt falling due appears at the next minute without any store change', async () => {
  vi.useFakeTimers({ toFake: ['setInterval', 'clearInterval', 'Date'] });
  vi.setSystemTime(now);
  await db.contacts.add({ id: 1, name: 'Rabe', type: 'CLIENT', balance: 0 });
  await db.credits.add(credit({ id: 1, dueDate: new Date(now.getTime() + 30_000) }));
  const { result, unmount } = renderHook(() => useDueCreditAlerts());
  await eventually(() => expect(result.current).toEqual([]));
  // Let the first computation settle before the clock moves.
  await new Promise((resolve) => setTimeout(resolve, 50));
  expect(result.current).toEqual([]);
  act(() => vi.advanceTimersByTime(60_000));
  await eventually(() => expect(result.current.map((a) => a.id)).toEqual([1]));
  // A settlement in full takes it away at once.
  await db.credits.update(1, { status: 'PAID', remainingAmount: 0, amount: 0 });
  await eventually(() => expect(result.current).toEqual([]));
  unmount();
});

test('the first banners come from the first open debts read; then every due debt shows', async () => {
  await db.contacts.add({ id: 1, name: 'Rabe', type: 'CLIENT', balance: 0 });
  // 150 open debts, every third one partly paid, every fifth one paid off.
  await db.credits.bulkAdd(
    Array.from({ length: 150 }, (_, i) =>
      credit({
        id: i + 1,
        status: i % 5 === 4 ? 'PAID' : i % 3 === 0 ? 'PARTIAL' : 'PENDING',
      }),
    ),
  );
  const partial = (id: number) => (id - 1) % 3 === 0 && (id - 1) % 5 !== 4;
  const open = Array.from({ length: 150 }, (_, i) => i + 1).filter((id) => (id - 1) % 5 !== 4);
  const expected = [...open.filter(partial), ...open.filter((id) => !partial(id))];
  const ids = (credits: readonly Credit[]) => credits.map((c) => c.id);
  // Across the two statuses, and within the first one.
  for (const limit of [45, 5]) {
    const first = await readOpenCredits(limit);
    expect(ids(first.credits)).toEqual(expected.slice(0, limit));
    expect(first.through?.id).toBe(expected[limit - 1]);
  }
  expect((await readOpenCredits(500)).through).toBeUndefined();

  // A fresh first reading stands in front of the older whole one: the first banners change,
  // the others stay as last read until their own reading.
  const older = await readOpenCredits();
  await db.credits.bulkPut([
    credit({ id: 1, status: 'PAID', remainingAmount: 0, amount: 0 }),
    credit({ id: 150, status: 'PENDING', remainingAmount: 10 }),
  ]);
  await db.contacts.update(1, { name: 'Rabe Nouveau' });
  const first = await readOpenCredits(45);
  const merged = freshFirst(first, older.credits);
  expect(ids(merged)).toEqual(expected.filter((id) => id !== 1));
  expect(merged[0].contactName).toBe('Rabe Nouveau');
  // Paid off, and the pending debt with the highest id: the end of the list.
  const now = [...expected.filter((id) => id !== 1), 150];
  const whole = await readOpenCredits();
  expect(ids(freshFirst(whole, older.credits))).toEqual(now);
  expect(whole.credits[0].contactName).toBe('Rabe Nouveau');

  const { result, unmount } = renderHook(() => useDueCreditAlerts());
  await eventually(() => expect(result.current.map((a) => a.id)).toEqual(now));
  unmount();
});
