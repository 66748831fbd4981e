// The three accounts a new shop starts with, written in one way whether the database is
// being created, upgraded, or finds its account store emptied.
import type { Table } from 'dexie';
import type { AccountSeeding } from '../database/ShopDatabase';
import type { User, UserRole } from '../database/records';
import {
  hashCredential,
  initialPasswords,
  initialRecoveryAnswers,
  normalizeRecoveryAnswer,
} from './credentials';
import { roleLabels, seededRecoveryQuestion } from './users';

const seededAccounts: readonly { username: string; role: UserRole }[] = [
  { username: 'gerant', role: 'OWNER' },
  { username: 'caissier', role: 'CASHIER' },
  { username: 'stock', role: 'STOCK_MANAGER' },
];

/** Hashed credentials of the seeded accounts, ready before any transaction needs them. */
type SeedCredentials = readonly { password: string; recoveryAnswer: string }[];

/** The six hashes run side by side: Web Crypto derives them off the page's thread. */
async function prepareSeedCredentials(): Promise<SeedCredentials> {
  const hashes = await Promise.all(
    seededAccounts.flatMap(({ username }) => [
      hashCredential(initialPasswords[username]),
      hashCredential(normalizeRecoveryAnswer(initialRecoveryAnswers[username])),
    ]),
  );
  return seededAccounts.map((_account, index) => ({
    password: hashes[2 * index],
    recoveryAnswer: hashes[2 * index + 1],
  }));
}

/** The three seeded accounts built from prepared credentials (no await, so usable inside a transaction). */
function buildInitialAccounts(credentials: SeedCredentials, createdAt: Date): User[] {
  return seededAccounts.map(({ username, role }, index) => ({
    username,
    password: credentials[index].password,
    fullName: roleLabels[role],
    role,
    recoveryQuestion: seededRecoveryQuestion,
    recoveryAnswer: credentials[index].recoveryAnswer,
    createdAt,
    mustChangeCredentials: true,
    profileComplete: false,
  }));
}

/** The three seeded accounts "gerant", "caissier", "stock", in that order, with fresh hashes. */
export async function initialAccounts(): Promise<User[]> {
  const credentials = await prepareSeedCredentials();
  return buildInitialAccounts(credentials, new Date());
}

/**
 * The seeding given to the database: the hashing is done first, and the writer it gives back
 * adds the accounts without awaiting anything, so that it can run inside a transaction.
 */
export const accountSeeding: AccountSeeding = {
  async prepare() {
    const credentials = await prepareSeedCredentials();
    return (users, createdAt) => users.bulkAdd(buildInitialAccounts(credentials, createdAt));
  },
};

/** Adds the seeded accounts to a store (which refuses them when a user name is taken). */
export async function addSeededAccounts(users: Table<User, number>): Promise<void> {
  const write = await accountSeeding.prepare();
  await write(users, new Date());
}
