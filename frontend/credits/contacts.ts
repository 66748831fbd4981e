// Rules of the contact register: search, balance presentation and the page's writes.
import type { Transaction } from 'dexie';
import { db } from '../database/db';
import { ContactType } from '../database/enums';
import type { Contact } from '../database/records';
import { atFieldPrecision } from '../database/numberText';
import { figureForWrite, keyForWrite } from '../database/readForWrite';
import { readNumber, readText } from '../database/readRecord';

export type ContactFilter = 'ALL' | ContactType;

export function matchesContact(contact: Contact, search: string, filter: ContactFilter): boolean {
  if (filter !== 'ALL' && contact.type !== filter) return false;
  return readText(contact.name).toLowerCase().includes(search.toLowerCase());
}

export type BalanceTone = 'neutral' | 'owed' | 'credit';

/** How a card shows a balance: its colour tone and the word beside the amount. */
export function balancePresentation(contact: Contact): { tone: BalanceTone; label: string } {
  const balance = readNumber(contact.balance);
  // A balance left at 4.5e-13 by unrounded amounts is settled, as the debts it follows are.
  if (atFieldPrecision(balance) === 0) return { tone: 'neutral', label: '' };
  if (contact.type === ContactType.SUPPLIER) {
    // Above 0 the supplier owes the shop: the shop holds an advance with it.
    return balance < 0 ? { tone: 'owed', label: 'Facture' } : { tone: 'credit', label: 'Avance' };
  }
  return balance > 0 ? { tone: 'owed', label: 'Dû' } : { tone: 'credit', label: 'Trop-perçu' };
}

export interface ContactFields {
  name: string;
  type: ContactType;
  phone: string;
  address: string;
}

/** Adds a new contact at balance 0, or rewrites the particulars of one; a balance is never set here. */
export async function storeContact(fields: ContactFields, editingId?: number): Promise<void> {
  const { name, type, phone, address } = fields;
  if (editingId === undefined) {
    await db.contacts.add({ name, type, phone, address, balance: 0 });
  } else {
    await db.contacts.update(editingId, { name, type, phone, address });
  }
}

/** A customer as typed on a sale: a name, and a telephone and address that may be empty. */
export interface CustomerParticulars {
  name: string;
  phone: string;
  address: string;
}

function customerKey(name: string): string {
  return name.trim().toLocaleLowerCase('fr-FR');
}

/**
 * Finds the customer a typed name (and telephone, when typed) stands for, among `customers`
 * when given or else the stored ones, or adds it at balance 0, inside the caller's transaction.
 */
export async function findOrAddCustomer(
  tx: Transaction,
  particulars: CustomerParticulars,
  customers?: readonly Contact[],
): Promise<number> {
  const contacts = tx.table<Contact, number>('contacts');
  const key = customerKey(particulars.name);
  const phone = particulars.phone.trim();
  const candidates =
    customers ?? (await contacts.where('type').equals(ContactType.CUSTOMER).toArray());
  const found = candidates.find(
    (contact) =>
      customerKey(String(contact.name ?? '')) === key &&
      (phone === '' || String(contact.phone ?? '').trim() === phone),
  );
  if (found?.id !== undefined) return found.id;
  const contact: Contact = {
    name: particulars.name.trim(),
    type: ContactType.CUSTOMER,
    balance: 0,
  };
  if (phone !== '') contact.phone = phone;
  const address = particulars.address.trim();
  if (address !== '') contact.address = address;
  return contacts.add(contact);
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

export async function removeContact(id: number): Promise<void> {
  await db.contacts.delete(id);
}

/** The text of a failure as the delete message shows it. */
export function errorText(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}
