// The sign-in tab: a user name and a password.
import { LogIn } from 'lucide-react';
import { useState } from 'react';
import { ErrorBox, submitHandler } from './formParts';
import { useFormValues } from './useFormValues';
import { attemptSignIn } from './signIn';
import { PlaceholderInput, SubmitButton } from './signInParts';
import type { User } from '../database/records';

/**
 * `typedName` is the user name to show at first (kept when the user comes back from the
 * first sign-in set-up). `onSetUp` gets an account that must be set up before use, with the
 * name as typed.
 */
export function SignInForm(props: {
  typedName: string;
  onEnter: (user: User) => void;
  onSetUp: (user: User, typedName: string) => void;
}) {
  const [fields, set] = useFormValues(() => ({ username: props.typedName, password: '' }));
  const [error, setError] = useState('');

  const submit = submitHandler(async () => {
    const outcome = await attemptSignIn(fields.username, fields.password);
    if (!outcome.ok) setError(outcome.message);
    else if (outcome.value.needsSetup) props.onSetUp(outcome.value.user, fields.username);
    else props.onEnter(outcome.value.user);
  });

  return (
    <>
      <form onSubmit={submit} className="space-y-4" aria-label="Connexion">
        <h2 className="text-2xl font-black text-slate-900">Connexion</h2>
        <PlaceholderInput
          placeholder="Nom d'utilisateur"
          autoComplete="username"
          value={fields.username}
          onChange={set('username')}
        />
        <PlaceholderInput
          type="password"
          placeholder="Mot de passe"
          autoComplete="current-password"
          value={fields.password}
          onChange={set('password')}
        />
        <SubmitButton colour="blue" icon={<LogIn size={16} aria-hidden />}>
          Entrer dans l'application
        </SubmitButton>
      </form>
      <ErrorBox message={error} />
    </>
  );
}
