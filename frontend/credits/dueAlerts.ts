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

/** An open debt with a due moment, ready to become an alert once that moment has passed. */
export interface DatedOpenCredit extends DueCreditAlert {
  dueTime: number;
}

export const unknownContactName = 'Inconnu';

/** The open debts of one status by ascending id, at most `limit`: one `getAll` on the index. */
function openCreditsOf(status: CreditStatus, limit: number): Promise<Credit[]> {
  const found = db.credits.where('status').equals(status);
  return (Number.isFinite(limit) ? found.limit(limit) : found).toArray();
}

/**
 * The open debts that have a due moment, "PARTIAL" before "PENDING", each group by ascending
 * id (the order of the `status` index). Reads only the open debts, through that index, one
 * status at a time (a walk of the index over both statuses costs a step per debt), and their
 * contacts in one bulk read; `limit` bounds the open debts read, taken in that order, for the
 * first banners. Any failure gives an empty list until the next reading.
 */
export async function datedOpenCredits(limit = Infinity): Promise<DatedOpenCredit[]> {
  try {
    const partial = openCreditsOf(CreditStatus.PARTIAL, limit);
    // Read side by side when both are read whole; the pending debts fill what a limit leaves.
    const pending = Number.isFinite(limit)
      ? partial.then((found) =>
          found.length < limit ? openCreditsOf(CreditStatus.PENDING, limit - found.length) : [],
        )
      : openCreditsOf(CreditStatus.PENDING, limit);
    const open = (await partial).concat(await pending);
    const dated = open.flatMap((credit) => {
      const dueDate = readDate(credit.dueDate);
      return dueDate ? [{ credit, dueTime: dueDate.getTime() }] : [];
    });
    const contactIds = [
      ...new Set(
        dated.map(({ credit }) => credit.contactId).filter((id) => typeof id === 'number'),
      ),
    ];
    const contacts = await db.contacts.bulkGet(contactIds);
    const byId = new Map<number, Contact>();
    contacts.forEach((contact, index) => {
      if (contact) byId.set(contactIds[index], contact);
    });
    return dated.map(({ credit, dueTime }) => ({
      ...credit,
      contactName: readText(byId.get(credit.contactId)?.name) || unknownContactName,
      remaining: creditRemaining(credit),
      dueTime,
    }));
  } catch (error) {
    console.error(error);
    return [];
  }
}

/** The alerts at `now`: the dated open debts whose due moment is not later, in their order. */
export function dueAt(credits: readonly DatedOpenCredit[], now: Date): DueCreditAlert[] {
  const moment = now.getTime();
  return credits.filter((credit) => credit.dueTime <= moment);
}

/** The alerts at `now`, read afresh. */
export async function dueCreditAlerts(now: Date): Promise<DueCreditAlert[]> {
  return dueAt(await datedOpenCredits(), now);
}

/** The alerts that show a banner: those with something left to pay. */
export function bannerAlerts(alerts: readonly DueCreditAlert[]): DueCreditAlert[] {
  return alerts.filter((alert) => alert.remaining > 0);
}
