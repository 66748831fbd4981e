import { AlertCircle } from 'lucide-react';
import { memo, useState } from 'react';
import { CreditType } from '../database/enums';
import { formatMoney } from '../database/format';
import { useVirtualRows } from '../ui/useVirtualRows';
import { bannerAlerts, type DueCreditAlert } from './dueAlerts';
import { debtLabel, DueDebtSettlementDialog } from './DueDebtSettlementDialog';
import { useDueCreditAlerts } from './useDueCreditAlerts';

// The accounting choice of the banners' dialog is kept from one opening to the next, also
// across sign-out, until the page is loaded again.
let rememberedAccounting = true;

// A banner on one line; measured again on the first banners drawn.
const bannerHeight = 45;

/**
 * One red banner per due debt, above the header of every page, and the dialog that settles the
 * chosen one. The banners stand in a box of bounded height that scrolls and draws only the
 * banners in sight, so that a shop with thousands of overdue debts keeps its page in view.
 */
export function DueDebtAlerts() {
  const alerts = bannerAlerts(useDueCreditAlerts());
  const [settling, setSettling] = useState<DueCreditAlert | undefined>(undefined);
  const [withAccounting, setWithAccounting] = useState(rememberedAccounting);
  const drawn = useVirtualRows(alerts.length, bannerHeight);

  const chooseAccounting = (value: boolean) => {
    rememberedAccounting = value;
    setWithAccounting(value);
  };

  return (
    <>
      {alerts.length > 0 && (
        <div
          aria-label="Alertes d’échéance"
          role="region"
          className="max-h-[40vh] shrink-0 overflow-y-auto"
        >
          <div ref={drawn.bodyRef}>
            {drawn.before > 0 && <div aria-hidden="true" style={{ height: drawn.before }} />}
            {alerts.slice(drawn.start, drawn.end).map((alert) => (
              <DueDebtBanner key={alert.id} alert={alert} onSettle={setSettling} />
            ))}
            {drawn.after > 0 && <div aria-hidden="true" style={{ height: drawn.after }} />}
          </div>
        </div>
      )}
      {settling && (
        <DueDebtSettlementDialog
          alert={settling}
          withAccounting={withAccounting}
          onAccountingChange={chooseAccounting}
          onClose={() => setSettling(undefined)}
        />
      )}
    </>
  );
}

// Banners come and go as the box scrolls: memoised so that those staying in sight are left alone.
const DueDebtBanner = memo(function DueDebtBanner({
  alert,
  onSettle,
}: {
  alert: DueCreditAlert;
  onSettle: (alert: DueCreditAlert) => void;
}) {
  return (
    <div
      data-due-alert={alert.id}
      className="flex flex-wrap items-center gap-3 border-b border-red-800 bg-red-600 px-4 py-2 text-sm font-bold uppercase text-white"
    >
      <AlertCircle size={18} className="shrink-0 animate-pulse" />
      <p className="min-w-0 flex-1">
        ALERTE ÉCHÉANCE :{' '}
        <span className="rounded bg-red-800 px-2 py-0.5">{alert.contactName}</span>{' '}
        {alert.type === CreditType.CUSTOMER_CREDIT ? 'NOUS DOIT' : 'NOUS DEVONS'}{' '}
        <span className="underline">{formatMoney(alert.remaining)}</span> — {debtLabel(alert)}
      </p>
      <span className="text-xs font-medium normal-case text-red-100">
        Cette alerte disparaît quand cette dette est totalement réglée
      </span>
      <button
        type="button"
        onClick={() => onSettle(alert)}
        className="rounded-lg bg-white px-3 py-1 text-xs font-black normal-case text-red-700 shadow hover:bg-red-50"
      >
        Régler cette dette
      </button>
    </div>
  );
});
