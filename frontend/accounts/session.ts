import { db } from '../database/db';
import { readAccountKey } from '../database/readRecord';
import type { User } from '../database/records';

export const sessionStorageKey = 'grossiste-current-user';

type DateField = 'createdAt' | 'updatedAt' | 'cinIssuedAt' | 'hireDate';

/**
 * The signed-in user: the account without its credentials. Read back from JSON,
 * its dates are ISO-8601 texts.
 */
export type SessionUser = Omit<User, 'password' | 'recoveryAnswer' | DateField> & {
  [K in DateField]?: Date | string;
};

export function toSessionUser(user: User | SessionUser): SessionUser {
  const copy: Record<string, unknown> = { ...user };
  delete copy.password;
  delete copy.recoveryAnswer;
  return copy as SessionUser;
}

/** The signed-in user from local storage, or null when none is stored or its text is unreadable. */
export function getCurrentUser(): SessionUser | null {
  try {
    const text = localStorage.getItem(sessionStorageKey);
    if (text === null) return null;
    const parsed: unknown = JSON.parse(text);
    if (typeof parsed !== 'object' || parsed === null || Array.isArray(parsed)) return null;
    return toSessionUser(parsed as SessionUser);
  } catch {
    return null;
  }
}

/**
 * The signed-in record as the text kept in local storage. A field that JSON cannot carry (a
 * big integer or a cyclic object that another tool stored) is left out rather than failing
 * every sign-in and start: the frame takes names and role from the account itself.
 */
export function sessionText(user: User | SessionUser): string {
  const copy = toSessionUser(user);
  try {
    return JSON.stringify(copy);
  } catch {
    const kept: Record<string, unknown> = {};
    for (const [field, value] of Object.entries(copy)) {
      try {
        JSON.stringify(value);
        kept[field] = value;
      } catch {
        // left out
      }
    }
    return JSON.stringify(kept);
  }
}

export function saveSessionUser(user: User | SessionUser): void {
  localStorage.setItem(sessionStorageKey, sessionText(user));
}

/** The account stored under `id`, followed under the kind of key it is stored with. */
export async function storedAccount(id: unknown): Promise<User | undefined> {
  const key = readAccountKey(id);
  // The table is typed by its usual numeric keys; a text key is looked up as it is.
  return key === undefined ? undefined : db.users.get(key as number);
}
