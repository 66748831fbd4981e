import { useState } from 'react';
import { Save, UserPlus, UserRoundPen } from 'lucide-react';
import { Button } from '../ui/Button';
import { CardTitle, cardClass } from '../ui/Card';
import { confirmDialog } from '../ui/dialogs';
import { initialAccountForm, saveAccount } from './accountFormRules';
import {
  ChoiceField,
  ErrorBox,
  FormSection,
  NewPasswordFields,
  PersonalInformationSection,
  RecoveryQuestionField,
  AccountField,
  submitHandler,
} from './formParts';
import { useFormValues } from './useFormValues';
import { useSaveOnce } from '../ui/useSaveOnce';
import { roleLabels, userRoles } from './users';
import { type User } from '../database/records';

export interface AccountFormProps {
  existing?: User;
  ownerCount: number;
  onSave: () => void;
  onCancel: () => void;
}

const roleOptions = userRoles.map((role) => ({ value: role, label: roleLabels[role] }));

export function AccountForm({ existing, ownerCount, onSave, onCancel }: AccountFormProps) {
  const [form, set] = useFormValues(() => initialAccountForm(existing));
  const [error, setError] = useState('');
  const creating = existing === undefined;

  const saving = useSaveOnce();

  const save = submitHandler(() =>
    // The last refusal stays on view until another replaces it.
    saving.run(async () => {
      const outcome = await saveAccount(existing, form, ownerCount, (question) =>
        confirmDialog(question),
      );
      if (!outcome.ok) setError(outcome.message);
      else if (outcome.value) onSave();
    }),
  );

  return (
    <form
      onSubmit={save}
      noValidate
      aria-label={creating ? 'Nouveau compte' : 'Modifier le compte'}
      className={cardClass('white', 'p-6')}
    >
      <CardTitle className="mb-5 flex items-center gap-2">
        {creating ? <UserPlus size={20} aria-hidden /> : <UserRoundPen size={20} aria-hidden />}
        {creating ? 'Nouveau compte' : 'Modifier le compte'}
      </CardTitle>

      <FormSection title="Identifiants" first>
        <AccountField
          label="Nom d'utilisateur"
          required
          placeholder="username"
          value={form.username}
          onChange={set('username')}
        />
        <ChoiceField
          label="Poste / Rôle"
          options={roleOptions}
          value={form.role}
          onChange={set('role')}
        />
        {creating ? (
          <NewPasswordFields
            passwordLabel="Mot de passe initial"
            confirmationLabel="Confirmer"
            confirmationPlaceholder="Répéter"
            password={form.password}
            confirmation={form.confirmation}
            onPassword={set('password')}
            onConfirmation={set('confirmation')}
          />
        ) : (
          <p className="rounded-xl border border-amber-200 bg-amber-50 px-4 py-3 text-sm font-semibold text-amber-800 sm:col-span-2">
            Le mot de passe ne peut être modifié que par l'utilisateur lui-même à sa prochaine
            connexion.
          </p>
        )}
      </FormSection>

      <PersonalInformationSection
        values={form}
        set={set}
        firstNamePlaceholder="Prénom"
        lastNamePlaceholder="Nom de famille"
      />

      <FormSection title="Récupération de compte">
        <RecoveryQuestionField value={form.question} onChange={set('question')} />
        <AccountField
          label="Réponse"
          required={creating}
          optionalNote="(laisser vide = garder l'ancienne)"
          placeholder="Votre réponse"
          value={form.answer}
          onChange={set('answer')}
        />
      </FormSection>

      <ErrorBox message={error} />
      <div className="mt-5 flex justify-end gap-3">
        <Button colour="outline" className="px-5 py-2.5" onClick={onCancel}>
          Annuler
        </Button>
        <Button type="submit" className="px-5 py-2.5 shadow-sm" disabled={saving.busy}>
          <Save size={16} aria-hidden />
          {creating ? 'Créer le compte' : 'Enregistrer'}
        </Button>
      </div>
    </form>
  );
}
