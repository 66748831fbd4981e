import { beforeEach, expect, test } from 'vitest';
import { db } from '../database/db';
import { databaseName } from '../database/schema';
import { announceStoresReplaced } from '../database/storesReplaced';
import { emptyShop } from '../database/testing/shop';
import type { FinancialTransaction } from '../database/records';
import { wholeJournalTotals } from './wholeJournalTotals';

beforeEach(emptyShop);

const entry = (
  id: number,
  type: FinancialTransaction['type'],
  amount: number,
): FinancialTransaction => ({
  id,
  date: new Date(2026, 2, 10, 12),
  type,
  amount,
  category: 'VENTE',
  description: `#${id}`,
  shiftId: 1,
});

const totals = (income: number, expense: number, count: number) => ({
  totals: { income, expense, balance: income - expense },
  count,
});

/**
 * A restore as this tab sees it: the store rewritten through a connection of its own, beside
 * this tab's change tracking, then the word that the restore sends every tab.
 */
async function restoreBehindTheDatabase(entries: FinancialTransaction[]): Promise<void> {
  const other = await new Promise<IDBDatabase>((resolve, reject) => {
    const request = indexedDB.open(databaseName);
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
  const transaction = other.transaction('financialTransactions', 'readwrite');
  const store = transaction.objectStore('financialTransactions');
  store.clear();
  for (const record of entries) store.put(record);
  await new Promise((resolve) => (transaction.oncomplete = resolve));
  other.close();
  announceStoresReplaced(db);
}

test('the whole journal’s kept totals are dropped when an entry already summed changes, by a restore', async () => {
  await db.financialTransactions.bulkAdd([
    entry(1, 'RECETTE', 1000),
    entry(2, 'RECETTE', 2000),
    entry(3, 'DEPENSE', 500),
  ]);
  expect(await wholeJournalTotals(false)).toEqual(totals(3000, 500, 3));
  await db.financialTransactions.add(entry(4, 'RECETTE', 40));
  expect(await wholeJournalTotals(false)).toEqual(totals(3040, 500, 4));

  await db.financialTransactions.update(1, { amount: 1500 });
  expect(await wholeJournalTotals(false)).toEqual(totals(3540, 500, 4));
  await db.financialTransactions.delete(2);
  expect(await wholeJournalTotals(false)).toEqual(totals(1540, 500, 3));

  // The same keys, other amounts: the keys alone do not tell.
  await restoreBehindTheDatabase([
    entry(1, 'RECETTE', 10),
    entry(3, 'DEPENSE', 5),
    entry(4, 'RECETTE', 1),
  ]);
  expect(await wholeJournalTotals(false)).toEqual(totals(11, 5, 3));
});
