import { useState } from 'react';
import { useLiveQuery } from 'dexie-react-hooks';
import { CircleCheck, Pencil, RotateCcw, ShieldCheck, Trash2, UsersRound, X } from 'lucide-react';
import { db } from '../database/db';
import { alertDialog, confirmDialog } from '../ui/dialogs';
import { Button } from '../ui/Button';
import { IconButton } from '../ui/IconButton';
import { PageHeader } from '../ui/PageHeader';
import { mergeClassNames } from '../ui/mergeClassNames';
import { AccountForm } from './AccountForm';
import {
  accountMessages,
  deleteAccount,
  listName,
  maxOwnerAccounts,
  ownerCount,
  resetAccount,
} from './accountFormRules';
import { roleLabels } from './users';
import { type User, type UserRole } from '../database/records';
import { readText } from '../database/readRecord';
import { useSaveOnce } from '../ui/useSaveOnce';
import { useSidewaysOverflow } from '../ui/useSidewaysOverflow';

const roleBadge: Record<UserRole, string> = {
  OWNER: 'bg-purple-100 text-purple-800',
  CASHIER: 'bg-blue-100 text-blue-800',
  STOCK_MANAGER: 'bg-green-100 text-green-800',
};

const ask = (question: string) => confirmDialog(question);

// The actions stay in view at the right of the card while the other columns scroll under them.
const actionsCell = 'sticky right-0 px-2.5 py-3 shadow-[-8px_0_8px_-8px_rgba(15,23,42,0.15)]';
// Tight cells, and names and addresses that wrap: every column fits the card at the window's
// default size, with room for an engine that draws the same text a little wider. Their widest
// is set on the text, not the cell: an engine may hold a cell to it, padding included.
const cell = 'px-2.5 py-3';
const wrapped = 'line-clamp-2 min-w-24 break-words';

export function PersonnelPage() {
  const read = useLiveQuery(() => db.users.orderBy('id').toArray());
  const users = read ?? [];
  const [formOpen, setFormOpen] = useState(false);
  const [editing, setEditing] = useState<User | undefined>();
  // Every opening of the form starts afresh from the values of the account shown.
  const [formKey, setFormKey] = useState(0);
  const [message, setMessage] = useState('');
  const owners = ownerCount(users);

  const closeForm = () => {
    setFormOpen(false);
    setEditing(undefined);
  };

  const toggleForm = () => {
    setEditing(undefined);
    setFormOpen((open) => !open);
    setFormKey((key) => key + 1);
  };

  const edit = (user: User) => {
    setEditing(user);
    setFormOpen(true);
    setFormKey((key) => key + 1);
  };

  // Reset and delete write: one at a time, a second press while one runs does nothing.
  const writing = useSaveOnce();
  const run = (action: () => Promise<void>) =>
    writing.run(action).catch((failure: unknown) => console.error(failure));

  const remove = (user: User) =>
    run(async () => {
      const outcome = await deleteAccount(user, owners, ask);
      if (!outcome.ok) await alertDialog(outcome.message);
      else if (outcome.value) setMessage(outcome.value);
    });

  const reset = (user: User) =>
    run(async () => {
      const outcome = await resetAccount(user, ask);
      if (outcome.ok && outcome.value) setMessage(outcome.value);
    });

  const creatingOpen = formOpen && editing === undefined;
  const sideways = useSidewaysOverflow();

  return (
    <div className="flex flex-col gap-5">
      <PageHeader
        surface="white"
        icon={<UsersRound size={22} aria-hidden />}
        title="Gestion du Personnel"
        // No count before the accounts are read: "0 compte(s)" would be wrong for a moment.
        line={read ? `${read.length} compte(s) — max ${maxOwnerAccounts} Gérant(s)` : '\u00a0'}
        classes={{ title: 'text-xl', line: 'mt-1 text-slate-500' }}
      >
        <Button
          colour={creatingOpen ? 'grey' : 'blue'}
          className={mergeClassNames(
            'px-5 py-2.5 shadow-sm',
            creatingOpen && 'bg-slate-200 hover:bg-slate-300',
          )}
          onClick={toggleForm}
        >
          {creatingOpen ? 'Annuler' : 'Nouveau compte'}
        </Button>
      </PageHeader>

      {message && (
        <div
          role="status"
          className="flex items-center gap-3 rounded-2xl border border-emerald-200 bg-emerald-50 px-5 py-3 text-sm font-semibold text-emerald-800"
        >
          <CircleCheck size={18} aria-hidden />
          <span className="flex-1">{message}</span>
          <button
            type="button"
            onClick={() => setMessage('')}
            aria-label="Fermer le message"
            className="cursor-pointer rounded-md p-1 hover:bg-emerald-100"
          >
            <X size={16} />
          </button>
        </div>
      )}

      {formOpen && (
        <AccountForm
          key={formKey}
          existing={editing}
          ownerCount={owners}
          onCancel={closeForm}
          onSave={() => {
            closeForm();
            setMessage(accountMessages.saved);
          }}
        />
      )}

      <div className="overflow-hidden rounded-2xl border border-slate-200 bg-white shadow-sm">
        <h2 className="border-b border-slate-100 px-6 py-4 text-base font-black text-slate-900">
          Liste des personnels
        </h2>
        <div ref={sideways.ref} className="overflow-x-auto" {...sideways.boxProps}>
          <table className="w-full text-left text-sm">
            <thead className="bg-slate-50 text-[11px] tracking-wider text-slate-500 uppercase">
              <tr>
                {[
                  'Nom / Prénom',
                  "Nom d'utilisateur",
                  'Poste',
                  'Téléphone',
                  'CIN',
                  'Adresse',
                  'Statut',
                ].map((column) => (
                  <th key={column} className={`${cell} font-bold`}>
                    {column}
                  </th>
                ))}
                <th className={`${actionsCell} bg-slate-50 text-right font-bold`}>Actions</th>
              </tr>
            </thead>
            <tbody className="divide-y divide-slate-100">
              {users.map((user) => (
                <tr key={user.id} className="group">
                  <td className={`${cell} font-bold text-slate-900`}>
                    <span className={`${wrapped} max-w-[200px]`} title={listName(user)}>
                      {listName(user)}
                    </span>
                  </td>
                  <td className={`${cell} font-mono text-xs text-slate-700`}>
                    {readText(user.username)}
                  </td>
                  <td className={cell}>
                    <span
                      className={mergeClassNames(
                        'inline-block rounded-full bg-slate-100 px-2.5 py-1 text-[11px] leading-tight font-bold text-slate-700',
                        roleBadge[user.role],
                      )}
                    >
                      {roleLabels[user.role] ?? readText(user.role)}
                    </span>
                  </td>
                  <td className={`${cell} whitespace-nowrap text-slate-700`}>
                    {readText(user.phone) || '—'}
                  </td>
                  <td className={`${cell} whitespace-nowrap text-slate-700`}>
                    {readText(user.cin) || '—'}
                  </td>
                  <td className={`${cell} text-slate-700`}>
                    <span className={`${wrapped} max-w-[180px]`} title={readText(user.address)}>
                      {readText(user.address) || '—'}
                    </span>
                  </td>
                  <td className={cell}>
                    {user.profileComplete === true ? (
                      <span className="rounded-full bg-green-100 px-2.5 py-1 text-[11px] font-bold whitespace-nowrap text-green-800">
                        Complet
                      </span>
                    ) : (
                      <span className="rounded-full bg-amber-100 px-2.5 py-1 text-[11px] font-bold whitespace-nowrap text-amber-800">
                        En attente
                      </span>
                    )}
                  </td>
                  <td className={`${actionsCell} bg-white`}>
                    <div className="flex justify-end gap-1">
                      <IconButton title="Modifier" onClick={() => edit(user)}>
                        <Pencil size={15} />
                      </IconButton>
                      <IconButton
                        title="Réinitialiser profil"
                        disabled={writing.busy}
                        onClick={() => void reset(user)}
                      >
                        <RotateCcw size={15} />
                      </IconButton>
                      <IconButton
                        title="Supprimer"
                        className="hover:bg-red-50 hover:text-red-600"
                        disabled={writing.busy}
                        onClick={() => void remove(user)}
                      >
                        <Trash2 size={15} />
                      </IconButton>
                    </div>
                  </td>
                </tr>
              ))}
            </tbody>
          </table>
          {sideways.gap}
        </div>
      </div>

      <div className="rounded-2xl bg-slate-900 p-6 text-sm text-slate-300 shadow-sm">
        <h2 className="mb-3 flex items-center gap-2 text-base font-black text-white">
          <ShieldCheck size={18} aria-hidden />
          Règles de sécurité
        </h2>
        <ul className="space-y-1.5">
          <li>
            • Maximum <strong className="text-white">{maxOwnerAccounts}</strong> comptes
            Gérant/Propriétaire autorisés.
          </li>
          <li>
            • Le mot de passe n'est <strong className="text-white">jamais affiché</strong> dans
            cette liste.
          </li>
          <li>
            • Chaque utilisateur <strong className="text-white">doit compléter son profil</strong> à
            sa première connexion.
          </li>
          <li>
            • Les comptes caissiers et gestionnaires de stock peuvent être{' '}
            <strong className="text-white">illimités</strong>.
          </li>
        </ul>
      </div>
    </div>
  );
}
