// The one writer of accounts. Credentials come in clear and are hashed here on their way into the
// store (a recovery answer normalised first), so that no path can store a clear password or
// answer; the rule modules decide what changes, this module writes it.
import type { Table } from 'dexie';
import { db } from '../database/db';
import type { User } from '../database/records';
import type { ShopDatabase } from '../database/ShopDatabase';
import {
  hashCredential,
  isCredentialHash,
  legacyClearText,
  normalizeRecoveryAnswer,
  restoreDefaultCredential,
} from './credentials';

/** A password and a recovery answer as typed. */
export interface ClearCredentials {
  password: string;
  recoveryAnswer: string;
}

/** A new account: its fields, with its credentials in clear. */
export type NewAccount = Omit<User, 'id' | 'password' | 'recoveryAnswer'> & ClearCredentials;

/** Changes to an account; a credential given is in clear. */
export type AccountChanges = Partial<Omit<User, 'id' | 'password' | 'recoveryAnswer'>> &
  Partial<ClearCredentials>;

/** The stored forms of the credentials given, hashed side by side (Web Crypto runs off the page's thread). */
async function hashed(credentials: Partial<ClearCredentials>): Promise<Partial<ClearCredentials>> {
  const { password, recoveryAnswer } = credentials;
  const [passwordHash, answerHash] = await Promise.all([
    password === undefined ? undefined : hashCredential(password),
    recoveryAnswer === undefined
      ? undefined
      : hashCredential(normalizeRecoveryAnswer(recoveryAnswer)),
  ]);
  const stored: Partial<ClearCredentials> = {};
  if (passwordHash !== undefined) stored.password = passwordHash;
  if (answerHash !== undefined) stored.recoveryAnswer = answerHash;
  return stored;
}

/** The record of a new account with its credentials' stored forms, its fields in their order. */
function recordOf(account: NewAccount, credentials: ClearCredentials): User {
  return { ...account, password: credentials.password, recoveryAnswer: credentials.recoveryAnswer };
}

/** Adds an account; returns its id. The store refuses a user name already taken. */
export async function createAccount(account: NewAccount): Promise<number> {
  const credentials = (await hashed(account)) as ClearCredentials;
  return db.users.add(recordOf(account, credentials));
}

/**
 * Changes an account in one update; returns 1, or 0 when the account is gone. A credential given
 * as undefined is left as stored rather than removed.
 */
export async function updateAccount(id: number, changes: AccountChanges): Promise<number> {
  const stored: Partial<User> = { ...changes };
  delete stored.password;
  delete stored.recoveryAnswer;
  return db.users.update(id, { ...stored, ...(await hashed(changes)) });
}

export async function removeAccount(id: number): Promise<void> {
  await db.users.delete(id);
}

/**
 * Replaces legacy clear credentials of an account by their hashes, in one update:
 * the password only when `password` (just verified) is given.
 */
export async function upgradeLegacyCredentials(user: User, password?: string): Promise<void> {
  if (user.id === undefined) return;
  const clear: Partial<ClearCredentials> = {};
  if (
    password !== undefined &&
    typeof user.password === 'string' &&
    !isCredentialHash(user.password)
  ) {
    clear.password = password;
  }
  if (typeof user.recoveryAnswer === 'string' && !isCredentialHash(user.recoveryAnswer)) {
    clear.recoveryAnswer = user.recoveryAnswer;
  }
  if (Object.keys(clear).length === 0) return;
  await db.users.update(user.id, await hashed(clear));
}

/**
 * Hashes every credential that an older build or another tool left in the clear, so that no
 * backup ever copies one out: a password as it is, a recovery answer once normalised, so that
 * each still opens its account; an empty or blank one gets the default credential, as at a
 * restore (`legacyClearText`). The hashing runs outside any transaction; a value changed in the
 * meantime (by a sign-in that hashed it already) is left as it now is.
 */
export async function hashClearCredentials(database: ShopDatabase): Promise<void> {
  const users = await database.users.toArray();
  const pending = await Promise.all(
    users.map(async (user) => {
      const clear: Partial<ClearCredentials> = {};
      for (const field of ['password', 'recoveryAnswer'] as const) {
        const stored: unknown = user[field];
        // Only text or a number can be a clear credential; anything else opens nothing.
        if (typeof stored !== 'string' && typeof stored !== 'number') continue;
        if (isCredentialHash(stored)) continue;
        clear[field] = legacyClearText(stored) ?? restoreDefaultCredential;
      }
      return Object.keys(clear).length === 0 ? undefined : { user, stored: await hashed(clear) };
    }),
  );
  const changes = pending.filter((entry) => entry !== undefined);
  if (changes.length === 0) return;
  await database.transaction('rw', database.users, async () => {
    for (const { user, stored } of changes) {
      const now = await database.users.get(user.id!);
      if (now === undefined) continue;
      const kept: Partial<User> = {};
      for (const field of ['password', 'recoveryAnswer'] as const) {
        if (stored[field] !== undefined && now[field] === user[field]) kept[field] = stored[field];
      }
      if (Object.keys(kept).length > 0) await database.users.update(user.id!, kept);
    }
  });
}

/**
 * The stored forms of credentials that may still be clear (an older build's backup): a clear
 * value is hashed, a hash is kept as it is.
 */
export async function storedCredentials(credentials: ClearCredentials): Promise<ClearCredentials> {
  const clear: Partial<ClearCredentials> = {};
  if (!isCredentialHash(credentials.password)) clear.password = credentials.password;
  if (!isCredentialHash(credentials.recoveryAnswer)) {
    clear.recoveryAnswer = credentials.recoveryAnswer;
  }
  return { ...credentials, ...(await hashed(clear)) };
}

/** Accounts whose credentials are hashed already, to be added inside a running transaction. */
export interface PreparedAccounts {
  /** The records as they will be stored, created at `createdAt`. */
  records(createdAt: Date): User[];
  /** Adds them to the account store of a running transaction without awaiting anything first. */
  addTo(users: Table<User, number>, createdAt: Date): Promise<unknown>;
}

/**
 * Hashes the accounts' credentials now: hashing awaits Web Crypto, which would let a running
 * transaction commit early. The accounts are added later, with the time given then.
 */
export async function prepareAccounts(accounts: readonly NewAccount[]): Promise<PreparedAccounts> {
  const credentials = (await Promise.all(accounts.map(hashed))) as ClearCredentials[];
  const records = (createdAt: Date) =>
    accounts.map((account, index) => ({ ...recordOf(account, credentials[index]), createdAt }));
  return {
    records,
    addTo: (users, createdAt) => users.bulkAdd(records(createdAt)),
  };
}
