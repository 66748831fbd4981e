// The debts whose due moment has passed and that are not fully paid, announced above every page.
import { db } from '../database/db';
import { byId } from '../database/byId';
import { readDate, readKey, readText } from '../database/readRecord';
import { contactsNamedBy } from './creditQueries';
import { creditRemaining, isOwed } from './credits';
import { CreditStatus, type Credit } from '../database/records';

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

/** What one reading of the open debts found. */
export interface OpenCreditReading {
  /** The open debts read that have a due moment, in the order of the `status` index. */
  credits: DatedOpenCredit[];
  /** When a limit stopped the reading: the last open debt read, dated or not. */
  through?: Credit;
}

/**
 * The open debts that have a due moment, "PARTIAL" before "PENDING", each group by ascending
 * id (the order of the `status` index). Reads only the open debts, through that index, one
 * request per status (a walk of the index over both statuses costs a step per debt), and their
 * contacts in one bulk read. `limit` bounds the open debts read, taken in that order, for the
 * first banners; such a short reading runs while a long one may be under way, so it sends all
 * its requests at once, the contacts read whole beside the debts (a few thousand small records)
 * rather than after them, behind the long reading's requests. Any failure gives an empty list
 * until the next reading.
 */
export async function readOpenCredits(limit = Infinity): Promise<OpenCreditReading> {
  try {
    const limited = Number.isFinite(limit);
    const [partial, pending, everyContact] = await Promise.all([
      openCreditsOf(CreditStatus.PARTIAL, limit),
      openCreditsOf(CreditStatus.PENDING, limit),
      // Keys are positive: a range of its own, not the whole store that other pages read.
      limited ? db.contacts.where(':id').above(0).toArray() : undefined,
    ]);
    const open = partial.concat(pending).slice(0, limit);
    const dated = open.flatMap((credit) => {
      const dueDate = readDate(credit.dueDate);
      return dueDate ? [{ credit, dueTime: dueDate.getTime() }] : [];
    });
    const contacts = everyContact
      ? byId(everyContact)
      : await contactsNamedBy(dated.map(({ credit }) => credit));
    const credits = dated.map(({ credit, dueTime }) => ({
      ...credit,
      contactName:
        readText(contacts.get(readKey(credit.contactId) ?? -1)?.name) || unknownContactName,
      remaining: creditRemaining(credit),
      dueTime,
    }));
    return { credits, through: open.length === limit ? open.at(-1) : undefined };
  } catch (error) {
    console.error(error);
    return { credits: [] };
  }
}

/** The dated open debts, read whole (see `readOpenCredits`). */
export async function datedOpenCredits(): Promise<DatedOpenCredit[]> {
  return (await readOpenCredits()).credits;
}

/** Whether an open debt comes after another in the order of the `status` index. */
function comesAfter(credit: Credit, other: Credit): boolean {
  const status = String(credit.status);
  const otherStatus = String(other.status);
  if (status !== otherStatus) return status > otherStatus;
  return (credit.id ?? 0) > (other.id ?? 0);
}

/**
 * A fresh reading of the first open debts in front of an older reading of them all: the
 * debts the fresh one went through are taken from it, the rest from the older one.
 */
export function freshFirst(
  first: OpenCreditReading,
  older: readonly DatedOpenCredit[],
): DatedOpenCredit[] {
  const through = first.through;
  if (!through) return first.credits;
  return first.credits.concat(older.filter((credit) => comesAfter(credit, through)));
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
  return alerts.filter((alert) => isOwed(alert.remaining));
}
