// The one writer of the accounting journal: entries are only ever added, each by the change that
// causes it and inside that change's transaction (a sale, a settlement, a shift's closing), or
// on their own for a manual entry.
import Dexie, { type Table, type Transaction } from 'dexie';
import { db } from '../database/db';
import { CreditType, TransactionType } from '../database/enums';
import {
  TransactionCategory,
  TransactionReferenceType,
  type FinancialTransaction,
} from '../database/records';

/**
 * The journal's table, in the caller's transaction. The shared table writes in the transaction
 * Dexie carries along the caller's code, so that every entry goes through the one table object
 * (and whatever watches it); an entry asked for outside that transaction is refused rather than
 * written on its own.
 */
function journalOf(tx: Transaction): Table<FinancialTransaction, number> {
  if (Dexie.currentTransaction !== tx) {
    throw new Error('A journal entry is booked only inside the transaction of its change.');
  }
  return db.financialTransactions;
}

/** A sale paid in cash or by mobile money, as its takings are booked. */
export interface SaleTakings {
  saleId: number;
  totalAmount: number;
  shiftId: number;
}

/** Books the income of a sale paid at once, in the sale's transaction. */
export async function bookSaleTakings(
  tx: Transaction,
  sale: SaleTakings,
  date = new Date(),
): Promise<number> {
  return journalOf(tx).add({
    date,
    type: TransactionType.INCOME,
    amount: sale.totalAmount,
    category: TransactionCategory.SALE,
    description: `Vente flash #${sale.saleId}`,
    referenceId: sale.saleId,
    referenceType: TransactionReferenceType.SALE,
    shiftId: sale.shiftId,
  });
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

/**
 * Books a payment on a debt, in the settlement's transaction: income for a customer debt,
 * expense otherwise.
 */
export async function bookSettlement(
  tx: Transaction,
  booking: CreditSettlementBooking,
  date = new Date(),
): Promise<number> {
  const motive = booking.reason === '' ? '' : ` — Motif : ${booking.reason}`;
  return journalOf(tx).add({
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
  });
}

/** The income of a shift's opening fund, as it is booked when the shift closes. */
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

/** Books a shift's opening fund, in the transaction that closes the shift. */
export async function bookOpeningFund(
  tx: Transaction,
  shiftId: number,
  openBalance: number,
  date = new Date(),
): Promise<number> {
  return journalOf(tx).add(openingFundEntry(shiftId, openBalance, date));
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
