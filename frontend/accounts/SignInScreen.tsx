import { useEffect, useState, type ReactNode } from 'react';
import { useLiveQuery } from 'dexie-react-hooks';
import { KeyRound, LogIn } from 'lucide-react';
import { db } from '../database/db';
import { mergeClassNames } from '../frame/mergeClassNames';
import { FirstSignInSetup } from './FirstSignInSetup';
import { ErrorBox, inputClass, submitHandler, useFormValues } from './formParts';
import { toSessionUser, type SessionUser } from './session';
import {
  attemptSignIn,
  recoverAccount,
  reseedAccounts,
  setRecoveredPassword,
  signInMessages,
} from './signIn';
import type { User } from './users';

type Tab = 'signIn' | 'recovery';

const emptyFields = {
  username: '',
  password: '',
  recoveryName: '',
  answer: '',
  newPassword: '',
  confirmation: '',
};

export function SignInScreen({ onLogin }: { onLogin: (user: SessionUser) => void }) {
  const [tab, setTab] = useState<Tab>('signIn');
  const [fields, set, setFields] = useFormValues(() => emptyFields);
  const [error, setError] = useState('');
  const [result, setResult] = useState('');
  const [answered, setAnswered] = useState<User | null>(null);
  const [pending, setPending] = useState<User | null>(null);
  const userCount = useLiveQuery(() => db.users.count());

  useEffect(() => {
    if (userCount === 0) void reseedAccounts();
  }, [userCount]);

  const switchTab = (next: Tab) => {
    setTab(next);
    setFields(emptyFields);
    setError('');
    setResult('');
    setAnswered(null);
  };

  const enter = (user: User) => onLogin(toSessionUser(user));

  const submitSignIn = submitHandler(async () => {
    const outcome = await attemptSignIn(fields.username, fields.password);
    if (outcome.status === 'refused') setError(outcome.message);
    else if (outcome.status === 'setup') setPending(outcome.user);
    else enter(outcome.user);
  });

  const submitRecovery = submitHandler(async () => {
    setResult('');
    setAnswered(null);
    const outcome = await recoverAccount(fields.recoveryName, fields.answer);
    if (outcome.status === 'refused') {
      setError(outcome.message);
      return;
    }
    setError('');
    setAnswered(outcome.user);
    setResult(outcome.result);
  });

  const submitNewPassword = submitHandler(async () => {
    if (!answered) return;
    const outcome = await setRecoveredPassword(answered, fields.newPassword, fields.confirmation);
    if (outcome.status === 'refused') {
      setError(outcome.message);
      return;
    }
    setError('');
    setResult(signInMessages.passwordChanged);
    setFields((current) => ({ ...current, answer: '', newPassword: '', confirmation: '' }));
    setAnswered(null);
  });

  if (pending) {
    return (
      <div data-frame="signed-out" className="h-full">
        <FirstSignInSetup
          pendingUser={pending}
          onComplete={enter}
          onBack={() => {
            setPending(null);
            setFields((current) => ({ ...current, password: '' }));
            setError('');
            setTab('signIn');
          }}
        />
      </div>
    );
  }

  const tabButton = (id: Tab, label: string, activeClass: string) => (
    <button
      type="button"
      onClick={() => switchTab(id)}
      aria-pressed={tab === id}
      className={mergeClassNames(
        'flex-1 cursor-pointer rounded-xl border border-slate-200 bg-white px-4 py-2.5 text-sm font-bold text-slate-500 transition-colors hover:text-slate-700',
        tab === id && activeClass,
      )}
    >
      {label}
    </button>
  );

  return (
    <div
      data-frame="signed-out"
      className="flex h-full items-center justify-center overflow-auto bg-[radial-gradient(circle_at_20%_10%,#1e293b,#020617_70%)] p-6"
    >
      <div className="flex w-full max-w-4xl flex-col overflow-hidden rounded-3xl bg-white shadow-2xl shadow-black/40 md:flex-row">
        <section className="flex flex-col justify-between gap-8 bg-slate-900 p-8 text-white md:w-5/12 md:p-10">
          <div>
            <p className="text-[11px] font-bold tracking-[0.25em] text-emerald-300 uppercase">
              Application Grossiste
            </p>
            <h1 className="mt-3 text-5xl font-black tracking-tight">VELKARO</h1>
            <p className="mt-4 text-sm leading-relaxed text-slate-300">
              Connexion hors ligne avec rôles d'accès. Les comptes restent enregistrés localement
              sur cet ordinateur.
            </p>
          </div>
          <div className="rounded-2xl border border-white/15 bg-white/5 p-5 text-sm">
            <p className="mb-3 text-[11px] font-bold tracking-[0.2em] text-slate-400 uppercase">
              Comptes initiaux
            </p>
            <ul className="space-y-1.5 text-slate-200">
              <li>
                Gérant : <strong className="text-white">gerant</strong>
              </li>
              <li>
                Caissier : <strong className="text-white">caissier</strong>
              </li>
              <li>
                Stock : <strong className="text-white">stock</strong>
              </li>
            </ul>
            <p className="mt-4 border-t border-white/10 pt-3 text-slate-300">
              Utilisateurs enregistrés : <strong className="text-white">{userCount ?? 0}</strong>
            </p>
          </div>
        </section>

        <section className="flex-1 p-8 md:p-10">
          <div className="mb-8 flex gap-2">
            {tabButton(
              'signIn',
              'Connexion',
              'border-blue-600 bg-blue-600 text-white hover:text-white',
            )}
            {tabButton(
              'recovery',
              'Récupération',
              'border-orange-500 bg-orange-500 text-white hover:text-white',
            )}
          </div>

          {tab === 'signIn' ? (
            <form onSubmit={submitSignIn} className="space-y-4" aria-label="Connexion">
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
          ) : (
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
                    <label key={label} className="block text-xs font-bold text-slate-700">
                      {label}
                      <input
                        type="password"
                        className={mergeClassNames(inputClass, 'mt-1.5')}
                        placeholder={placeholder}
                        autoComplete="new-password"
                        value={value}
                        onChange={(event) => onChange(event.target.value)}
                      />
                    </label>
                  ))}
                  <button
                    type="submit"
                    className="w-full cursor-pointer rounded-xl bg-slate-900 px-4 py-2.5 text-sm font-bold text-white hover:bg-slate-800"
                  >
                    Enregistrer
                  </button>
                </form>
              )}
            </div>
          )}
          <ErrorBox message={error} />
        </section>
      </div>
    </div>
  );
}

/** A text input named by its placeholder (the sign-in screen shows no labels). */
function PlaceholderInput(props: {
  placeholder: string;
  type?: 'password';
  autoComplete?: string;
  value: string;
  onChange: (value: string) => void;
}) {
  return (
    <input
      className={inputClass}
      type={props.type ?? 'text'}
      placeholder={props.placeholder}
      aria-label={props.placeholder}
      autoComplete={props.autoComplete}
      value={props.value}
      onChange={(event) => props.onChange(event.target.value)}
    />
  );
}

const submitColours = {
  blue: 'bg-blue-600 shadow-blue-600/25 hover:bg-blue-700',
  orange: 'bg-orange-500 shadow-orange-500/25 hover:bg-orange-600',
} as const;

function SubmitButton(props: {
  colour: keyof typeof submitColours;
  icon: ReactNode;
  children: ReactNode;
}) {
  return (
    <button
      type="submit"
      className={mergeClassNames(
        'flex w-full cursor-pointer items-center justify-center gap-2 rounded-xl px-4 py-3 text-sm font-bold text-white shadow-lg transition-colors',
        submitColours[props.colour],
      )}
    >
      {props.icon}
      {props.children}
    </button>
  );
}
