import { useState } from 'react';
import { ArrowLeft, ShieldCheck } from 'lucide-react';
import { Button } from '../ui/Button';
import { confirmDialog } from '../ui/dialogs';
import { saveFirstSignIn, initialSetupForm } from './firstSignIn';
import {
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
import { roleLabels } from './users';
import { readText } from '../database/readRecord';
import { type User } from '../database/records';

export interface FirstSignInSetupProps {
  pendingUser: User;
  onComplete: (user: User) => void;
  onBack: () => void;
}

export function FirstSignInSetup({ pendingUser, onComplete, onBack }: FirstSignInSetupProps) {
  const [form, set] = useFormValues(() => initialSetupForm(pendingUser));
  const [error, setError] = useState('');

  const saving = useSaveOnce();
  const roleLabel = roleLabels[pendingUser.role] ?? readText(pendingUser.role);

  const save = submitHandler(() =>
    // The last refusal stays on view until another replaces it.
    saving.run(async () => {
      const outcome = await saveFirstSignIn(pendingUser, form, (question) =>
        confirmDialog(question),
      );
      if (!outcome.ok) setError(outcome.message);
      else if (outcome.value) onComplete(outcome.value);
    }),
  );

  return (
    <div className="flex h-full items-center justify-center bg-[radial-gradient(circle_at_20%_10%,#1e293b,#020617_70%)] p-6">
      <div className="flex max-h-full w-full max-w-3xl flex-col overflow-hidden rounded-3xl bg-white shadow-2xl shadow-black/40">
        <div className="shrink-0 bg-blue-600 px-8 py-6 text-white">
          <p className="text-[11px] font-bold tracking-[0.25em] text-blue-100 uppercase">
            Première connexion
          </p>
          <h1 className="mt-1 flex items-center gap-2 text-2xl font-black">
            <ShieldCheck size={24} aria-hidden />
            Configurez votre profil
          </h1>
          <p className="mt-2 text-sm text-blue-50">
            Bienvenue, <strong>{roleLabel}</strong>. Veuillez compléter vos informations avant
            d'accéder à l'application.
          </p>
        </div>
        <form
          onSubmit={save}
          noValidate
          aria-label="Configurer votre profil"
          className="min-h-0 flex-1 overflow-y-auto px-8 py-6"
        >
          <FormSection title="Identifiants de connexion" first>
            <AccountField
              label="Nom d'utilisateur"
              required
              autoComplete="username"
              value={form.username}
              onChange={set('username')}
            />
            <NewPasswordFields
              passwordLabel="Nouveau mot de passe"
              confirmationLabel="Confirmer le mot de passe"
              confirmationPlaceholder="Répétez le mot de passe"
              wideConfirmation
              password={form.password}
              confirmation={form.confirmation}
              onPassword={set('password')}
              onConfirmation={set('confirmation')}
            />
          </FormSection>

          <FormSection
            title={
              <>
                Récupération de compte <span className="text-red-600">*</span>
              </>
            }
          >
            <RecoveryQuestionField value={form.question} onChange={set('question')} />
            <AccountField
              label="Réponse secrète"
              required
              placeholder="Votre réponse"
              value={form.answer}
              onChange={set('answer')}
            />
          </FormSection>

          <PersonalInformationSection
            values={form}
            set={set}
            firstNamePlaceholder="Votre prénom"
            lastNamePlaceholder="Votre nom de famille"
          />

          <p className="mt-5 text-xs text-slate-500 italic">
            <span className="text-red-600">*</span> Champs obligatoires. Les champs optionnels
            peuvent être remplis plus tard.
          </p>

          <div className="mt-5 flex gap-3">
            <Button colour="outline" className="flex-1 py-3" onClick={onBack}>
              <ArrowLeft size={16} aria-hidden />
              Retour
            </Button>
            <Button
              type="submit"
              className="flex-1 py-3 shadow-lg shadow-blue-600/25"
              disabled={saving.busy}
            >
              Enregistrer et entrer
            </Button>
          </div>
          <ErrorBox message={error} />
        </form>
      </div>
    </div>
  );
}
