import { useLiveQuery } from 'dexie-react-hooks';
import { MapPin, Pencil, Phone, Search, Trash2 } from 'lucide-react';
import { useState, type FormEvent } from 'react';
import { db } from '../database/db';
import { ContactType } from '../database/enums';
import { formatMoney } from '../database/format';
import { Button, type ButtonColour } from '../ui/Button';
import { Card, CardTitle, cardClass } from '../ui/Card';
import { alertDialog, confirmDialog } from '../ui/dialogs';
import { IconButton } from '../ui/IconButton';
import { mergeClassNames } from '../ui/mergeClassNames';
import {
  balancePresentation,
  errorText,
  matchesContact,
  removeContact,
  storeContact,
  type BalanceTone,
  type ContactFields,
  type ContactFilter,
} from './contacts';
import { fieldInputClass } from '../ui/fieldStyle';
import { TextField } from '../ui/TextField';
import { readNumber, readText } from '../database/readRecord';
import { useSaveOnce } from '../ui/useSaveOnce';
import { PageHeader } from '../ui/PageHeader';
import { NewOrCancelButton } from './NewOrCancelButton';
import type { Contact } from '../database/records';

const emptyFields: ContactFields = { name: '', type: ContactType.CUSTOMER, phone: '', address: '' };

const toneClass: Record<BalanceTone, string> = {
  neutral: 'text-slate-500',
  owed: 'text-red-600',
  credit: 'text-emerald-600',
};

const filters: { value: ContactFilter; label: string; active: ButtonColour }[] = [
  { value: 'ALL', label: 'Tous', active: 'dark' },
  { value: ContactType.CUSTOMER, label: 'Clients', active: 'blue' },
  { value: ContactType.SUPPLIER, label: 'Fournisseurs', active: 'purple' },
];

export function ContactsPage() {
  const contacts = useLiveQuery(() => db.contacts.toArray(), []) ?? [];
  const [open, setOpen] = useState(false);
  const [fields, setFields] = useState<ContactFields>(emptyFields);
  const [editingId, setEditingId] = useState<number | undefined>(undefined);
  const [search, setSearch] = useState('');
  const [filter, setFilter] = useState<ContactFilter>('ALL');
  const shown = contacts.filter((contact) => matchesContact(contact, search, filter));

  function closeForm() {
    setFields(emptyFields);
    setEditingId(undefined);
    setOpen(false);
  }

  function edit(contact: Contact) {
    setFields({
      name: readText(contact.name),
      type: contact.type === ContactType.SUPPLIER ? ContactType.SUPPLIER : ContactType.CUSTOMER,
      phone: readText(contact.phone),
      address: readText(contact.address),
    });
    setEditingId(contact.id);
    setOpen(true);
  }

  const saving = useSaveOnce();

  function saveContact(event: FormEvent) {
    event.preventDefault();
    void saving.run(async () => {
      const question =
        editingId !== undefined
          ? 'Confirmer la modification de ce contact ?'
          : 'Souhaitez-vous enregistrer ce nouveau contact ?';
      if (!(await confirmDialog(question))) return;
      await storeContact(fields, editingId);
      closeForm();
    });
  }

  async function deleteContact(id: number) {
    const question =
      'Êtes-vous sûr de vouloir supprimer définitivement ce contact ? Cela ne supprimera pas ses transactions historiques mais il ne sera plus sélectionnable.';
    if (!(await confirmDialog(question))) return;
    try {
      await removeContact(id);
      console.log(`Contact ${id} deleted successfully`);
    } catch (error) {
      console.error('Critical: Failed to delete contact:', error);
      await alertDialog(`Erreur de base de données : ${errorText(error)}`);
    }
  }

  const set = (field: keyof ContactFields) => (value: string) =>
    setFields((f) => ({ ...f, [field]: value }));

  return (
    <div className="flex flex-col gap-5" data-page="contacts">
      <PageHeader
        surface="framed"
        title="Fournisseurs & Clients"
        line="Gérez votre répertoire de partenaires commerciaux"
      >
        <NewOrCancelButton
          open={open}
          colour="blue"
          label="Nouveau Contact"
          onOpen={() => setOpen(true)}
          onCancel={closeForm}
        />
      </PageHeader>

      {open && (
        <form
          onSubmit={(event) => void saveContact(event)}
          className={cardClass('framed', 'flex flex-col gap-4 p-6')}
        >
          <CardTitle>
            {editingId !== undefined ? 'Modifier le contact' : 'Ajouter un nouveau contact'}
          </CardTitle>
          <div className="grid grid-cols-1 gap-3 lg:grid-cols-4">
            <TextField
              label="Nom / Raison Sociale"
              required
              value={fields.name}
              placeholder="Ex: Grossiste Anosibe"
              onChange={set('name')}
            />
            <label className="flex flex-col gap-1 text-xs font-bold text-slate-600">
              Type de Contact
              <select
                value={fields.type}
                onChange={(event) => set('type')(event.target.value)}
                className={fieldInputClass}
              >
                <option value={ContactType.CUSTOMER}>Client</option>
                <option value={ContactType.SUPPLIER}>Fournisseur</option>
              </select>
            </label>
            <TextField
              label="Téléphone"
              value={fields.phone}
              placeholder="03X XX XXX XX"
              onChange={set('phone')}
            />
            <TextField
              label="Adresse"
              value={fields.address}
              placeholder="Ex: Anosibe"
              onChange={set('address')}
            />
          </div>
          <Button type="submit" className="self-end px-6 shadow" disabled={saving.busy}>
            {editingId !== undefined ? 'Mettre à jour' : 'Enregistrer le Contact'}
          </Button>
        </form>
      )}

      <Card surface="framed" className="flex flex-col gap-4 p-6">
        <div className="flex flex-wrap items-center gap-3">
          <div className="relative min-w-64 flex-1">
            <Search size={16} className="absolute left-3 top-2.5 text-slate-400" />
            <input
              value={search}
              placeholder="Rechercher par nom..."
              onChange={(event) => setSearch(event.target.value)}
              className={`${fieldInputClass} pl-9`}
            />
          </div>
          {filters.map((f) => (
            <Button
              key={f.value}
              colour={filter === f.value ? f.active : 'grey'}
              onClick={() => setFilter(f.value)}
            >
              {f.label}
            </Button>
          ))}
        </div>
        {shown.length === 0 ? (
          <p className="py-8 text-center text-sm text-slate-500">Aucun contact correspondant.</p>
        ) : (
          <div className="grid grid-cols-1 gap-4 md:grid-cols-2 xl:grid-cols-3">
            {shown.map((contact) => (
              <ContactCard
                key={contact.id}
                contact={contact}
                onEdit={() => edit(contact)}
                onDelete={() => contact.id !== undefined && void deleteContact(contact.id)}
              />
            ))}
          </div>
        )}
      </Card>
    </div>
  );
}

function ContactCard({
  contact,
  onEdit,
  onDelete,
}: {
  contact: Contact;
  onEdit: () => void;
  onDelete: () => void;
}) {
  const supplier = contact.type === ContactType.SUPPLIER;
  const { tone, label } = balancePresentation(contact);
  const name = readText(contact.name);
  return (
    <article className="rounded-2xl border border-slate-200 p-4" data-contact={name}>
      <div className="flex items-start justify-between gap-2">
        <div
          className={mergeClassNames(
            'flex h-11 w-11 items-center justify-center rounded-full text-lg font-black text-white',
            supplier ? 'bg-purple-600' : 'bg-blue-600',
          )}
        >
          {Array.from(name)[0] ?? ''}
        </div>
        <div className="flex items-center gap-1">
          <IconButton title="Modifier" onClick={onEdit}>
            <Pencil size={16} />
          </IconButton>
          <IconButton title="Supprimer ce contact" onClick={onDelete} danger>
            <Trash2 size={16} />
          </IconButton>
          <span
            className={mergeClassNames(
              'rounded-full px-2 py-1 text-xs font-bold',
              supplier ? 'bg-purple-100 text-purple-700' : 'bg-blue-100 text-blue-700',
            )}
          >
            {supplier ? 'Fournisseur' : 'Client'}
          </span>
        </div>
      </div>
      <p className="mt-3 truncate font-bold text-slate-900" title={name}>
        {name}
      </p>
      <p className="mt-1 flex items-center gap-2 text-sm text-slate-600">
        <Phone size={14} /> {readText(contact.phone) || 'Non renseigné'}
      </p>
      <p className="flex items-center gap-2 text-sm text-slate-600">
        <MapPin size={14} /> {readText(contact.address) || 'Non spécifiée'}
      </p>
      <div className="mt-3 border-t border-slate-100 pt-3">
        <p className="text-xs font-bold uppercase text-slate-500">Solde Actuel</p>
        <p
          className={mergeClassNames('text-lg font-black', toneClass[tone])}
          data-balance-tone={tone}
        >
          {formatMoney(Math.abs(readNumber(contact.balance)))}
          {label !== '' && <span className="ml-2 text-xs font-bold">{label}</span>}
        </p>
      </div>
    </article>
  );
}
