// The debt form of the debts page: its fields, filling it from a stored debt, and reading it
// into what `createCredit` / `changeCredit` take.
import { CreditType } from '../database/enums';
import { refused, succeeded, type Outcome } from '../database/outcome';
import { readNumberText } from '../database/numberText';
import { readDate, readKey, readNumber, readText } from '../database/readRecord';
import { ambiguousNumberMessage, numberFieldText, parseNumberText } from '../ui/numberText';
import { readDayField } from '../ui/dayText';
import { readTimeField } from '../ui/timeText';
import type { CreditInput } from './credits';
import { localMoment, localTimeOf, localToday } from '../database/days';
import type { Contact, Credit } from '../database/records';

export interface CreditFormFields {
  /** The chosen contact's id as text; '' when none is chosen. */
  contactId: string;
  type: CreditType;
  amountText: string;
  description: string;
  /** 'YYYY-MM-DD' or ''. */
  dueDay: string;
  /** 'HH:MM' or ''. */
  dueTime: string;
}

export const defaultDueTime = '08:00';

export const emptyCreditForm: CreditFormFields = {
  contactId: '',
  type: CreditType.CUSTOMER_CREDIT,
  amountText: '',
  description: '',
  dueDay: '',
  dueTime: defaultDueTime,
};

export const invalidCreditForm = 'Veuillez choisir un contact et saisir un montant valide.';
export const invalidDueDay = 'La date d’échéance n’est pas une date valide.';

/** The original amount shown for a debt: `originalAmount`, or `amount` when that is 0 or missing. */
export function shownOriginalAmount(credit: Partial<Credit>): number {
  return readNumber(credit.originalAmount) || readNumber(credit.amount);
}

/**
 * The form filled from a stored debt, whatever odd values it holds. A type other than
 * "CREDIT_CLIENT" (another case, a word of another tool) counts for the balance, the list's
 * colours and a settlement's journal entry as the other direction, so the form shows it so
 * too, and an unchanged save moves no balance.
 */
export function formFromCredit(credit: Partial<Credit>): CreditFormFields {
  const due = readDate(credit.dueDate);
  const contactId = readKey(credit.contactId);
  return {
    contactId: contactId === undefined ? '' : String(contactId),
    type:
      credit.type === CreditType.CUSTOMER_CREDIT
        ? CreditType.CUSTOMER_CREDIT
        : CreditType.SUPPLIER_CREDIT,
    amountText: numberFieldText(shownOriginalAmount(credit)),
    description: readText(credit.description),
    dueDay: due ? localToday(due) : '',
    dueTime: due ? localTimeOf(due) : defaultDueTime,
  };
}

/**
 * Reads the form into a debt. Refuses when no contact of the list is chosen (also one deleted
 * while the form was open) or when the amount is not a number above 0.
 */
export function readCreditForm(
  fields: CreditFormFields,
  contacts: readonly Contact[],
): Outcome<CreditInput> {
  const contactId = Number(fields.contactId);
  if (readNumberText(fields.amountText).kind === 'ambiguous') {
    return refused(ambiguousNumberMessage('Montant initial (Ar)'));
  }
  const amount = parseNumberText(fields.amountText);
  const known = fields.contactId !== '' && contacts.some((contact) => contact.id === contactId);
  if (!known || amount === undefined || !Number.isFinite(amount) || amount <= 0)
    return refused(invalidCreditForm);
  const dueDay = readDayField(fields.dueDay, 'Échéance');
  if (!dueDay.ok) return dueDay;
  let dueDate: Date | undefined;
  if (dueDay.value !== '') {
    const dueTime = readTimeField(fields.dueTime, 'Heure limite');
    if (!dueTime.ok) return dueTime;
    dueDate = localMoment(dueDay.value, dueTime.value || defaultDueTime);
    if (!dueDate) return refused(invalidDueDay);
  }
  const input: CreditInput = {
    contactId,
    type: fields.type,
    amount,
    description: fields.description,
  };
  if (dueDate) input.dueDate = dueDate;
  return succeeded(input);
}
