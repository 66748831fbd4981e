// The customer, payment and credit choices of the sale, and the button that records it.
import { memo, useDeferredValue } from 'react';
import type { Contact } from '../database/records';
import { PaymentMethod } from '../database/enums';
import { readText } from '../database/readRecord';
import { Button } from '../ui/Button';
import { DateField } from '../ui/DateField';
import { mergeClassNames } from '../ui/mergeClassNames';
import { TextField } from '../ui/TextField';
import type { SaleDetails, SetSaleDetail } from './useCheckout';

// Compact fields: the panel gives up its height to the basket above it.
const fieldClass = 'h-8 w-full min-w-0 rounded-lg border border-slate-300 px-2 text-sm';
const textClass = 'h-8 min-w-0 rounded-lg px-2 py-0';

/** One entry per customer; drawn again only when the customers change, not at each keystroke. */
const CustomerOptions = memo(function CustomerOptions({
  customers,
}: {
  customers: readonly Contact[] | undefined;
}) {
  return (customers ?? []).map((customer) => (
    <option key={customer.id} value={String(customer.id)}>
      {readText(customer.name)}
    </option>
  ));
});

/**
 * The registered customer's choice list, drawn again only when the choice or the customers
 * change: each drawing of a select with a value sets the selection of every one of its options
 * (thousands in a large shop), which would otherwise hold up each basket change and each sale.
 */
const CustomerSelect = memo(function CustomerSelect({
  customers,
  choice,
  setDetail,
}: {
  customers: readonly Contact[] | undefined;
  choice: string;
  setDetail: SetSaleDetail;
}) {
  return (
    <select
      aria-label="Client"
      value={choice}
      onChange={(event) => setDetail('customerChoice', event.target.value)}
      className={fieldClass}
    >
      <option value="">Client de passage</option>
      <CustomerOptions customers={customers} />
    </select>
  );
});

/**
 * Two fields a row, three where the panel is wide, the due day beside the credit box: ticking
 * the box takes no height. Always whole, never a box that scrolls. Drawn again only when its
 * details or the customers change, not at each basket change.
 */
export const CustomerPaymentPanel = memo(function CustomerPaymentPanel({
  customers,
  details,
  setDetail,
  className,
}: {
  customers: readonly Contact[] | undefined;
  details: SaleDetails;
  setDetail: SetSaleDetail;
  className?: string;
}) {
  const textOf = (field: 'walkInName' | 'walkInPhone' | 'walkInAddress' | 'paymentRef') => ({
    value: details[field],
    onChange: (value: string) => setDetail(field, value),
    className: textClass,
  });
  // Thousands of entries are drawn in a drawing of their own that gives way to the cashier's
  // clicks, not in the one that shows the screen.
  const shownCustomers = useDeferredValue(customers);
  return (
    <section
      className={mergeClassNames('@container rounded-2xl bg-white/95 p-2.5 shadow-line', className)}
      aria-label="Client et paiement"
    >
      <div className="grid grid-cols-2 content-start gap-1.5 @xl:grid-cols-3">
        <CustomerSelect
          customers={shownCustomers}
          choice={details.customerChoice}
          setDetail={setDetail}
        />
        <TextField placeholder="Nom client de passage" {...textOf('walkInName')} />
        <TextField placeholder="Téléphone" {...textOf('walkInPhone')} />
        <TextField placeholder="Adresse" {...textOf('walkInAddress')} />
        <select
          aria-label="Mode de paiement"
          value={details.paymentMethod}
          onChange={(event) => setDetail('paymentMethod', event.target.value as PaymentMethod)}
          className={fieldClass}
        >
          <option value={PaymentMethod.CASH}>ESPÈCE</option>
          <option value={PaymentMethod.MOBILE_MONEY}>MOBILE MONEY</option>
        </select>
        <TextField placeholder="Référence paiement" {...textOf('paymentRef')} />
        <label className="flex h-8 items-center gap-2 text-sm font-semibold text-slate-700">
          <input
            type="checkbox"
            checked={details.isCredit}
            onChange={(event) => setDetail('isCredit', event.target.checked)}
          />
          Vente à crédit
        </label>
        {details.isCredit && (
          <DateField
            aria-label="Échéance"
            value={details.dueDay}
            onChange={(day) => setDetail('dueDay', day)}
            className={textClass}
          />
        )}
      </div>
    </section>
  );
});

/** The sale's validation, at the foot of its column. */
export function RecordSaleButton({
  recording,
  onRecord,
  className,
}: {
  recording: boolean;
  onRecord: () => void;
  className?: string;
}) {
  return (
    <Button
      colour="green"
      className={mergeClassNames('w-full shrink-0 py-2.5 text-base font-black', className)}
      onClick={onRecord}
      disabled={recording}
    >
      ENREGISTRER VENTE
    </Button>
  );
}
