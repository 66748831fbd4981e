import { AlertCircle } from 'lucide-react';
import { useState } from 'react';
import { formatMoney } from '../database/format';
import { readText } from '../database/readRecord';
import { Button } from '../ui/Button';
import { CardTitle } from '../ui/Card';
import { alertDialog } from '../ui/dialogs';
import { numberFieldText } from '../ui/numberText';
import { useSaveOnce } from '../ui/useSaveOnce';
import { AccountingChoice } from './AccountingChoice';
import type { DueCreditAlert } from './dueAlerts';
import {
  alertSettlementChecks,
  paymentReach,
  reachesRemaining,
  recordSettlement,
  typedAmount,
} from './settlement';
import { SettlementFields, type SettlementFieldValues } from './SettlementFields';

/** What a banner calls a debt without a description. */
export function debtLabel(alert: Pick<DueCreditAlert, 'id' | 'description'>): string {
  return readText(alert.description) || `Dette #${alert.id}`;
}

/**
 * The settlement dialog opened from a due-debt banner. Its remaining amount is the one taken
 * when it opened; the settlement itself checks the stored debt.
 */
export function DueDebtSettlementDialog({
  alert,
  withAccounting,
  onAccountingChange,
  onClose,
}: {
  alert: DueCreditAlert;
  withAccounting: boolean;
  onAccountingChange: (withAccounting: boolean) => void;
  onClose: () => void;
}) {
  const remaining = alert.remaining;
  const [values, setValues] = useState<SettlementFieldValues>({
    amountText: numberFieldText(remaining),
    nextPaymentDay: '',
    reason: '',
  });
  const save = useSaveOnce();
  const typed = typedAmount(values.amountText);
  const reach = paymentReach(typed, remaining);
  const partial = reach === 'partial';

  const settleDueCredit = () =>
    save.run(async () => {
      if (alert.id === undefined) return;
      try {
        const outcome = await recordSettlement(
          {
            creditId: alert.id,
            amountText: values.amountText,
            nextPaymentDay: partial ? values.nextPaymentDay : '',
            reason: values.reason,
            withAccounting,
            contactName: alert.contactName,
          },
          alertSettlementChecks,
        );
        if (outcome.ok) onClose();
        else await alertDialog(outcome.message);
      } catch (error) {
        console.error(error);
      }
    });

  return (
    <div className="fixed inset-0 z-[60] flex items-center justify-center bg-slate-900/60 p-4">
      <div
        role="dialog"
        aria-modal="true"
        aria-label={`Règlement individuel — ${alert.contactName}`}
        className="flex max-h-[92vh] w-full max-w-lg flex-col gap-4 overflow-y-auto rounded-2xl bg-white p-6 shadow-2xl"
      >
        <div className="flex items-start gap-3">
          <AlertCircle className="mt-1 text-red-600" size={26} />
          <div>
            <CardTitle>Règlement individuel — {alert.contactName}</CardTitle>
            <p className="text-sm font-bold text-red-600">Reste dû : {formatMoney(remaining)}</p>
          </div>
        </div>
        <div className="rounded-xl bg-slate-50 p-3">
          <p className="text-xs font-bold text-slate-500">Dette concernée</p>
          <p className="font-bold text-slate-900">{debtLabel(alert)}</p>
        </div>
        <SettlementFields
          values={values}
          onChange={setValues}
          partial={partial}
          texts={{
            amount: 'Montant payé maintenant (Ar)',
            amountPlaceholder: 'Montant versé',
            reasonPlaceholder: 'Ex : acompte client, règlement partiel, avance, solde facture...',
            nextDay: alertSettlementChecks.nextDayLabel,
          }}
          amountNote={
            partial ? (
              <p className="text-sm text-slate-700">
                Reste à payer après ce versement :{' '}
                <span className="font-bold">{formatMoney(remaining - typed)}</span>
              </p>
            ) : (
              reachesRemaining(reach) && (
                <p className="text-sm font-bold text-emerald-600">
                  ✓ Règlement total — la dette sera entièrement soldée
                </p>
              )
            )
          }
        />
        <AccountingChoice
          withAccounting={withAccounting}
          onChange={onAccountingChange}
          lines={{ accounting: 'Entrée recette créée.', external: 'Solde contact mis à jour.' }}
        />
        <div className="flex justify-end gap-3">
          <Button colour="grey" onClick={onClose}>
            Annuler
          </Button>
          <Button
            colour="red"
            className="shadow disabled:cursor-not-allowed disabled:opacity-50"
            disabled={typed === 0 || save.busy}
            onClick={() => void settleDueCredit()}
          >
            {reachesRemaining(reach) ? 'Solder cette dette' : 'Enregistrer paiement partiel'}
          </Button>
        </div>
      </div>
    </div>
  );
}
