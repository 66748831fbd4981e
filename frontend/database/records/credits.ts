import type { ContactType, CreditType } from '../enums';

/** A customer or supplier (store `contacts`). */
export interface Contact {
  id?: number;
  name: string;
  type: ContactType;
  phone?: string;
  address?: string;
  /** Signed, in Ariary: a customer above 0 owes the shop; a supplier below 0 is owed by it. */
  balance: number;
}

export const CreditStatus = {
  PENDING: 'PENDING',
  PARTIAL: 'PARTIAL',
  PAID: 'PAID',
} as const;
export type CreditStatus = (typeof CreditStatus)[keyof typeof CreditStatus];

/** A part payment recorded on a debt. */
export interface CreditPayment {
  amount: number;
  paymentDate: Date;
  nextDueDate?: Date;
  reason?: string;
}

/** A debt with a contact (store `credits`). */
export interface Credit {
  id?: number;
  contactId: number;
  type: CreditType;
  /** Amount still owed; kept equal to `remainingAmount`. */
  amount: number;
  originalAmount: number;
  remainingAmount: number;
  date: Date;
  dueDate?: Date;
  status: CreditStatus;
  description: string;
  paymentHistory: CreditPayment[];
}
