import type { TransactionType } from '../enums';

export const TransactionCategory = {
  SALE: 'VENTE',
  CREDIT_SETTLEMENT: 'CREDIT_REGLEMENT',
  OPENING_FUND: 'FOND_CAISSE_INITIAL',
} as const;
export type TransactionCategory = (typeof TransactionCategory)[keyof typeof TransactionCategory];

export const TransactionReferenceType = {
  SALE: 'sale',
  CREDIT: 'credit',
  SHIFT_OPENING_BALANCE: 'SHIFT_OPENING_BALANCE',
} as const;
export type TransactionReferenceType =
  (typeof TransactionReferenceType)[keyof typeof TransactionReferenceType];

/** A journal entry (store `financialTransactions`). */
export interface FinancialTransaction {
  id?: number;
  date: Date;
  type: TransactionType;
  amount: number;
  /** A `TransactionCategory` value, or any text typed for a manual entry. */
  category: string;
  description: string;
  referenceId?: number;
  referenceType?: TransactionReferenceType;
  /** 0 for a manual entry booked while no shift was open. */
  shiftId: number;
}
