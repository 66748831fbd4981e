import { NumberField } from '../ui/NumberField';
import { DateField } from '../ui/DateField';
import { fieldInputClass, fieldLabelClass } from '../ui/fieldStyle';

export interface SettlementFieldValues {
  amountText: string;
  nextPaymentDay: string;
  reason: string;
}

/** The amount, reason and next payment day of a settlement, with each dialog's own texts. */
export function SettlementFields({
  values,
  onChange,
  partial,
  texts,
  amountNote,
}: {
  values: SettlementFieldValues;
  onChange: (values: SettlementFieldValues) => void;
  /** The typed amount leaves something owed: the next payment day is asked for. */
  partial: boolean;
  texts: {
    amount: string;
    amountPlaceholder?: string;
    reasonPlaceholder?: string;
    nextDay: string;
  };
  /** What the dialog says under the amount. */
  amountNote: React.ReactNode;
}) {
  const set = (field: keyof SettlementFieldValues) => (text: string) =>
    onChange({ ...values, [field]: text });
  return (
    <>
      <NumberField
        label={texts.amount}
        value={values.amountText}
        onChange={set('amountText')}
        placeholder={texts.amountPlaceholder}
        autoFocus
      />
      {amountNote}
      <label className={`flex flex-col gap-1 ${fieldLabelClass}`}>
        Motif du paiement
        <textarea
          rows={2}
          value={values.reason}
          placeholder={texts.reasonPlaceholder}
          onChange={(event) => set('reason')(event.target.value)}
          className={fieldInputClass}
        />
      </label>
      {partial && (
        <DateField
          label={texts.nextDay}
          value={values.nextPaymentDay}
          onChange={set('nextPaymentDay')}
        />
      )}
    </>
  );
}
