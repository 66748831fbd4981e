import { useId, useState } from 'react';
import { KeyRound, Save } from 'lucide-react';
import { Button } from '../ui/Button';
import { cardClass } from '../ui/Card';
import { alertDialog } from '../ui/dialogs';
import { PageHeader } from '../ui/PageHeader';
import { TextField } from '../ui/TextField';
import { accountLabelClass, inputClass, submitHandler } from './formParts';
import { useFormValues } from './useFormValues';
import { DateField } from '../ui/DateField';
import { useSaveOnce } from '../ui/useSaveOnce';
import {
  changePassword,
  initialProfileForm,
  saveProfile,
  type PasswordForm,
  type ProfileForm,
} from './profile';
import { getCurrentUser, type SessionUser } from './session';
import { sexLabels } from './users';
import { type Sex } from '../database/records';
import { readAccountKey } from '../database/readRecord';

// The profile's labelled inputs, in the account forms' look; a "*" in a label makes the
// browser check the field.
const profileFieldLook = {
  labelClassName: accountLabelClass,
  boxClassName: 'block',
  className: inputClass,
};

const emptyPasswords: PasswordForm = { current: '', next: '', confirmation: '' };

// The profile form's single-line fields in their order; "Sexe *" is drawn as a choice.
const profileFields: readonly {
  label: string;
  field: Exclude<keyof ProfileForm, 'address'>;
  type?: 'date' | 'email';
}[] = [
  { label: 'Nom *', field: 'lastName' },
  { label: 'Prénoms *', field: 'firstName' },
  { label: 'Sexe *', field: 'sex' },
  { label: 'Numéro CIN *', field: 'cin' },
  { label: 'Date de délivrance CIN', field: 'cinIssuedAt', type: 'date' },
  { label: 'Lieu de délivrance CIN', field: 'cinIssuedPlace' },
  { label: 'Téléphone 1 *', field: 'phone' },
  { label: 'Téléphone 2', field: 'phone2' },
  { label: 'Email (si disponible)', field: 'email', type: 'email' },
  { label: 'Date d’embauche', field: 'hireDate', type: 'date' },
];

const passwordFields: readonly {
  label: string;
  field: keyof PasswordForm;
  autoComplete: string;
}[] = [
  { label: 'Mot de passe actuel', field: 'current', autoComplete: 'current-password' },
  { label: 'Nouveau mot de passe', field: 'next', autoComplete: 'new-password' },
  {
    label: 'Confirmer le nouveau mot de passe',
    field: 'confirmation',
    autoComplete: 'new-password',
  },
];

export function ProfilePage({ onUserUpdated }: { onUserUpdated: (user: SessionUser) => void }) {
  const [user] = useState(() => getCurrentUser());
  if (!user || readAccountKey(user.id) === undefined) return null;
  return <ProfileForms user={user} onUserUpdated={onUserUpdated} />;
}

function ProfileForms(props: { user: SessionUser; onUserUpdated: (user: SessionUser) => void }) {
  const { onUserUpdated } = props;
  // The signed-in record as last stored; replaced after each successful write.
  const [user, setUser] = useState(props.user);
  const [form, set] = useFormValues(() => initialProfileForm(props.user));
  const [passwords, setPassword, setPasswords] = useFormValues(() => emptyPasswords);
  const sexId = useId();
  const addressId = useId();

  const applied = (next: SessionUser) => {
    setUser(next);
    onUserUpdated(next);
  };

  // One write at a time for both forms: they write the same account record.
  const saving = useSaveOnce();

  const submitProfile = submitHandler(() =>
    saving.run(async () => {
      const outcome = await saveProfile(user, form);
      if (!outcome.ok) return alertDialog(outcome.message);
      applied(outcome.value.user);
      await alertDialog(outcome.value.message);
    }),
  );

  const submitPassword = submitHandler(() =>
    saving.run(async () => {
      const outcome = await changePassword(user, passwords);
      if (!outcome.ok) return alertDialog(outcome.message);
      applied(outcome.value.user);
      setPasswords(emptyPasswords);
      await alertDialog(outcome.value.message);
    }),
  );

  return (
    <div className="flex flex-col gap-5">
      <PageHeader
        surface="white"
        caption="Informations personnelles"
        title="Mon profil"
        line="Le CIN et le téléphone permettent de récupérer le compte en cas d’oubli du mot de passe."
        classes={{
          caption: 'text-[11px] tracking-[0.2em]',
          title: 'mt-1',
          line: 'mt-1 text-slate-500',
        }}
      />

      <form
        onSubmit={submitProfile}
        aria-label="Mon profil"
        className={cardClass('white', 'grid gap-4 p-6 md:grid-cols-2')}
      >
        {profileFields.map(({ label, field, type }) =>
          field === 'sex' ? (
            <div key={field}>
              <label htmlFor={sexId} className={accountLabelClass}>
                {label}
              </label>
              <select
                id={sexId}
                required
                className={inputClass}
                value={form.sex}
                onChange={(event) => set('sex')(event.target.value)}
              >
                <option value="">Choisir</option>
                {(Object.keys(sexLabels) as Sex[]).map((sex) => (
                  <option key={sex} value={sex}>
                    {sexLabels[sex]}
                  </option>
                ))}
              </select>
            </div>
          ) : type === 'date' ? (
            <div key={field}>
              <DateField
                label={label}
                value={form[field]}
                onChange={set(field)}
                className={inputClass}
              />
            </div>
          ) : (
            <TextField
              {...profileFieldLook}
              key={field}
              label={label}
              type={type}
              value={form[field]}
              onChange={set(field)}
            />
          ),
        )}
        <div className="md:col-span-2">
          <label htmlFor={addressId} className={accountLabelClass}>
            Adresse complète *
          </label>
          <textarea
            id={addressId}
            required
            rows={3}
            className={inputClass}
            value={form.address}
            onChange={(event) => set('address')(event.target.value)}
          />
        </div>

        <p className="rounded-xl bg-slate-100 px-4 py-3 text-sm text-slate-700 md:col-span-2">
          <strong>Compte :</strong> {user.username} — <strong>Rôle :</strong> {user.role}
        </p>

        <div className="rounded-xl border border-blue-200 bg-blue-50 p-5 md:col-span-2">
          <h2 className="flex items-center gap-2 text-base font-black text-blue-900">
            <KeyRound size={18} aria-hidden />
            Modifier mon mot de passe
          </h2>
          <p className="mt-1 mb-4 text-sm text-blue-800">
            Accessible à tous les utilisateurs. Laissez ces champs vides pour conserver le mot de
            passe actuel.
          </p>
          <div className="grid gap-4 md:grid-cols-3">
            {passwordFields.map(({ label, field, autoComplete }) => (
              <TextField
                {...profileFieldLook}
                key={field}
                label={label}
                type="password"
                autoComplete={autoComplete}
                value={passwords[field]}
                onChange={setPassword(field)}
              />
            ))}
          </div>
          <Button
            className="mt-4 px-5 py-2.5 text-xs font-black tracking-wider shadow-sm"
            onClick={submitPassword}
            disabled={saving.busy}
          >
            MODIFIER MON MOT DE PASSE
          </Button>
        </div>

        <Button
          type="submit"
          colour="emerald"
          className="px-5 py-3 font-black tracking-wider shadow-sm md:col-span-2"
          disabled={saving.busy}
        >
          <Save size={16} aria-hidden />
          ENREGISTRER MON PROFIL
        </Button>
      </form>
    </div>
  );
}
