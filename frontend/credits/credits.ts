// Debts between the shop and its contacts: derived amounts and the writes that keep
// every contact's balance equal to the effect of its credits. The one writer of debts.
import type { Transaction } from 'dexie';
import { db } from '../database/db';
import { CreditType } from '../database/enums';
import { Refusal } from '../database/outcome';
import { atFieldPrecision } from '../database/numberText';
import {
  figureForWrite,
  listForWrite,
  quotedStoredValue,
  unreadableValueMessage,
} from '../database/readForWrite';
import { readFigure, readList, readNumber, readObject } from '../database/readRecord';
import { CreditStatus, type Credit, type CreditPayment } from '../database/records';
import { moveContactBalance } from './contacts';

type StoredCredit = Partial<Pick<Credit, 'amount' | 'remainingAmount' | 'paymentHistory'>>;

// `remainingAmount` when present (not missing or null), else `amount`.
const remainingField = (credit: StoredCredit): unknown => credit.remainingAmount ?? credit.amount;

/**
 * What is still owed, as the screens show it: `remainingAmount`, else `amount`, else 0 (a
 * stored 0 stays 0). A stored value that reads as no number counts as 0, so that no payment
 * can be booked against it.
 */
export function creditRemaining(credit: StoredCredit): number {
  return readNumber(remainingField(credit));
}

/**
 * Whether an amount is still owed as the screens show it: above 0 at the precision of the
 * amount fields. A remaining of 4.5e-13, left by binary arithmetic on unrounded amounts, is paid.
 */
export function isOwed(amount: number): boolean {
  return atFieldPrecision(amount) > 0;
}

/** The sum of the part payments made on the credit, as the screens show it. */
export function creditPaid(credit: StoredCredit): number {
  return readList(credit.paymentHistory).reduce<number>(
    (sum, payment) => sum + readNumber(readObject(payment).amount),
    0,
  );
}

/** What remains, for a write that computes from it; an unreadable amount refuses the write. */
export function remainingForWrite(credit: StoredCredit): number {
  return figureForWrite(remainingField(credit), 'le montant restant de cette dette');
}

/** The payment history, for a write that keeps it; a history that is no list refuses the write. */
export function historyForWrite(credit: StoredCredit): CreditPayment[] {
  return listForWrite<CreditPayment>(
    credit.paymentHistory,
    'l’historique des paiements de cette dette',
  );
}

/** What was paid, for a write that computes from it; an unreadable payment refuses the write. */
function paidForWrite(credit: StoredCredit): number {
  return historyForWrite(credit).reduce<number>((sum, payment) => {
    const what = 'un paiement de cette dette';
    if (typeof payment !== 'object' || payment === null) {
      throw new Refusal(unreadableValueMessage(what, payment));
    }
    return sum + figureForWrite(payment.amount, what);
  }, 0);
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

/**
 * Records a new debt and books its effect on the contact's balance; returns the new id. A
 * balance that cannot be read throws a `Refusal`, and nothing is stored.
 */
export function createCredit(input: CreditInput): Promise<number> {
  return db.transaction('rw', db.credits, db.contacts, (tx) => addCredit(tx, input));
}

/**
 * Changes a debt. The stored credit is read inside the transaction, so a repeated change
 * starts from what the first one wrote. A credit deleted meanwhile is recorded anew. A stored
 * amount, payment, contact or balance that cannot be read throws a `Refusal`: nothing changes.
 */
export function changeCredit(id: number, input: CreditInput): Promise<number> {
  return db.transaction('rw', db.credits, db.contacts, async (tx) => {
    const stored = await db.credits.get(id);
    if (!stored) return addCredit(tx, input);

    const oldRemaining = remainingForWrite(stored);
    const paid = paidForWrite(stored);
    // Payments that add up to the new amount at the precision the user sees leave nothing owed.
    const left = input.amount - paid;
    const remaining = isOwed(left) ? left : 0;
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

/** A part payment on a debt, as a settlement checked it. */
export interface PartPayment {
  amount: number;
  date: Date;
  nextDueDate?: Date;
  /** Already trimmed; empty when none was typed. */
  reason: string;
}

/**
 * Books a part payment on a debt as stored in the caller's transaction (a settlement's): what
 * remains, the status, the history and the next due day, and the payment's effect on the
 * contact's balance.
 */
export async function addPayment(
  tx: Transaction,
  creditId: number,
  stored: Credit,
  part: PartPayment,
): Promise<void> {
  const payment: CreditPayment = { amount: part.amount, paymentDate: part.date };
  if (part.nextDueDate) payment.nextDueDate = part.nextDueDate;
  if (part.reason !== '') payment.reason = part.reason;
  const newRemaining = Math.max(0, remainingForWrite(stored) - part.amount);
  const changes: Partial<Credit> = {
    amount: newRemaining,
    remainingAmount: newRemaining,
    status: newRemaining <= 0 ? CreditStatus.PAID : CreditStatus.PARTIAL,
    paymentHistory: [...historyForWrite(stored), payment],
  };
  if (part.nextDueDate) changes.dueDate = part.nextDueDate;
  await db.credits.update(creditId, changes);
  await moveContactBalance(tx, stored.contactId, -balanceEffect(stored.type, part.amount));
}

/** What a deletion did: `false` when the debt was already gone. */
export type DeletedCredit = false | { balanceKept?: string };

/**
 * Deletes a debt and takes its effect off the contact's balance, from the amounts stored
 * at that moment: a credit already deleted changes nothing, so a repeated delete never
 * corrects a balance twice. An unreadable contact or balance throws a `Refusal`. A remaining
 * amount that cannot be read, which the screens count as 0, does not stop the deletion: the
 * balance is left as it stands and `balanceKept` holds the message that says so.
 */
export function deleteCredit(credit: Pick<Credit, 'id'>): Promise<DeletedCredit> {
  const id = credit.id;
  if (id === undefined) return Promise.resolve(false);
  return db.transaction('rw', db.credits, db.contacts, async (tx): Promise<DeletedCredit> => {
    const stored = await db.credits.get(id);
    if (!stored) return false;
    const remaining = remainingField(stored);
    if (readFigure(remaining).kind === 'unreadable') {
      await db.credits.delete(id);
      return { balanceKept: balanceKeptMessage(remaining) };
    }
    await moveContactBalance(
      tx,
      stored.contactId,
      -balanceEffect(stored.type, remainingForWrite(stored)),
    );
    await db.credits.delete(id);
    return {};
  });
}

function balanceKeptMessage(remaining: unknown): string {
  return (
    `La dette a été supprimée. Son montant restant enregistré, ${quotedStoredValue(remaining)}, ` +
    'est illisible : le solde du contact n’a pas été modifié.'
  );
}
