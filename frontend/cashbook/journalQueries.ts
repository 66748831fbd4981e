// Reads of the accounting journal: a shift's entries and takings, and the entries of a period.
import { db } from '../database/db';
import { newestFirst, oldestFirst } from '../database/datedReads';
import { readNumber } from '../database/readRecord';
import { TransactionType } from '../database/enums';
import {
  TransactionCategory,
  TransactionReferenceType,
  type FinancialTransaction,
} from '../database/records';

/** True for the category of a shift's opening fund, compared exactly. */
export function isOpeningFundCategory(category: unknown): boolean {
  return category === TransactionCategory.OPENING_FUND;
}

/** The entries booked to one shift, through the `shiftId` index. */
export function entriesOfShift(shiftId: number): Promise<FinancialTransaction[]> {
  return db.financialTransactions.where('shiftId').equals(shiftId).toArray();
}

/**
 * Whether the shift's opening fund has already been booked. Its entry carries the shift's id,
 * so the shift's own entries are searched (through the `shiftId` index) rather than the whole
 * journal, which grows by one entry per sale.
 */
export async function hasOpeningFundEntry(shiftId: number): Promise<boolean> {
  const found = await db.financialTransactions
    .where('shiftId')
    .equals(shiftId)
    .filter(
      (entry) =>
        entry.referenceType === TransactionReferenceType.SHIFT_OPENING_BALANCE &&
        entry.referenceId === shiftId,
    )
    .first();
  return found !== undefined;
}

export interface ShiftTakings {
  /** Incomes other than the opening fund. */
  incomes: number;
  expenses: number;
}

/**
 * Sums a shift's incomes (the opening fund left out) and expenses, each amount read as the
 * journal shows it (an amount that reads as no number shows, and counts, as 0).
 */
export function shiftTakings(entries: readonly FinancialTransaction[]): ShiftTakings {
  let incomes = 0;
  let expenses = 0;
  for (const entry of entries) {
    const amount = readNumber(entry.amount);
    if (entry.type === TransactionType.INCOME && !isOpeningFundCategory(entry.category)) {
      incomes += amount;
    } else if (entry.type === TransactionType.EXPENSE) {
      expenses += amount;
    }
  }
  return { incomes, expenses };
}

/** What a read of the journal by date takes: a span (open ends), a test, a limit. */
export interface JournalRead {
  from?: Date;
  to?: Date;
  keep?: (entry: FinancialTransaction) => boolean;
  limit?: number;
}

/**
 * The entries dated between two moments (either may be open), newest first, through the `date`
 * index, each placed by the moment its stored date reads as. The whole journal (no bound at
 * all) also holds the entries whose stored date reads as no moment, last; entries without a
 * date value are not in the index and so nowhere.
 */
export function journalNewestFirst({ from, to, keep, limit }: JournalRead = {}): Promise<
  FinancialTransaction[]
> {
  const whole = from === undefined && to === undefined;
  return newestFirst(db.financialTransactions, 'date', {
    span: { from, to },
    keep,
    limit,
    withUnreadable: whole,
  });
}

/**
 * The entries dated from `from` to `to` inclusive, oldest first, without the opening funds
 * unless asked: what a report prints, whatever the page shows.
 */
export function entriesInRange(
  from: Date,
  to: Date,
  includeOpeningFund: boolean,
): Promise<FinancialTransaction[]> {
  return oldestFirst(db.financialTransactions, 'date', {
    span: { from, to },
    keep: (entry) => includeOpeningFund || !isOpeningFundCategory(entry.category),
  });
}
