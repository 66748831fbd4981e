// The totals of the whole journal, for the accounting page's "Tout" without a search. Entries
// are only ever added (a restore or a reset reloads the page), so the sums over the entries up
// to a key stay true: the journal is read once, in slices, and each later reading adds only the
// entries stored since. A journal that lost entries (its first or last key moved back) is read
// again from the start.
import { db } from '../database/db';
import { TransactionType } from '../database/enums';
import type { FinancialTransaction } from '../database/records';
import { isOpeningFundCategory } from '../cashbook/journalQueries';
import { readNumber } from '../database/readRecord';

interface RunningSums {
  firstKey: number | undefined;
  lastKey: number;
  income: number;
  fundIncome: number;
  expense: number;
  fundExpense: number;
  count: number;
  fundCount: number;
}

// Small slices, so that the page's other readings (the first rows of a period chosen while this
// reading runs) wait for one slice at most: about 30 ms.
const sliceSize = 1_000;
let running: RunningSums | undefined;
let reading: Promise<RunningSums> | undefined;

function emptySums(firstKey: number | undefined): RunningSums {
  return {
    firstKey,
    lastKey: 0,
    income: 0,
    fundIncome: 0,
    expense: 0,
    fundExpense: 0,
    count: 0,
    fundCount: 0,
  };
}

/** Adds an entry as the "Tout" period counts it: only entries with a date are in that period. */
function addEntry(sums: RunningSums, entry: FinancialTransaction, key: number): void {
  sums.lastKey = Math.max(sums.lastKey, key);
  if (!(entry.date instanceof Date) || Number.isNaN(entry.date.getTime())) return;
  const fund = isOpeningFundCategory(entry.category);
  sums.count += 1;
  if (fund) sums.fundCount += 1;
  if (entry.type === TransactionType.INCOME) {
    if (fund) sums.fundIncome += readNumber(entry.amount);
    else sums.income += readNumber(entry.amount);
  } else if (entry.type === TransactionType.EXPENSE) {
    if (fund) sums.fundExpense += readNumber(entry.amount);
    else sums.expense += readNumber(entry.amount);
  }
}

async function addEntriesAfter(sums: RunningSums): Promise<void> {
  for (;;) {
    const slice = await db.financialTransactions
      .where(':id')
      .above(sums.lastKey)
      .limit(sliceSize)
      .toArray();
    for (const entry of slice) addEntry(sums, entry, entry.id ?? sums.lastKey);
    if (slice.length < sliceSize) return;
  }
}

async function brought(): Promise<RunningSums> {
  const table = db.financialTransactions;
  const [firstKey, lastKey] = await Promise.all([
    table.orderBy(':id').firstKey() as Promise<number | undefined>,
    table.orderBy(':id').lastKey() as Promise<number | undefined>,
  ]);
  const kept =
    running && running.firstKey === firstKey && (lastKey ?? 0) >= running.lastKey
      ? running
      : emptySums(firstKey);
  const sums = { ...kept };
  await addEntriesAfter(sums);
  running = sums;
  return sums;
}

/**
 * Reads the whole journal once if nothing is kept yet (the first reading, shared by callers
 * that overlap); the accounting page starts it while it shows the day.
 */
export function prepareWholeJournalTotals(): Promise<unknown> {
  if (running) return Promise.resolve();
  reading ??= brought().finally(() => {
    reading = undefined;
  });
  return reading;
}

/** The totals and number of entries of the whole journal, with or without opening funds. */
export async function wholeJournalTotals(
  includeOpeningFund: boolean,
): Promise<{ totals: { income: number; expense: number; balance: number }; count: number }> {
  await prepareWholeJournalTotals();
  // Read again here, where a live query is listening: the keys and the entries added since.
  const sums = await brought();
  const income = sums.income + (includeOpeningFund ? sums.fundIncome : 0);
  const expense = sums.expense + (includeOpeningFund ? sums.fundExpense : 0);
  return {
    totals: { income, expense, balance: income - expense },
    count: sums.count - (includeOpeningFund ? 0 : sums.fundCount),
  };
}
