// Recording a payment on a debt, for the debts page's dialog and the due-debt alert's dialog:
// one function whose differences between the two dialogs (order of the checks, refusal texts,
// contact name in the journal entry) come in as parameters.
import { db } from '../database/db';
import { formatMoney } from '../database/format';
import { outcomeOf, Refusal, type Outcome } from '../database/outcome';
import { atFieldPrecision, readNumberText } from '../database/numberText';
import { bookSettlement } from '../cashbook/journal';
import { currentOpenShift } from '../cashbook/shifts';
import { readDayField } from '../ui/dayText';
import { ambiguousNumberMessage, parseNumberText } from '../ui/numberText';
import { addPayment, historyForWrite, remainingForWrite, type PartPayment } from './credits';
import { endOfLocalDay } from '../database/days';

export interface SettlementChecks {
  /** The due-debt dialog looks for the open shift before it reads the amount. */
  shiftFirst: boolean;
  /** The refusal of an amount, given the remaining as the dialog shows it. */
  amountRefusal(remaining: number): string;
  noOpenShift: string;
  /** The dialog's labels of the amount and the next payment day, which name them in a refusal. */
  amountLabel: string;
  nextDayLabel: string;
}

export const pageSettlementChecks: SettlementChecks = {
  shiftFirst: false,
  amountRefusal: (remaining) =>
    `Saisissez un montant compris entre 0 et ${formatMoney(remaining)}.`,
  noOpenShift:
    'Aucune recette ouverte. Ouvrez une recette avant un règlement avec impact comptable.',
  amountLabel: 'Montant versé maintenant',
  nextDayLabel: 'Date du prochain règlement',
};

export const alertSettlementChecks: SettlementChecks = {
  shiftFirst: true,
  amountRefusal: (remaining) =>
    `Montant invalide. Saisissez un montant entre 1 et ${String(remaining)} Ar.`,
  noOpenShift:
    'Aucune recette ouverte. Veuillez ouvrir une recette avant de régler avec impact comptable.',
  amountLabel: 'Montant payé maintenant (Ar)',
  nextDayLabel: 'Date prévue du prochain règlement',
};

export interface SettlementRequest {
  creditId: number;
  /** The amount as typed; an empty text counts as 0. */
  amountText: string;
  /** The date field's value: 'YYYY-MM-DD', '' when no next payment day is given, or a typed text that is no day. */
  nextPaymentDay: string;
  reason: string;
  /** "Ajouter à la comptabilité" (true) or "Externe seulement" (false). */
  withAccounting: boolean;
  /** The name written in the journal entry, with the dialog's own fallback already applied. */
  contactName: string;
}

/** 'settled', or 'gone' when the credit was deleted meanwhile (the dialog closes, nothing written). */
export type SettlementResult = 'settled' | 'gone';

/** The typed amount as a number; empty counts as 0, a text that is no number gives NaN. */
export function typedAmount(text: string): number {
  if (text.trim() === '') return 0;
  return parseNumberText(text) ?? NaN;
}

/**
 * How a typed amount stands against what remains, both at the precision the amount field shows:
 * `nothing` for no amount above 0, `whole` for the remaining as the dialog fills it in.
 */
export type PaymentReach = 'nothing' | 'partial' | 'whole' | 'above';

export function paymentReach(typed: number, remaining: number): PaymentReach {
  const paid = atFieldPrecision(typed);
  if (!(paid > 0)) return 'nothing';
  const owed = atFieldPrecision(remaining);
  if (paid < owed) return 'partial';
  return paid === owed ? 'whole' : 'above';
}

/** Whether the amount covers all that remains: the dialogs then speak of settling the debt. */
export function reachesRemaining(reach: PaymentReach): boolean {
  return reach === 'whole' || reach === 'above';
}

/**
 * Books one payment on a debt. Every check runs inside the transaction, against the credit as
 * stored at that moment: two presses, or the two dialogs on one debt, each see what the other
 * wrote, so no payment is ever booked twice against one remaining amount. An amount that equals
 * the remaining as the dialog shows it pays the stored remaining, unrounded, so that the debt is
 * paid and the contact's balance moves back by exactly what the debt added.
 */
export function recordSettlement(
  request: SettlementRequest,
  checks: SettlementChecks,
  now = new Date(),
): Promise<Outcome<SettlementResult>> {
  return outcomeOf(() =>
    db.transaction(
      'rw',
      [db.credits, db.contacts, db.financialTransactions, db.shifts],
      async (tx): Promise<SettlementResult> => {
        const stored = await db.credits.get(request.creditId);
        if (!stored) return 'gone';
        const remaining = remainingForWrite(stored);
        // A history that cannot be read refuses the payment before any other check.
        historyForWrite(stored);
        const typed = typedAmount(request.amountText);
        const reach = paymentReach(typed, remaining);
        const amount = reach === 'whole' ? remaining : typed;

        const checkAmount = () => {
          if (readNumberText(request.amountText).kind === 'ambiguous')
            throw new Refusal(ambiguousNumberMessage(checks.amountLabel));
          if (reach === 'nothing' || reach === 'above')
            throw new Refusal(checks.amountRefusal(atFieldPrecision(remaining)));
        };
        const shift = await currentOpenShift();
        const checkShift = () => {
          if (request.withAccounting && shift?.id === undefined)
            throw new Refusal(checks.noOpenShift);
        };
        if (checks.shiftFirst) {
          checkShift();
          checkAmount();
        } else {
          checkAmount();
          checkShift();
        }

        const nextDay = readDayField(request.nextPaymentDay, checks.nextDayLabel);
        if (!nextDay.ok) throw new Refusal(nextDay.message);
        let nextDue: Date | undefined;
        if (nextDay.value !== '') nextDue = endOfLocalDay(nextDay.value);

        const reason = request.reason.trim();
        const part: PartPayment = { amount, date: now, reason };
        if (nextDue) part.nextDueDate = nextDue;
        await addPayment(tx, request.creditId, stored, part);

        if (request.withAccounting && shift?.id !== undefined) {
          await bookSettlement(
            tx,
            {
              creditId: request.creditId,
              creditType: stored.type,
              amount,
              contactName: request.contactName,
              reason,
              shiftId: shift.id,
            },
            now,
          );
        }
        return 'settled';
      },
    ),
  );
}
