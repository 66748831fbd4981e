// What the debts page shows for each stored debt, read safely from whatever the record holds.
import { CreditType } from '../database/enums';
import { formatDateTime } from '../database/format';
import { readDate, readKey, readText } from '../database/readRecord';
import { shownOriginalAmount } from './creditForm';
import { creditPaid, creditRemaining, isOwed } from './credits';
import { CreditStatus, type Contact, type Credit } from '../database/records';

export type CreditFilter = 'ALL' | CreditType;

export interface CreditRow {
  credit: Credit;
  dateText: string;
  contactName: string;
  /** '-' when empty. */
  description: string;
  /** '-' without a due date. */
  dueText: string;
  /** Due at or before the moment of display and not paid: shown in bold red. */
  overdue: boolean;
  original: number;
  paid: number;
  remaining: number;
  customer: boolean;
  /** Any stored value other than the three statuses shows as "PENDING". */
  status: CreditStatus;
  /** "Régler" is offered while something remains at the precision the amounts are shown. */
  settleable: boolean;
}

function statusOf(value: unknown): CreditStatus {
  return value === CreditStatus.PARTIAL || value === CreditStatus.PAID
    ? value
    : CreditStatus.PENDING;
}

export function creditRow(
  credit: Credit,
  contactsById: ReadonlyMap<number, Contact>,
  now: Date,
): CreditRow {
  const due = readDate(credit.dueDate);
  const status = statusOf(credit.status);
  const remaining = creditRemaining(credit);
  return {
    credit,
    dateText: formatDateTime(readDate(credit.date)),
    contactName: contactNameOf(contactsById, credit.contactId, 'Inconnu'),
    description: readText(credit.description) || '-',
    dueText: due ? formatDateTime(due) : '-',
    overdue: due !== undefined && due.getTime() <= now.getTime() && status !== CreditStatus.PAID,
    original: shownOriginalAmount(credit),
    paid: creditPaid(credit),
    remaining,
    customer: credit.type === CreditType.CUSTOMER_CREDIT,
    status,
    settleable: isOwed(remaining),
  };
}

/** The name of the contact with that id in the page's list, or the fallback when it has none. */
export function contactNameOf(
  contactsById: ReadonlyMap<number, Contact>,
  contactId: unknown,
  fallback: string,
): string {
  const key = readKey(contactId);
  const contact = key === undefined ? undefined : contactsById.get(key);
  return contact ? readText(contact.name) : fallback;
}

export const statusBadges: Record<
  CreditStatus,
  { label: string; tone: 'red' | 'amber' | 'green' }
> = {
  PENDING: { label: 'En attente', tone: 'red' },
  PARTIAL: { label: 'Partiel', tone: 'amber' },
  PAID: { label: 'Réglé', tone: 'green' },
};
