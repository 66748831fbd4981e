// What the accounting page shows of the journal: the period's moments, the opening-fund view,
// the search and the three totals. Plain rules; the page reads the entries through the `date`
// index with these moments.
import { TransactionType } from '../database/enums';
import { formatDateTime } from '../database/format';
import { readDate, readNumber } from '../database/readRecord';
import { dayBounds, localToday } from '../database/days';
import { wholeJournalTotals } from './wholeJournalTotals';
import { isOpeningFundCategory, journalNewestFirst } from '../cashbook/journalQueries';
import type { FinancialTransaction } from '../database/records';

export const AccountingPeriod = {
  DAILY: 'daily',
  WEEKLY: 'weekly',
  MONTHLY: 'monthly',
  ALL: 'all',
} as const;
export type AccountingPeriod = (typeof AccountingPeriod)[keyof typeof AccountingPeriod];

export const periodButtons: readonly { period: AccountingPeriod; label: string }[] = [
  { period: AccountingPeriod.DAILY, label: 'Jour' },
  { period: AccountingPeriod.WEEKLY, label: 'Semaine' },
  { period: AccountingPeriod.MONTHLY, label: 'Mois' },
  { period: AccountingPeriod.ALL, label: 'Tout' },
];

/** The moments that bound a period at `now`; a missing bound is open. */
export interface PeriodMoments {
  from?: Date;
  to?: Date;
}

export function periodMoments(period: AccountingPeriod, now: Date = new Date()): PeriodMoments {
  const year = now.getFullYear();
  const month = now.getMonth();
  const day = now.getDate();
  switch (period) {
    case AccountingPeriod.DAILY:
      return dayBounds(localToday(now)) ?? {};
    case AccountingPeriod.WEEKLY: {
      // Seven calendar days back at the same clock time, with no upper bound.
      const from = new Date(now.getTime());
      from.setDate(day - 7);
      return { from };
    }
    case AccountingPeriod.MONTHLY:
      return { from: new Date(year, month, 1), to: new Date(year, month + 1, 0, 23, 59, 59, 999) };
    default:
      return {};
  }
}

/** A stored amount read as a number: missing or unreadable amounts count 0. */
export function amountOf(entry: Pick<FinancialTransaction, 'amount'>): number {
  return readNumber(entry.amount);
}

/** What the search looks in, lower-cased: category, label, type, plain amount, date and day. */
export function journalSearchText(entry: FinancialTransaction): string {
  const date = readDate(entry.date);
  return [
    String(entry.category ?? ''),
    String(entry.description ?? ''),
    String(entry.type ?? ''),
    String(amountOf(entry)),
    formatDateTime(date),
    date ? localToday(date) : '',
  ]
    .join(' ')
    .toLowerCase();
}

/** The test that keeps an entry on screen: the opening-fund view, then the search. */
export function journalFilter(
  includeOpeningFund: boolean,
  search: string,
): (entry: FinancialTransaction) => boolean {
  const wanted = search.trim().toLowerCase();
  return (entry) =>
    (includeOpeningFund || !isOpeningFundCategory(entry.category)) &&
    (wanted === '' || journalSearchText(entry).includes(wanted));
}

export interface JournalTotals {
  income: number;
  expense: number;
  balance: number;
}

export function addToTotals(totals: JournalTotals, entry: FinancialTransaction): void {
  if (entry.type === TransactionType.INCOME) totals.income += amountOf(entry);
  else if (entry.type === TransactionType.EXPENSE) totals.expense += amountOf(entry);
  totals.balance = totals.income - totals.expense;
}

export function journalTotals(entries: Iterable<FinancialTransaction>): JournalTotals {
  const totals = { income: 0, expense: 0, balance: 0 };
  for (const entry of entries) addToTotals(totals, entry);
  return totals;
}

export interface JournalView {
  totals: JournalTotals;
  /** How many entries are shown in all. */
  count: number;
  /** The entries shown, newest first, when they were read whole to be summed. */
  entries?: FinancialTransaction[];
}

/**
 * The totals of the entries shown for a period, the moment taken now, with the entries
 * themselves. The whole journal without a search is summed from kept totals instead, and its
 * rows are then read a slice at a time.
 */
export async function periodView(
  period: AccountingPeriod,
  includeOpeningFund: boolean,
  search: string,
): Promise<JournalView> {
  if (period === AccountingPeriod.ALL && search.trim() === '') {
    return wholeJournalTotals(includeOpeningFund);
  }
  const { from, to } = periodMoments(period, new Date());
  // One read of the period through the index, far quicker than walking a cursor; tested here.
  const entries = await journalNewestFirst({
    from,
    to,
    keep: journalFilter(includeOpeningFund, search),
  });
  return { totals: journalTotals(entries), count: entries.length, entries };
}
