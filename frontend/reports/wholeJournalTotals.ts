// The totals of the whole journal, for the accounting page's "Tout" without a search: every entry
// the `date` index holds, as the page lists them. Entries are mostly added, so the sums over the
// entries up to a key are kept: the journal is read once, in slices, and each later reading adds
// only the entries stored since. Any other change to an entry already summed (an edit, a
// deletion, a restore, in this tab or in another) drops what is kept, and the next reading
// starts again from the first entry.
import { cmp, Dexie, RangeSet, rangesOverlap, type IndexableType } from 'dexie';
import { db } from '../database/db';
import { isIndexKey } from '../database/datedReads';
import { TransactionType } from '../database/enums';
import type { FinancialTransaction } from '../database/records';
import { isOpeningFundCategory } from '../cashbook/journalQueries';
import { readNumber } from '../database/readRecord';

interface RunningSums {
  firstKey: IndexableType | undefined;
  /** The last key summed; undefined before the first. */
  lastKey: IndexableType | undefined;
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
// Counts the drops, so that a reading begun before a drop does not keep what it summed.
let drops = 0;

function emptySums(firstKey: IndexableType | undefined): RunningSums {
  return {
    firstKey,
    lastKey: undefined,
    income: 0,
    fundIncome: 0,
    expense: 0,
    fundExpense: 0,
    count: 0,
    fundCount: 0,
  };
}

function dropKeptSums(): void {
  running = undefined;
  drops += 1;
}

const journalKeysPart = `idb://${db.name}/financialTransactions/`;

let following = false;
/** From the first reading on, drops the kept sums when an entry already summed changes. */
function followChanges(): void {
  if (following) return;
  following = true;
  // Every tab hears of every change, as the keys it touched: an addition touches keys after the
  // last one summed, anything else (an edit, a deletion, a restore) touches those before.
  Dexie.on('storagemutated', (parts) => {
    const last = running?.lastKey;
    if (last === undefined) return;
    const changed = parts[journalKeysPart] ?? parts.all;
    if (changed && rangesOverlap(changed, new RangeSet(-Infinity, last))) dropKeptSums();
  });
}

/** Adds an entry as "Tout" lists it: every entry whose date the `date` index holds. */
function addEntry(sums: RunningSums, entry: FinancialTransaction): void {
  if (!isIndexKey(entry.date)) return;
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
    const table = db.financialTransactions;
    const after =
      sums.lastKey === undefined ? table.toCollection() : table.where(':id').above(sums.lastKey);
    const slice = await after.limit(sliceSize).toArray();
    for (const entry of slice) addEntry(sums, entry);
    // Read in key order: the slice's last key is the greatest summed.
    if (slice.length > 0) sums.lastKey = slice[slice.length - 1].id;
    if (slice.length < sliceSize) return;
  }
}

const sameKey = (a: IndexableType | undefined, b: IndexableType | undefined) =>
  a === undefined || b === undefined ? a === b : cmp(a, b) === 0;

async function brought(): Promise<RunningSums> {
  followChanges();
  const dropsBefore = drops;
  const table = db.financialTransactions;
  const [firstKey, lastKey] = await Promise.all([
    table.orderBy(':id').firstKey(),
    table.orderBy(':id').lastKey(),
  ]);
  // A journal whose first key changed, or whose last key moved back, lost entries.
  const kept =
    running &&
    sameKey(running.firstKey, firstKey) &&
    (running.lastKey === undefined || (lastKey !== undefined && cmp(lastKey, running.lastKey) >= 0))
      ? running
      : emptySums(firstKey);
  const sums = { ...kept };
  await addEntriesAfter(sums);
  if (drops === dropsBefore) running = sums;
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
