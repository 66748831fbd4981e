import { useEffect, useState, type FormEvent } from 'react';
import { useLiveQuery } from 'dexie-react-hooks';
import { KeyRound, LogIn } from 'lucide-react';
import { db } from '../database/db';
import { mergeClassNames } from '../frame/mergeClassNames';
import { FirstSignInSetup } from './FirstSignInSetup';
import { ErrorBox, inputClass } from './formParts';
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

function reportFailure(error: unknown) {
  console.error(error);
}

export function SignInScreen({ onLogin }: { onLogin: (user: SessionUser) => void }) {
  const [tab, setTab] = useState<Tab>('signIn');
  const [username, setUsername] = useState('');
  const [password, setPassword] = useState('');
  const [recoveryName, setRecoveryName] = useState('');
  const [answer, setAnswer] = useState('');
  const [error, setError] = useState('');
  const [result, setResult] = useState('');
  const [answered, setAnswered] = useState<User | null>(null);
  const [newPassword, setNewPassword] = useState('');
  const [confirmation, setConfirmation] = useState('');
  const [pending, setPending] = useState<User | null>(null);
  const userCount = useLiveQuery(() => db.users.count());

  useEffect(() => {
    if (userCount === 0) void reseedAccounts();
  }, [userCount]);

  const switchTab = (next: Tab) => {
    setTab(next);
    setUsername('');
    setPassword('');
    setRecoveryName('');
    setAnswer('');
    setError('');
    setResult('');
    setAnswered(null);
    setNewPassword('');
    setConfirmation('');
  };

  const enter = (user: User) => onLogin(toSessionUser(user));

  const submitSignIn = async (event: FormEvent) => {
    event.preventDefault();
    try {
      const outcome = await attemptSignIn(username, password);
      if (outcome.status === 'refused') setError(outcome.message);
      else if (outcome.status === 'setup') setPending(outcome.user);
      else enter(outcome.user);
    } catch (failure) {
      reportFailure(failure);
    }
  };

  const submitRecovery = async (event: FormEvent) => {
    event.preventDefault();
    setResult('');
    setAnswered(null);
    try {
      const outcome = await recoverAccount(recoveryName, answer);
      if (outcome.status === 'refused') {
        setError(outcome.message);
        return;
      }
      setError('');
      setAnswered(outcome.user);
      setResult(outcome.result);
    } catch (failure) {
      reportFailure(failure);
    }
  };

  const submitNewPassword = async (event: FormEvent) => {
    event.preventDefault();
    if (!answered) return;
    try {
      const outcome = await setRecoveredPassword(answered, newPassword, confirmation);
      if (outcome.status === 'refused') {
        setError(outcome.message);
        return;
      }
      setError('');
      setResult(signInMessages.passwordChanged);
      setAnswer('');
      setNewPassword('');
      setConfirmation('');
      setAnswered(null);
    } catch (failure) {
      reportFailure(failure);
    }
  };

  if (pending) {
    return (
      <div data-frame="signed-out" className="h-full">
        <FirstSignInSetup
          pendingUser={pending}
          onComplete={enter}
          onBack={() => {
            setPending(null);
            setPassword('');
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
              <input
                className={inputClass}
                placeholder="Nom d'utilisateur"
                aria-label="Nom d'utilisateur"
                autoComplete="username"
                value={username}
                onChange={(event) => setUsername(event.target.value)}
              />
              <input
                className={inputClass}
                type="password"
                placeholder="Mot de passe"
                aria-label="Mot de passe"
                autoComplete="current-password"
                value={password}
                onChange={(event) => setPassword(event.target.value)}
              />
              <button
                type="submit"
                className="flex w-full cursor-pointer items-center justify-center gap-2 rounded-xl bg-blue-600 px-4 py-3 text-sm font-bold text-white shadow-lg shadow-blue-600/25 transition-colors hover:bg-blue-700"
              >
                <LogIn size={16} aria-hidden />
                Entrer dans l'application
              </button>
            </form>
          ) : (
            <div>
              <form onSubmit={submitRecovery} className="space-y-4" aria-label="Récupération">
                <h2 className="text-2xl font-black text-slate-900">Récupération hors ligne</h2>
                <p className="text-sm text-slate-500">
                  Saisissez votre nom d'utilisateur et la réponse à votre question secrète.
                </p>
                <input
                  className={inputClass}
                  placeholder="Nom d'utilisateur"
                  aria-label="Nom d'utilisateur"
                  autoComplete="username"
                  value={recoveryName}
                  onChange={(event) => setRecoveryName(event.target.value)}
                />
                <input
                  className={inputClass}
                  placeholder="Réponse à votre question secrète"
                  aria-label="Réponse à votre question secrète"
                  value={answer}
                  onChange={(event) => setAnswer(event.target.value)}
                />
                <button
                  type="submit"
                  className="flex w-full cursor-pointer items-center justify-center gap-2 rounded-xl bg-orange-500 px-4 py-3 text-sm font-bold text-white shadow-lg shadow-orange-500/25 transition-colors hover:bg-orange-600"
                >
                  <KeyRound size={16} aria-hidden />
                  Récupérer mon compte
                </button>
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
                  <label className="block text-xs font-bold text-slate-700">
                    Nouveau mot de passe
                    <input
                      type="password"
                      className={mergeClassNames(inputClass, 'mt-1.5')}
                      placeholder="Min. 4 caractères"
                      autoComplete="new-password"
                      value={newPassword}
                      onChange={(event) => setNewPassword(event.target.value)}
                    />
                  </label>
                  <label className="block text-xs font-bold text-slate-700">
                    Confirmer le mot de passe
                    <input
                      type="password"
                      className={mergeClassNames(inputClass, 'mt-1.5')}
                      placeholder="Répétez le mot de passe"
                      autoComplete="new-password"
                      value={confirmation}
                      onChange={(event) => setConfirmation(event.target.value)}
                    />
                  </label>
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
