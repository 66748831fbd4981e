// The recovery tab: the answer to the secret question, then a new password.
import { KeyRound } from 'lucide-react';
import { useState } from 'react';
import { Button } from '../ui/Button';
import { mergeClassNames } from '../ui/mergeClassNames';
import { TextField } from '../ui/TextField';
import { useSaveOnce } from '../ui/useSaveOnce';
import { ErrorBox, inputClass, submitHandler } from './formParts';
import { useFormValues } from './useFormValues';
import { recoverAccount, setRecoveredPassword, signInMessages } from './signIn';
import { PlaceholderInput, SubmitButton } from './signInParts';
import type { User } from '../database/records';

const emptyFields = { recoveryName: '', answer: '', newPassword: '', confirmation: '' };

export function RecoveryPanel() {
  const [fields, set, setFields] = useFormValues(() => emptyFields);
  const [error, setError] = useState('');
  const [result, setResult] = useState('');
  const [answered, setAnswered] = useState<User | null>(null);

  const submitRecovery = submitHandler(async () => {
    setResult('');
    setAnswered(null);
    const outcome = await recoverAccount(fields.recoveryName, fields.answer);
    if (!outcome.ok) {
      setError(outcome.message);
      return;
    }
    setError('');
    setAnswered(outcome.value.user);
    setResult(outcome.value.result);
  });

  const saving = useSaveOnce();

  const submitNewPassword = submitHandler(() =>
    saving.run(async () => {
      if (!answered) return;
      const outcome = await setRecoveredPassword(answered, fields.newPassword, fields.confirmation);
      if (!outcome.ok) {
        setError(outcome.message);
        return;
      }
      setError('');
      setResult(signInMessages.passwordChanged);
      setFields((current) => ({ ...current, answer: '', newPassword: '', confirmation: '' }));
      setAnswered(null);
    }),
  );

  return (
    <>
      <div>
        <form onSubmit={submitRecovery} className="space-y-4" aria-label="Récupération">
          <h2 className="text-2xl font-black text-slate-900">Récupération hors ligne</h2>
          <p className="text-sm text-slate-500">
            Saisissez votre nom d'utilisateur et la réponse à votre question secrète.
          </p>
          <PlaceholderInput
            placeholder="Nom d'utilisateur"
            autoComplete="username"
            value={fields.recoveryName}
            onChange={set('recoveryName')}
          />
          <PlaceholderInput
            placeholder="Réponse à votre question secrète"
            value={fields.answer}
            onChange={set('answer')}
          />
          <SubmitButton colour="orange" icon={<KeyRound size={16} aria-hidden />}>
            Récupérer mon compte
          </SubmitButton>
        </form>
        {result && (
          <div
            role="status"
            className="mt-4 rounded-xl border border-emerald-200 bg-emerald-50 px-4 py-3 text-sm font-semibold whitespace-pre-line text-emerald-800"
          >
            {result}
          </div>
        )}
        {answered && (
          <form
            onSubmit={submitNewPassword}
            className="mt-4 space-y-3 rounded-xl border border-slate-200 p-4"
            aria-label="Nouveau mot de passe"
          >
            {(
              [
                [
                  'Nouveau mot de passe',
                  'Min. 4 caractères',
                  fields.newPassword,
                  set('newPassword'),
                ],
                [
                  'Confirmer le mot de passe',
                  'Répétez le mot de passe',
                  fields.confirmation,
                  set('confirmation'),
                ],
              ] as const
            ).map(([label, placeholder, value, onChange]) => (
              <TextField
                key={label}
                label={label}
                boxClassName="block"
                labelClassName="block text-xs font-bold text-slate-700"
                type="password"
                className={mergeClassNames(inputClass, 'mt-1.5')}
                placeholder={placeholder}
                autoComplete="new-password"
                value={value}
                onChange={onChange}
              />
            ))}
            <Button
              type="submit"
              colour="dark"
              className="flex w-full py-2.5"
              disabled={saving.busy}
            >
              Enregistrer
            </Button>
          </form>
        )}
      </div>
      <ErrorBox message={error} />
    </>
  );
}
