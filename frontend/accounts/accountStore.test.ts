import { beforeEach, describe, expect, it } from 'vitest';
import { db } from '../database/db';
import { createAccount, storedCredentials, updateAccount, type NewAccount } from './accountStore';
import {
  hashCredential,
  isCredentialHash,
  verifyPassword,
  verifyRecoveryAnswer,
} from './credentials';
import { emptyAccounts } from './testing/accounts';

const newAccount: NewAccount = {
  username: 'rasoa',
  password: 'mot1',
  fullName: 'Rasoa',
  role: 'CASHIER',
  recoveryQuestion: 'taiza ianao no teraka ?',
  recoveryAnswer: '  Antsirabe ',
  createdAt: new Date('2026-01-05T08:00:00.000Z'),
  mustChangeCredentials: true,
  profileComplete: false,
};

beforeEach(emptyAccounts);

describe('the account store', () => {
  it('stores every credential it is given as a hash, the answer normalised', async () => {
    const id = await createAccount(newAccount);
    const created = (await db.users.get(id))!;
    expect([created.password, created.recoveryAnswer].every(isCredentialHash)).toBe(true);
    expect(await verifyRecoveryAnswer('antsirabe', created.recoveryAnswer)).toBe(true);

    await updateAccount(id, { password: 'mot2', recoveryAnswer: 'Toamasina' });
    const changed = (await db.users.get(id))!;
    expect([changed.password, changed.recoveryAnswer].every(isCredentialHash)).toBe(true);
    expect(await verifyPassword('mot2', changed.password)).toBe(true);
    expect(await verifyRecoveryAnswer('toamasina', changed.recoveryAnswer)).toBe(true);
  });

  it('keeps the stored credentials when a change names none or gives them as undefined', async () => {
    const id = await createAccount(newAccount);
    const before = (await db.users.get(id))!;
    await updateAccount(id, {
      fullName: 'Rasoa Be',
      password: undefined,
      recoveryAnswer: undefined,
    });
    expect(await db.users.get(id)).toEqual({ ...before, fullName: 'Rasoa Be' });
    expect(await updateAccount(id + 1, { fullName: 'Personne' })).toBe(0);
  });

  it('gives the stored form of credentials that may still be clear: hashes stay, clear values are hashed', async () => {
    const hash = await hashCredential('ancien');
    const stored = await storedCredentials({ password: hash, recoveryAnswer: ' Baobab ' });
    expect(stored.password).toBe(hash);
    expect(isCredentialHash(stored.recoveryAnswer)).toBe(true);
    expect(await verifyRecoveryAnswer('baobab', stored.recoveryAnswer)).toBe(true);
  });
});
