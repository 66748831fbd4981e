// The accounting journal: entries are only ever added, each by the change that causes it.
import { db } from '../database/db';
import { CreditType, TransactionType } from '../database/enums';
import {
  TransactionCategory,
  TransactionReferenceType,
  type FinancialTransaction,
} from './records';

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

/** Sums a shift's incomes (the opening fund left out) and expenses. */
export function shiftTakings(entries: readonly FinancialTransaction[]): ShiftTakings {
  let incomes = 0;
  let expenses = 0;
  for (const entry of entries) {
    const amount = Number(entry.amount ?? 0) || 0;
    if (entry.type === TransactionType.INCOME && !isOpeningFundCategory(entry.category)) {
      incomes += amount;
    } else if (entry.type === TransactionType.EXPENSE) {
      expenses += amount;
    }
  }
  return { incomes, expenses };
}
