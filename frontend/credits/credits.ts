// Debts between the shop and its contacts: derived amounts and the writes that keep
// every contact's balance equal to the effect of its credits.
import type { Transaction } from 'dexie';
import { db } from '../database/db';
import { CreditType } from '../database/enums';
import { Refusal } from '../database/outcome';
import {
  figureForWrite,
  keyForWrite,
  listForWrite,
  unreadableValueMessage,
} from '../database/readForWrite';
import { readList, readNumber, readObject, readText } from '../database/readRecord';
import { type Contact, CreditStatus, type Credit, type CreditPayment } from '../database/records';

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

/**
 * Adds `delta` to a contact's balance when the contact exists, inside the caller's transaction.
 * A contact reference or a balance that cannot be read refuses the whole write.
 */
export async function moveContactBalance(
  tx: Transaction,
  contactId: unknown,
  delta: number,
): Promise<void> {
  // A credit may name no contact, or one deleted since: no balance to correct then.
  const key = keyForWrite(contactId, 'le contact de cette dette');
  if (key === undefined) return;
  const contacts = tx.table<Contact, number>('contacts');
  const contact = await contacts.get(key);
  if (!contact) return;
  const what = `le solde du contact « ${readText(contact.name)} »`;
  const balance = figureForWrite(contact.balance, what);
  await contacts.update(key, { balance: balance + delta });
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
 * corrects a balance twice. An unreadable amount, contact or balance throws a `Refusal`.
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
      -balanceEffect(stored.type, remainingForWrite(stored)),
    );
    await db.credits.delete(id);
    return true;
  });
}
