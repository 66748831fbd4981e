// The reads of the debts page: the newest debts first through the `date` index, only as many
// as the table has drawn so far, with the contacts of those debts, so the first rows show at
// once however many debts and contacts the shop has.
import { db } from '../database/db';
import { newestFirst } from '../database/datedReads';
import { readKeys } from '../database/readRecord';
import type { Contact, Credit } from '../database/records';
import type { CreditFilter } from './creditRows';

export interface ListedCredits {
  filter: CreditFilter;
  /** How many debts were asked for: fewer came when the list ends there. */
  limit: number;
  credits: Credit[];
  /** How many debts the filter holds in all, counted through an index. */
  total: number;
  /** The contacts of the listed debts that exist, by id. */
  contacts: Map<number, Contact>;
}

export async function latestCredits(filter: CreditFilter, limit: number): Promise<ListedCredits> {
  const [credits, total] = await Promise.all([
    newestFirst(db.credits, 'date', {
      keep: filter === 'ALL' ? undefined : (credit) => credit.type === filter,
      limit,
      withUnreadable: true,
    }),
    filter === 'ALL'
      ? db.credits.orderBy('date').count()
      : db.credits.where('type').equals(filter).count(),
  ]);
  const contacts = await contactsNamedBy(credits);
  return { filter, limit, credits, total, contacts };
}

/** The contacts that the debts name and that exist, by id, in one bulk read. */
export async function contactsNamedBy(
  credits: readonly Pick<Credit, 'contactId'>[],
): Promise<Map<number, Contact>> {
  const ids = readKeys(credits.map((credit) => credit.contactId));
  const found = await db.contacts.bulkGet(ids);
  const contacts = new Map<number, Contact>();
  found.forEach((contact, index) => {
    if (contact) contacts.set(ids[index], contact);
  });
  return contacts;
}

/** Every contact, in key order, for the form's choice. */
export const allContacts = () => db.contacts.toArray();
