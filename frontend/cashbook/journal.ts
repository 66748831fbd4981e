// The accounting journal: entries are only ever added, each by the change that causes it.
import type { Collection } from 'dexie';
import { db } from '../database/db';
import { readNumber } from '../database/readRecord';
import { CreditType, TransactionType } from '../database/enums';
import {
  TransactionCategory,
  TransactionReferenceType,
  type FinancialTransaction,
} from '../database/records';

/** True for the category of a shift's opening fund, compared exactly. */
export function isOpeningFundCategory(category: unknown): boolean {
  return category === TransactionCategory.OPENING_FUND;
}

/** The income booked for a sale paid in cash or by mobile money. */
export function saleIncomeEntry(
  saleId: number,
  totalAmount: number,
  shiftId: number,
  date = new Date(),
): FinancialTransaction {
  return {
    date,
    type: TransactionType.INCOME,
    amount: totalAmount,
    category: TransactionCategory.SALE,
    description: `Vente flash #${saleId}`,
    referenceId: saleId,
    referenceType: TransactionReferenceType.SALE,
    shiftId,
  };
}

export interface CreditSettlementBooking {
  creditId: number;
  creditType: unknown;
  amount: number;
  contactName: string;
  /** Already trimmed; empty when none was typed. */
  reason: string;
  shiftId: number;
}

/** The entry booked for a payment on a debt: income for a customer debt, expense otherwise. */
export function creditSettlementEntry(
  booking: CreditSettlementBooking,
  date = new Date(),
): FinancialTransaction {
  const motive = booking.reason === '' ? '' : ` — Motif : ${booking.reason}`;
  return {
    date,
    type:
      booking.creditType === CreditType.CUSTOMER_CREDIT
        ? TransactionType.INCOME
        : TransactionType.EXPENSE,
    amount: booking.amount,
    category: TransactionCategory.CREDIT_SETTLEMENT,
    description: `Règlement dette individuelle — ${booking.contactName}${motive}`,
    referenceId: booking.creditId,
    referenceType: TransactionReferenceType.CREDIT,
    shiftId: booking.shiftId,
  };
}

/** The income booked for a shift's opening fund when the shift closes. */
export function openingFundEntry(
  shiftId: number,
  openBalance: number,
  date = new Date(),
): FinancialTransaction {
  return {
    date,
    type: TransactionType.INCOME,
    amount: openBalance,
    category: TransactionCategory.OPENING_FUND,
    description: `Fond de caisse initial — recette #${shiftId}`,
    referenceId: shiftId,
    referenceType: TransactionReferenceType.SHIFT_OPENING_BALANCE,
    shiftId,
  };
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

/** A manual income or expense typed on the accounting page. */
export interface ManualEntryFields {
  type: TransactionType;
  amount: number;
  /** Kept exactly as typed, like the description. */
  category: string;
  description: string;
}

/** Adds a manual entry, booked to the given open shift or to 0 when none is open. */
export function addManualEntry(
  fields: ManualEntryFields,
  shiftId: number | undefined,
): Promise<number> {
  return db.financialTransactions.add({
    date: new Date(),
    type: fields.type,
    amount: fields.amount,
    category: fields.category,
    description: fields.description,
    shiftId: shiftId ?? 0,
  });
}

/**
 * The entries dated between two moments (either may be open), newest first, through the `date`
 * index; entries without a date value are not in the index and so in no period.
 */
export function journalNewestFirst(
  from?: Date,
  to?: Date,
): Collection<FinancialTransaction, number> {
  const byDate = db.financialTransactions.where('date');
  if (from && to) return byDate.between(from, to, true, true).reverse();
  if (from) return byDate.aboveOrEqual(from).reverse();
  if (to) return byDate.belowOrEqual(to).reverse();
  return db.financialTransactions.orderBy('date').reverse();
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
  return db.financialTransactions
    .where('date')
    .between(from, to, true, true)
    .filter((entry) => includeOpeningFund || !isOpeningFundCategory(entry.category))
    .toArray();
}
