import { CreditCard } from 'lucide-react';
import { useState } from 'react';
import { formatMoney } from '../database/format';
import { readText } from '../database/readRecord';
import { Button } from '../ui/Button';
import { CardTitle } from '../ui/Card';
import { alertDialog } from '../ui/dialogs';
import { numberFieldText } from '../ui/numberText';
import { useSaveOnce } from '../ui/useSaveOnce';
import { AccountingChoice } from './AccountingChoice';
import type { CreditRow } from './creditRows';
import {
  pageSettlementChecks,
  paymentReach,
  reachesRemaining,
  recordSettlement,
  typedAmount,
} from './settlement';
import { SettlementFields, type SettlementFieldValues } from './SettlementFields';

/**
 * The debts page's settlement dialog. It keeps the debt as listed when it opened for what it
 * shows and for enabling its button; the settlement itself checks the stored debt.
 */
export function CreditSettlementDialog({
  row,
  contactName,
  onClose,
}: {
  row: CreditRow;
  /** The name in the page's contact list now; "Contact" when the list has none. */
  contactName: string;
  onClose: () => void;
}) {
  const shownRemaining = row.remaining;
  const [values, setValues] = useState<SettlementFieldValues>({
    amountText: numberFieldText(shownRemaining),
    nextPaymentDay: '',
    reason: '',
  });
  const [withAccounting, setWithAccounting] = useState(true);
  const save = useSaveOnce();
  const typed = typedAmount(values.amountText);
  const reach = paymentReach(typed, shownRemaining);
  const partial = reach === 'partial';
  const enabled = (partial || reach === 'whole') && !save.busy;

  const settleCredit = () =>
    save.run(async () => {
      const id = row.credit.id;
      if (id === undefined) return;
      try {
        const outcome = await recordSettlement(
          {
            creditId: id,
            amountText: values.amountText,
            nextPaymentDay: partial ? values.nextPaymentDay : '',
            reason: values.reason,
            withAccounting,
            contactName,
          },
          pageSettlementChecks,
        );
        if (outcome.ok) onClose();
        else await alertDialog(outcome.message);
      } catch (error) {
        console.error(error);
      }
    });

  return (
    <div className="fixed inset-0 z-50 flex items-center justify-center bg-slate-900/50 p-4">
      <div
        role="dialog"
        aria-modal="true"
        aria-label="Règlement d’une dette individuelle"
        className="flex max-h-[92vh] w-full max-w-lg flex-col gap-4 overflow-y-auto rounded-2xl bg-white p-6 shadow-2xl"
      >
        <div className="flex items-start gap-3">
          <CreditCard className="mt-1 text-blue-600" size={24} />
          <div>
            <CardTitle>Règlement d’une dette individuelle</CardTitle>
            <p className="text-sm text-slate-600">
              {contactName} — {readText(row.credit.description) || 'Sans référence'}
            </p>
          </div>
        </div>
        <div className="grid grid-cols-2 gap-3">
          <div className="rounded-xl bg-slate-50 p-3">
            <p className="text-xs font-bold text-slate-500">Montant initial</p>
            <p className="font-black text-slate-900">{formatMoney(row.original)}</p>
          </div>
          <div className="rounded-xl bg-red-50 p-3">
            <p className="text-xs font-bold text-slate-500">Reste avant paiement</p>
            <p className="font-black text-red-600">{formatMoney(shownRemaining)}</p>
          </div>
        </div>
        <SettlementFields
          values={values}
          onChange={setValues}
          partial={partial}
          texts={{ amount: 'Montant versé maintenant', nextDay: pageSettlementChecks.nextDayLabel }}
          amountNote={
            partial && (
              <p className="text-sm text-slate-700">
                Reste après paiement{' '}
                <span className="font-bold">{formatMoney(shownRemaining - typed)}</span>
              </p>
            )
          }
        />
        <AccountingChoice withAccounting={withAccounting} onChange={setWithAccounting} />
        <div className="flex justify-end gap-3">
          <Button colour="grey" onClick={onClose}>
            Annuler
          </Button>
          <Button
            colour="blue"
            className="shadow disabled:cursor-not-allowed disabled:opacity-50"
            disabled={!enabled}
            onClick={() => void settleCredit()}
          >
            {reachesRemaining(reach) ? 'Solder la dette' : 'Paiement partiel'}
          </Button>
        </div>
      </div>
    </div>
  );
}
