import { beforeEach, describe, expect, it } from 'vitest';
import { db } from '../database/db';
import {
  createAccount,
  hashClearCredentials,
  storedCredentials,
  updateAccount,
  type NewAccount,
} from './accountStore';
import {
  hashCredential,
  isCredentialHash,
  restoreDefaultCredential,
  verifyPassword,
  verifyRecoveryAnswer,
} from './credentials';
import { account, emptyAccounts } from './testing/accounts';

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

describe('the pass over credentials at each opening', () => {
  // An empty value would let anyone in: it gets the default credential, as at a restore.
  it.each<[string, unknown, string]>([
    ['an empty', '', restoreDefaultCredential],
    ['a blank', ' \u00a0 ', restoreDefaultCredential],
    ['a clear', 'Clair 1', 'Clair 1'],
    ['a numeric', 1234, '1234'],
  ])('%s password and answer end hashed', async (_kind, stored, opening) => {
    const record: Record<string, unknown> = { ...account({ username: 'ancien' }) };
    record.password = stored;
    record.recoveryAnswer = stored;
    const id = await db.users.add(record as never);
    await hashClearCredentials(db);
    const user = (await db.users.get(id))!;
    expect([user.password, user.recoveryAnswer].every(isCredentialHash)).toBe(true);
    expect(await verifyPassword(opening, user.password)).toBe(true);
    expect(await verifyRecoveryAnswer(opening, user.recoveryAnswer)).toBe(true);
    expect(await verifyPassword('', user.password)).toBe(false);
    expect(await verifyRecoveryAnswer(' ', user.recoveryAnswer)).toBe(false);
  });

  it('leaves a hash, and a credential that is no text, as they are', async () => {
    const hash = await hashCredential('déjà');
    const neuf = account({ username: 'neuf', password: hash, recoveryAnswer: hash });
    const sans: Record<string, unknown> = { ...account({ username: 'sans' }), recoveryAnswer: {} };
    delete sans.password;
    const ids = await db.users.bulkAdd([neuf, sans as never], { allKeys: true });
    await hashClearCredentials(db);
    expect(await db.users.bulkGet(ids)).toEqual([
      { ...neuf, id: ids[0] },
      { ...sans, id: ids[1] },
    ]);
  });
});
