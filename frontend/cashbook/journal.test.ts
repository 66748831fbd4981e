import { beforeEach, expect, test } from 'vitest';
import { db } from '../database/db';
import { bookOpeningFund } from './journal';
import { emptyShop } from '../database/testing/shop';

beforeEach(emptyShop);

test('an entry is booked only inside the transaction it is given, never on its own', async () => {
  const other = await db.transaction('rw', db.shifts, (tx) => tx);
  await expect(bookOpeningFund(other, 1, 5000)).rejects.toThrow(/inside the transaction/);
  await expect(
    db.transaction('rw', db.financialTransactions, () => bookOpeningFund(other, 1, 5000)),
  ).rejects.toThrow(/inside the transaction/);
  await db.transaction('rw', db.financialTransactions, (tx) => bookOpeningFund(tx, 1, 5000));
  expect((await db.financialTransactions.toArray()).map((entry) => entry.amount)).toEqual([5000]);
});
