// The debts whose due moment has passed and that are not fully paid, announced above every page.
import { db } from '../database/db';
import { readDate, readText } from '../database/readRecord';
import { creditRemaining } from './credits';
import { CreditStatus, type Contact, type Credit } from '../database/records';

export interface DueCreditAlert extends Credit {
  /** The contact's name; "Inconnu" when the contact is gone or its name is empty. */
  contactName: string;
  remaining: number;
}

export const unknownContactName = 'Inconnu';

/**
 * The open debts due at `now`, "PARTIAL" before "PENDING", each group by ascending id (the
 * order of the `status` index). Reads only the open debts, through that index, and their
 * contacts in one bulk read. Any failure gives an empty list until the next computation.
 */
export async function dueCreditAlerts(now: Date): Promise<DueCreditAlert[]> {
  try {
    const open = await db.credits
      .where('status')
      .anyOf(CreditStatus.PARTIAL, CreditStatus.PENDING)
      .toArray();
    const due = open.filter((credit) => {
      const dueDate = readDate(credit.dueDate);
      return dueDate !== undefined && dueDate.getTime() <= now.getTime();
    });
    const contactIds = [
      ...new Set(due.map((credit) => credit.contactId).filter((id) => typeof id === 'number')),
    ];
    const contacts = await db.contacts.bulkGet(contactIds);
    const byId = new Map<number, Contact>();
    contacts.forEach((contact, index) => {
      if (contact) byId.set(contactIds[index], contact);
    });
    return due.map((credit) => ({
      ...credit,
      contactName: readText(byId.get(credit.contactId)?.name) || unknownContactName,
      remaining: creditRemaining(credit),
    }));
  } catch (error) {
    console.error(error);
    return [];
  }
}

/** The alerts that show a banner: those with something left to pay. */
export function bannerAlerts(alerts: readonly DueCreditAlert[]): DueCreditAlert[] {
  return alerts.filter((alert) => alert.remaining > 0);
}
