import { CreditType } from '../database/enums';
import { readText } from '../database/readRecord';
import { DateField } from '../ui/DateField';
import { NumberField } from '../ui/NumberField';
import { TimeField } from '../ui/TimeField';
import type { CreditFormFields } from './creditForm';
import type { Contact } from '../database/records';
import { fieldInputClass, fieldLabelClass } from '../ui/fieldStyle';
import { Button } from '../ui/Button';
import { CardTitle, cardClass } from '../ui/Card';

const labelClass = `flex flex-col gap-1 ${fieldLabelClass}`;

/** The debt form's fields and submit button; the page holds the values and saves them. */
export function CreditForm({
  fields,
  onChange,
  contacts,
  editing,
  busy,
  onSubmit,
}: {
  fields: CreditFormFields;
  onChange: (fields: CreditFormFields) => void;
  contacts: readonly Contact[];
  editing: boolean;
  busy: boolean;
  onSubmit: () => void;
}) {
  const set =
    <K extends keyof CreditFormFields>(field: K) =>
    (value: CreditFormFields[K]) =>
      onChange({ ...fields, [field]: value });
  return (
    <form
      onSubmit={(event) => {
        event.preventDefault();
        onSubmit();
      }}
      className={cardClass('framed', 'flex flex-col gap-4 p-6')}
    >
      <CardTitle>{editing ? 'Modifier la dette' : 'Enregistrer une dette individuelle'}</CardTitle>
      <div className="grid grid-cols-1 gap-3 md:grid-cols-2 lg:grid-cols-3">
        <label className={labelClass}>
          Contact
          <select
            required
            value={fields.contactId}
            onChange={(event) => set('contactId')(event.target.value)}
            className={fieldInputClass}
          >
            <option value="">-- Choisir un contact --</option>
            {contacts.map((contact) => (
              <option key={contact.id} value={String(contact.id)}>
                {readText(contact.name)} (
                {contact.type === 'FOURNISSEUR' ? 'Fournisseur' : 'Client'})
              </option>
            ))}
          </select>
        </label>
        <label className={labelClass}>
          Type de dette
          <select
            value={fields.type}
            onChange={(event) => set('type')(event.target.value as CreditType)}
            className={fieldInputClass}
          >
            <option value={CreditType.CUSTOMER_CREDIT}>Dette Client (À nous)</option>
            <option value={CreditType.SUPPLIER_CREDIT}>Dette Fournisseur (Payable)</option>
          </select>
        </label>
        <NumberField
          label="Montant initial (Ar)"
          value={fields.amountText}
          onChange={set('amountText')}
          required
        />
        <label className={labelClass}>
          Référence / Note
          <input
            value={fields.description}
            onChange={(event) => set('description')(event.target.value)}
            className={fieldInputClass}
          />
        </label>
        <DateField label="Échéance" value={fields.dueDay} onChange={set('dueDay')} />
        <TimeField label="Heure limite" value={fields.dueTime} onChange={set('dueTime')} />
      </div>
      <Button
        type="submit"
        colour="red"
        className="self-end px-6 shadow disabled:opacity-50"
        disabled={busy}
      >
        {editing ? 'Mettre à jour' : 'Enregistrer Dette'}
      </Button>
    </form>
  );
}
