import { useId, useState, type FormEvent } from 'react';
import { Save, UserPlus, UserRoundPen } from 'lucide-react';
import { confirmDialog } from '../frame/dialogs';
import { initialAccountForm, saveAccount, type AccountFormValues } from './accountForm';
import {
  ErrorBox,
  FieldLabel,
  inputClass,
  PasswordField,
  SectionTitle,
  TextField,
} from './formParts';
import { recoveryQuestions, roleLabels, userRoles, type User, type UserRole } from './users';

export interface AccountFormProps {
  existing?: User;
  ownerCount: number;
  onSave: () => void;
  onCancel: () => void;
}

export function AccountForm({ existing, ownerCount, onSave, onCancel }: AccountFormProps) {
  const [form, setForm] = useState<AccountFormValues>(() => initialAccountForm(existing));
  const [error, setError] = useState('');
  const roleId = useId();
  const questionId = useId();
  const creating = existing === undefined;
  const set = (field: keyof AccountFormValues) => (value: string) =>
    setForm((current) => ({ ...current, [field]: value }));

  const save = async (event: FormEvent) => {
    event.preventDefault();
    try {
      const outcome = await saveAccount(existing, form, ownerCount, (question) =>
        confirmDialog(question),
      );
      if (outcome.status === 'refused') setError(outcome.message);
      else if (outcome.status === 'saved') onSave();
    } catch (failure) {
      console.error(failure);
    }
  };

  return (
    <form
      onSubmit={save}
      noValidate
      aria-label={creating ? 'Nouveau compte' : 'Modifier le compte'}
      className="rounded-2xl border border-slate-200 bg-white p-6 shadow-sm"
    >
      <h2 className="mb-5 flex items-center gap-2 text-lg font-black text-slate-900">
        {creating ? <UserPlus size={20} aria-hidden /> : <UserRoundPen size={20} aria-hidden />}
        {creating ? 'Nouveau compte' : 'Modifier le compte'}
      </h2>

      <section className="grid gap-4 sm:grid-cols-2">
        <SectionTitle>Identifiants</SectionTitle>
        <TextField
          label="Nom d'utilisateur"
          required
          placeholder="username"
          value={form.username}
          onChange={set('username')}
        />
        <div>
          <FieldLabel htmlFor={roleId} label="Poste / Rôle" required />
          <select
            id={roleId}
            className={inputClass}
            value={form.role}
            onChange={(event) => set('role')(event.target.value as UserRole)}
          >
            {userRoles.map((role) => (
              <option key={role} value={role}>
                {roleLabels[role]}
              </option>
            ))}
          </select>
        </div>
        {creating ? (
          <>
            <PasswordField
              label="Mot de passe initial"
              required
              withEye
              placeholder="Min. 4 caractères"
              autoComplete="new-password"
              value={form.password}
              onChange={set('password')}
            />
            <TextField
              label="Confirmer"
              required
              type="password"
              placeholder="Répéter"
              autoComplete="new-password"
              value={form.confirmation}
              onChange={set('confirmation')}
            />
          </>
        ) : (
          <p className="rounded-xl border border-amber-200 bg-amber-50 px-4 py-3 text-sm font-semibold text-amber-800 sm:col-span-2">
            Le mot de passe ne peut être modifié que par l'utilisateur lui-même à sa prochaine
            connexion.
          </p>
        )}
      </section>

      <section className="mt-6 grid gap-4 sm:grid-cols-2">
        <SectionTitle>Informations personnelles</SectionTitle>
        <TextField
          label="Prénom"
          required
          placeholder="Prénom"
          value={form.firstName}
          onChange={set('firstName')}
        />
        <TextField
          label="Nom"
          required
          placeholder="Nom de famille"
          value={form.lastName}
          onChange={set('lastName')}
        />
        <TextField label="CIN" placeholder="Numéro CIN" value={form.cin} onChange={set('cin')} />
        <TextField
          label="Téléphone"
          placeholder="+261 34 XX XXX XX"
          value={form.phone}
          onChange={set('phone')}
        />
        <TextField
          label="Adresse"
          required
          wide
          placeholder="Adresse complète"
          value={form.address}
          onChange={set('address')}
        />
      </section>

      <section className="mt-6 grid gap-4 sm:grid-cols-2">
        <SectionTitle>Récupération de compte</SectionTitle>
        <div>
          <FieldLabel htmlFor={questionId} label="Question secrète" required />
          <select
            id={questionId}
            className={inputClass}
            value={form.question}
            onChange={(event) => set('question')(event.target.value)}
          >
            {recoveryQuestions.map((question) => (
              <option key={question} value={question}>
                {question}
              </option>
            ))}
          </select>
        </div>
        <AnswerField creating={creating} value={form.answer} onChange={set('answer')} />
      </section>

      <ErrorBox message={error} />
      <div className="mt-5 flex justify-end gap-3">
        <button
          type="button"
          onClick={onCancel}
          className="cursor-pointer rounded-xl border border-slate-300 bg-white px-5 py-2.5 text-sm font-bold text-slate-700 hover:bg-slate-50"
        >
          Annuler
        </button>
        <button
          type="submit"
          className="flex cursor-pointer items-center gap-2 rounded-xl bg-blue-600 px-5 py-2.5 text-sm font-bold text-white shadow-sm hover:bg-blue-700"
        >
          <Save size={16} aria-hidden />
          {creating ? 'Créer le compte' : 'Enregistrer'}
        </button>
      </div>
    </form>
  );
}

function AnswerField(props: {
  creating: boolean;
  value: string;
  onChange: (value: string) => void;
}) {
  const id = useId();
  return (
    <div>
      <label htmlFor={id} className="mb-1.5 block text-xs font-bold text-slate-700">
        Réponse
        {props.creating ? (
          <span aria-hidden className="ml-0.5 text-red-600">
            {' *'}
          </span>
        ) : (
          <span aria-hidden className="ml-1 font-normal text-slate-400">
            (laisser vide = garder l'ancienne)
          </span>
        )}
      </label>
      <input
        id={id}
        className={inputClass}
        placeholder="Votre réponse"
        value={props.value}
        onChange={(event) => props.onChange(event.target.value)}
      />
    </div>
  );
}
