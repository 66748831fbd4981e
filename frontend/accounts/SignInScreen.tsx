// The signed-out screen: the sign-in and recovery tabs, or the first sign-in set-up.
import { useEffect, useState } from 'react';
import { useLiveQuery } from 'dexie-react-hooks';
import { db } from '../database/db';
import { mergeClassNames } from '../ui/mergeClassNames';
import { FirstSignInSetup } from './FirstSignInSetup';
import { RecoveryPanel } from './RecoveryPanel';
import { toSessionUser, type SessionUser } from './session';
import { reseedAccounts } from './signIn';
import { SignInForm } from './SignInForm';
import type { User } from '../database/records';

type Tab = 'signIn' | 'recovery';

export function SignInScreen({ onLogin }: { onLogin: (user: SessionUser) => void }) {
  const [tab, setTab] = useState<Tab>('signIn');
  // The user name typed before the first sign-in set-up, shown again on coming back from it.
  const [typedName, setTypedName] = useState('');
  const [pending, setPending] = useState<User | null>(null);
  // Counts the presses on the tabs: each press, even on the open tab, starts that tab afresh.
  const [tabPresses, setTabPresses] = useState(0);
  const userCount = useLiveQuery(() => db.users.count());

  useEffect(() => {
    if (userCount === 0) void reseedAccounts();
  }, [userCount]);

  const switchTab = (next: Tab) => {
    setTab(next);
    setTypedName('');
    setTabPresses((count) => count + 1);
  };

  const enter = (user: User) => onLogin(toSessionUser(user));

  if (pending) {
    return (
      <div data-frame="signed-out" className="h-full">
        <FirstSignInSetup
          pendingUser={pending}
          onComplete={enter}
          onBack={() => {
            setPending(null);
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
            <SignInForm
              key={tabPresses}
              typedName={typedName}
              onEnter={enter}
              onSetUp={(user, name) => {
                setTypedName(name);
                setPending(user);
              }}
            />
          ) : (
            <RecoveryPanel key={tabPresses} />
          )}
        </section>
      </div>
    </div>
  );
}
