// The reads of the debts page: the newest debts first through the `date` index, only as many
// as the table draws, so the first rows show at once however many debts the shop has.
import { db } from '../database/db';
import type { CreditFilter } from './creditRows';
import type { Credit } from '../database/records';

export function latestCredits(filter: CreditFilter, limit: number): Promise<Credit[]> {
  let newestFirst = db.credits.orderBy('date').reverse();
  if (filter !== 'ALL') newestFirst = newestFirst.filter((credit) => credit.type === filter);
  return newestFirst.limit(limit).toArray();
}

export function creditCount(filter: CreditFilter): Promise<number> {
  return filter === 'ALL'
    ? db.credits.orderBy('date').count()
    : db.credits.where('type').equals(filter).count();
}

export const allContacts = () => db.contacts.toArray();
