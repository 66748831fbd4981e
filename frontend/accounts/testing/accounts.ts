// Account fixtures for the account tests: legacy clear credentials keep them fast to check.
import { db } from '../../database/db';
import type { User } from '../../database/records';

export async function emptyAccounts(): Promise<void> {
  await db.open();
  await Promise.all([db.users.clear(), db.activityLogs.clear()]);
  localStorage.clear();
}

export function account(fields: Partial<User> & Pick<User, 'username'>): User {
  return {
    password: 'secret1',
    fullName: fields.username,
    role: 'CASHIER',
    recoveryQuestion: 'taiza ianao no teraka ?',
    recoveryAnswer: 'antsirabe',
    createdAt: new Date('2026-01-05T08:00:00.000Z'),
    mustChangeCredentials: false,
    profileComplete: true,
    ...fields,
  };
}

export async function addAccount(fields: Partial<User> & Pick<User, 'username'>): Promise<User> {
  const id = await db.users.add(account(fields));
  return (await db.users.get(id))!;
}

export const yes = async () => true;
export const no = async () => false;
