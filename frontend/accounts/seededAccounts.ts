// The three accounts a new shop starts with, written in one way whether the database is
// being created, upgraded, or finds its account store emptied.
import { db } from '../database/db';
import type { AccountSeeding } from '../database/ShopDatabase';
import type { User, UserRole } from '../database/records';
import { prepareAccounts, type NewAccount } from './accountStore';
import { initialPasswords, initialRecoveryAnswers } from './credentials';
import { roleLabels, seededRecoveryQuestion } from './users';

const seededAccounts: readonly { username: string; role: UserRole }[] = [
  { username: 'gerant', role: 'OWNER' },
  { username: 'caissier', role: 'CASHIER' },
  { username: 'stock', role: 'STOCK_MANAGER' },
];

/** The three seeded accounts with their initial credentials in clear. */
function seededAccountFields(createdAt: Date): NewAccount[] {
  return seededAccounts.map(({ username, role }) => ({
    username,
    password: initialPasswords[username],
    fullName: roleLabels[role],
    role,
    recoveryQuestion: seededRecoveryQuestion,
    recoveryAnswer: initialRecoveryAnswers[username],
    createdAt,
    mustChangeCredentials: true,
    profileComplete: false,
  }));
}

/** The three seeded accounts "gerant", "caissier", "stock", in that order, with fresh hashes. */
export async function initialAccounts(): Promise<User[]> {
  const now = new Date();
  return (await prepareAccounts(seededAccountFields(now))).records(now);
}

/**
 * The seeding given to the database: the hashing is done first, and the writer it gives back
 * adds the accounts without awaiting anything, so that it can run inside a transaction.
 */
export const accountSeeding: AccountSeeding = {
  async prepare() {
    const prepared = await prepareAccounts(seededAccountFields(new Date()));
    return (users, createdAt) => prepared.addTo(users, createdAt);
  },
};

/** Adds the seeded accounts to the account store (which refuses them when a user name is taken). */
export async function addSeededAccounts(): Promise<void> {
  const write = await accountSeeding.prepare();
  await write(db.users, new Date());
}
