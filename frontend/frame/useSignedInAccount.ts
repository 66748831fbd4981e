// The signed-in user kept in local storage is only a pointer to an account: the frame takes
// role and names from the store, and signs out when the account is gone.
import { useEffect } from 'react';
import { useLiveQuery } from 'dexie-react-hooks';
import {
  saveSessionUser,
  sessionStorageKey,
  sessionText,
  storedAccount,
  toSessionUser,
  type SessionUser,
} from '../accounts/session';

export type AccountState =
  { status: 'none' } | { status: 'loading' } | { status: 'found'; user: SessionUser };

export function useSignedInAccount(session: SessionUser | null, onGone: () => void): AccountState {
  const id = session?.id;
  // The answer names the account it is for: right after a change of user the hook still holds
  // the previous answer, which must not count as this account being gone.
  const answer = useLiveQuery(async () => ({ id, user: (await storedAccount(id)) ?? null }), [id]);
  const stored = answer && answer.id === id ? answer.user : 'loading';
  const gone = session !== null && stored === null;
  const fresh = stored && stored !== 'loading' ? toSessionUser(stored) : undefined;
  const freshText = fresh ? sessionText(fresh) : undefined;

  useEffect(() => {
    if (gone) onGone();
  }, [gone, onGone]);

  useEffect(() => {
    // Keep the stored copy in step with the account, for the pages that read it; a copy
    // removed meanwhile (a restore that no longer holds this account) is not written back.
    const kept = localStorage.getItem(sessionStorageKey);
    if (freshText !== undefined && kept !== null && kept !== freshText) {
      saveSessionUser(JSON.parse(freshText) as SessionUser);
    }
  }, [freshText]);

  if (session === null || gone) return { status: 'none' };
  if (stored === 'loading') return { status: 'loading' };
  return { status: 'found', user: fresh! };
}
