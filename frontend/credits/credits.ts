// Debts between the shop and its contacts: derived amounts and the writes that keep
// every contact's balance equal to the effect of its credits.
import type { Transaction } from 'dexie';
import { db } from '../database/db';
import { CreditType } from '../database/enums';
import { type Contact, CreditStatus, type Credit, type CreditPayment } from '../database/records';

type StoredCredit = Partial<Pick<Credit, 'amount' | 'remainingAmount' | 'paymentHistory'>>;

/**
 * What is still owed: `remainingAmount`, else `amount`, else 0 (a stored 0 stays 0). A stored
 * value that reads as no number counts as 0, so that no payment can be booked against it.
 */
export function creditRemaining(credit: StoredCredit): number {
  return finiteOrZero(credit.remainingAmount ?? credit.amount ?? 0);
}

function finiteOrZero(value: unknown): number {
  const number = typeof value === 'number' || typeof value === 'string' ? Number(value) : NaN;
  return Number.isFinite(number) ? number : 0;
}

/** The sum of the part payments made on the credit. */
export function creditPaid(credit: StoredCredit): number {
  const history: Partial<CreditPayment>[] = Array.isArray(credit.paymentHistory)
    ? credit.paymentHistory
    : [];
  return history.reduce((sum, payment) => sum + finiteOrZero(payment?.amount ?? 0), 0);
}

/** What a credit of this type and remaining amount adds to its contact's balance. */
export function balanceEffect(type: CreditType | string, amount: number): number {
  return type === CreditType.CUSTOMER_CREDIT ? amount : -amount;
}

/** The status that follows from what remains and what was paid. */
export function creditStatusFor(remaining: number, paid: number): CreditStatus {
  if (remaining === 0) return CreditStatus.PAID;
  return paid > 0 ? CreditStatus.PARTIAL : CreditStatus.PENDING;
}

export interface CreditInput {
  contactId: number;
  type: CreditType;
  /** The original amount, a finite number above 0. */
  amount: number;
  description: string;
  dueDate?: Date;
  /** When the debt arose; now when not given. */
  date?: Date;
}

/** Adds `delta` to a contact's balance when the contact exists, inside the caller's transaction. */
export async function moveContactBalance(
  tx: Transaction,
  contactId: unknown,
  delta: number,
): Promise<void> {
  // A malformed stored credit may name no usable contact key.
  if (typeof contactId !== 'number' || !Number.isFinite(contactId)) return;
  const contacts = tx.table<Contact, number>('contacts');
  const contact = await contacts.get(contactId);
  if (!contact) return;
  const balance = Number(contact.balance ?? 0) || 0;
  await contacts.update(contactId, { balance: balance + delta });
}

function newCredit(input: CreditInput): Credit {
  const credit: Credit = {
    contactId: input.contactId,
    type: input.type,
    amount: input.amount,
    originalAmount: input.amount,
    remainingAmount: input.amount,
    date: input.date ?? new Date(),
    status: CreditStatus.PENDING,
    description: input.description,
    paymentHistory: [],
  };
  if (input.dueDate) credit.dueDate = input.dueDate;
  return credit;
}

/**
 * Records a new debt and books its effect on the contact's balance, inside the caller's
 * transaction (a credit sale's). Returns the new id.
 */
export async function addCredit(tx: Transaction, input: CreditInput): Promise<number> {
  const id = await tx.table<Credit, number>('credits').add(newCredit(input));
  await moveContactBalance(tx, input.contactId, balanceEffect(input.type, input.amount));
  return id;
}

/** Records a new debt and books its effect on the contact's balance. Returns the new id. */
export function createCredit(input: CreditInput): Promise<number> {
  return db.transaction('rw', db.credits, db.contacts, (tx) => addCredit(tx, input));
}

/**
 * Changes a debt. The stored credit is read inside the transaction, so a repeated change
 * starts from what the first one wrote. A credit deleted meanwhile is recorded anew.
 */
export function changeCredit(id: number, input: CreditInput): Promise<number> {
  return db.transaction('rw', db.credits, db.contacts, async (tx) => {
    const stored = await db.credits.get(id);
    if (!stored) return addCredit(tx, input);

    const oldRemaining = creditRemaining(stored);
    const paid = creditPaid(stored);
    const remaining = Math.max(0, input.amount - paid);
    const status = creditStatusFor(remaining, paid);

    await moveContactBalance(tx, stored.contactId, -balanceEffect(stored.type, oldRemaining));
    await moveContactBalance(tx, input.contactId, balanceEffect(input.type, remaining));

    const changes: Partial<Credit> = {
      contactId: input.contactId,
      type: input.type,
      amount: remaining,
      originalAmount: input.amount,
      remainingAmount: remaining,
      status,
      // Dexie removes a field updated to undefined.
      dueDate: input.dueDate,
      description: input.description,
    };
    await db.credits.update(id, changes);
    return id;
  });
}

/**
 * Deletes a debt and takes its effect off the contact's balance, from the amounts stored
 * at that moment: a credit already deleted changes nothing, so a repeated delete never
 * corrects a balance twice.
 */
export function deleteCredit(credit: Pick<Credit, 'id'>): Promise<boolean> {
  const id = credit.id;
  if (id === undefined) return Promise.resolve(false);
  return db.transaction('rw', db.credits, db.contacts, async (tx) => {
    const stored = await db.credits.get(id);
    if (!stored) return false;
    await moveContactBalance(
      tx,
      stored.contactId,
      -balanceEffect(stored.type, creditRemaining(stored)),
    );
    await db.credits.delete(id);
    return true;
  });
}
