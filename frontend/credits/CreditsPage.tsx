import { useLiveQuery } from 'dexie-react-hooks';
import { useState } from 'react';
import { CreditType } from '../database/enums';
import { Button } from '../ui/Button';
import { Card } from '../ui/Card';
import { alertDialog, confirmDialog } from '../ui/dialogs';
import { PageHeader } from '../ui/PageHeader';
import { NewOrCancelButton } from './NewOrCancelButton';
import { outcomeOf } from '../database/outcome';
import { useVirtualRows } from '../ui/useVirtualRows';
import { useSaveOnce } from '../ui/useSaveOnce';
import { CreditForm } from './CreditForm';
import {
  emptyCreditForm,
  formFromCredit,
  readCreditForm,
  type CreditFormFields,
} from './creditForm';
import { allContacts, latestCredits } from './creditQueries';
import { contactNameOf, type CreditFilter, type CreditRow } from './creditRows';
import { changeCredit, createCredit, deleteCredit } from './credits';
import { CreditSettlementDialog } from './CreditSettlementDialog';
import { CreditTable } from './CreditTable';
import type { Contact, Credit } from '../database/records';

// Debts read ahead of the last row drawn, so that scrolling seldom waits for its rows.
const readAhead = 120;
// A row holds two lines of text, or "Régler" over the edit and delete buttons.
const rowHeight = 73;
const noContacts: Contact[] = [];
const noCredits: Credit[] = [];
const noContactsById = new Map<number, Contact>();

const filters: { value: CreditFilter; label: string }[] = [
  { value: 'ALL', label: 'Toutes les dettes' },
  { value: CreditType.CUSTOMER_CREDIT, label: 'Dettes clients' },
  { value: CreditType.SUPPLIER_CREDIT, label: 'Dettes fournisseurs' },
];

export function CreditsPage() {
  const [filter, setFilter] = useState<CreditFilter>('ALL');
  const [formOpen, setFormOpen] = useState(false);
  const [fields, setFields] = useState<CreditFormFields>(emptyCreditForm);
  const [editingId, setEditingId] = useState<number | undefined>(undefined);
  const [settling, setSettling] = useState<CreditRow | undefined>(undefined);
  const save = useSaveOnce();
  const remove = useSaveOnce();

  // The whole contact list only while the form needs it for its choice.
  const contacts =
    useLiveQuery(() => (formOpen ? allContacts() : noContacts), [formOpen]) ?? noContacts;
  // The debts are read newest first up to a little below the last row drawn; the table has the
  // length of the whole filter at once, and rows not read yet show blank until they are.
  const [asked, setAsked] = useState({ filter, limit: readAhead });
  const readLimit = asked.filter === filter ? asked.limit : readAhead;
  const listed = useLiveQuery(() => latestCredits(filter, readLimit), [filter, readLimit]);
  const current = listed?.filter === filter ? listed : undefined;
  const credits = current?.credits ?? noCredits;
  const complete = current !== undefined && credits.length < current.limit;
  const count = current && !complete ? Math.max(current.total, credits.length) : credits.length;
  const drawn = useVirtualRows(count, rowHeight);
  const wanted = Math.ceil((drawn.end + readAhead) / readAhead) * readAhead;
  if (!complete && wanted > readLimit) setAsked({ filter, limit: wanted });
  const contactsById = current?.contacts ?? noContactsById;

  function closeForm() {
    setFields(emptyCreditForm);
    setEditingId(undefined);
    setFormOpen(false);
  }

  function edit(row: CreditRow) {
    setFields(formFromCredit(row.credit));
    setEditingId(row.credit.id);
    setFormOpen(true);
  }

  const saveCredit = () =>
    save.run(async () => {
      const input = readCreditForm(fields, contacts);
      if (!input.ok) {
        await alertDialog(input.message);
        return;
      }
      const question =
        editingId !== undefined
          ? 'Confirmer la mise à jour de cette dette individuelle ?'
          : 'Enregistrer cette nouvelle dette individuelle ?';
      if (!(await confirmDialog(question))) return;
      try {
        const saved = await outcomeOf(() =>
          editingId !== undefined
            ? changeCredit(editingId, input.value)
            : createCredit(input.value),
        );
        if (saved.ok) closeForm();
        else await alertDialog(saved.message);
      } catch (error) {
        console.error(error);
      }
    });

  const removeCredit = (row: CreditRow) =>
    remove.run(async () => {
      if (row.credit.id === undefined) return;
      const question = 'Supprimer cette dette individuelle et corriger le solde du contact ?';
      if (!(await confirmDialog(question))) return;
      try {
        const deleted = await outcomeOf(() => deleteCredit(row.credit));
        if (!deleted.ok) await alertDialog(deleted.message);
        else if (deleted.value && deleted.value.balanceKept)
          await alertDialog(deleted.value.balanceKept);
      } catch (error) {
        console.error(error);
      }
    });

  return (
    <div className="flex flex-col gap-5" data-page="credits">
      <PageHeader
        surface="framed"
        title="Gestion des Dettes Individuelles"
        line="Chaque dette et chaque règlement sont traités séparément."
      >
        <NewOrCancelButton
          open={formOpen}
          colour="red"
          label="Nouvelle Dette"
          onOpen={() => setFormOpen(true)}
          onCancel={closeForm}
        />
      </PageHeader>

      {formOpen && (
        <CreditForm
          fields={fields}
          onChange={setFields}
          contacts={contacts}
          editing={editingId !== undefined}
          busy={save.busy}
          onSubmit={() => void saveCredit()}
        />
      )}

      <Card surface="framed" className="flex flex-col gap-4 p-4">
        <div className="flex flex-wrap gap-2">
          {filters.map((f) => (
            <Button
              key={f.value}
              colour={filter === f.value ? 'dark' : 'grey'}
              aria-pressed={filter === f.value}
              onClick={() => setFilter(f.value)}
            >
              {f.label}
            </Button>
          ))}
        </div>
        <CreditTable
          rows={drawn}
          credits={credits}
          contactsById={contactsById}
          onSettle={setSettling}
          onEdit={edit}
          onDelete={(row) => void removeCredit(row)}
        />
      </Card>

      {settling && (
        <CreditSettlementDialog
          row={settling}
          contactName={contactNameOf(contactsById, settling.credit.contactId, 'Contact')}
          onClose={() => setSettling(undefined)}
        />
      )}
    </div>
  );
}
