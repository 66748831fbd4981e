import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { beforeEach, describe, expect, it } from 'vitest';
import { db } from '../database/db';
import {
  credentialIterations,
  hashCredential,
  initialPasswords,
  isCredentialHash,
  isInitialPassword,
  isInitialPasswordOf,
  normalizeRecoveryAnswer,
  verifyPassword,
  verifyRecoveryAnswer,
} from './credentials';
import { upgradeLegacyCredentials } from './accountStore';
import { initialAccounts } from './seededAccounts';
import type { User } from '../database/records';

describe('stored credential form', () => {
  it('hashes with a fresh salt into a self-describing form that verifies', async () => {
    const [first, second] = await Promise.all([
      hashCredential('mot de passe'),
      hashCredential('mot de passe'),
    ]);
    expect(first).toMatch(
      new RegExp(
        `^pbkdf2-sha256\\$${credentialIterations}\\$[A-Za-z0-9+/]{22}==\\$[A-Za-z0-9+/]{43}=$`,
      ),
    );
    expect(first).not.toBe(second);
    expect(await verifyPassword('mot de passe', first)).toBe(true);
    expect(await verifyPassword('mot de passe ', first)).toBe(false);
    expect(await verifyPassword('Mot de passe', first)).toBe(false);
    const unicode = await hashCredential('zébu€😀');
    expect(await verifyPassword('zébu€😀', unicode)).toBe(true);
  });

  it('tells a hash from clear values', async () => {
    const hash = await hashCredential('x');
    const [, iterations, salt, digest] = hash.split('$');
    expect(isCredentialHash(hash)).toBe(true);
    for (const value of [
      'wobrel574',
      '',
      'pbkdf2-sha256$600000$abc$def',
      `pbkdf2-sha256$0$${salt}$${digest}`,
      `pbkdf2-sha256$99999999$${salt}$${digest}`, // iteration count beyond the bound
      `pbkdf2-sha512$${iterations}$${salt}$${digest}`,
      ` ${hash}`,
      undefined,
      null,
      42,
    ]) {
      expect(isCredentialHash(value), String(value)).toBe(false);
    }
  });

  it('accepts a legacy clear password only when identical', async () => {
    expect(await verifyPassword('clair123', 'clair123')).toBe(true);
    expect(await verifyPassword('clair123 ', 'clair123')).toBe(false);
    expect(await verifyPassword('CLAIR123', 'clair123')).toBe(false);
    expect(await verifyPassword('', undefined)).toBe(false);
    expect(await verifyPassword('', null)).toBe(false);
  });

  it('normalises recovery answers and matches legacy answers up to case and blanks', async () => {
    expect(normalizeRecoveryAnswer('  Ravinala\u00a0\n')).toBe('ravinala');
    expect(normalizeRecoveryAnswer('ÉCOLE Ÿ')).toBe('école ÿ');
    expect(await verifyRecoveryAnswer(' ANTSIRABE ', 'Antsirabe')).toBe(true);
    expect(await verifyRecoveryAnswer('Toamasina', 'Antsirabe')).toBe(false);
    const hashed = await hashCredential(normalizeRecoveryAnswer('Antsirabe'));
    expect(await verifyRecoveryAnswer('  antsiRABE', hashed)).toBe(true);
    expect(await verifyRecoveryAnswer('antsirab', hashed)).toBe(false);
  });
});

describe('initial passwords', () => {
  it.each<[string, string, boolean]>([
    ['gerant', initialPasswords.gerant, true],
    ['caissier', initialPasswords.caissier, true],
    ['stock', 'autre', false],
    ['gerant', initialPasswords.caissier, false], // another account's initial password
    ['gérant', initialPasswords.gerant, false], // not a seeded name
    ['toString', 'x', false],
  ])('%s with %s → %s', async (username, password, expected) => {
    expect(isInitialPasswordOf(username, password)).toBe(expected);
    expect(await isInitialPassword({ username, password })).toBe(expected);
    expect(await isInitialPassword({ username, password: await hashCredential(password) })).toBe(
      expected,
    );
  });

  it('builds the three seeded accounts in order with hashed credentials', async () => {
    const accounts = await initialAccounts();
    expect(
      accounts.map((a) => [a.username, a.role, a.mustChangeCredentials, a.profileComplete]),
    ).toEqual([
      ['gerant', 'OWNER', true, false],
      ['caissier', 'CASHIER', true, false],
      ['stock', 'STOCK_MANAGER', true, false],
    ]);
    expect(await Promise.all(accounts.map((a) => isInitialPassword(a)))).toEqual([
      true,
      true,
      true,
    ]);
  });

  // A newcomer finds nothing else on the sign-in screen than the user names.
  it('are told in the README with each seeded user name and the file that sets them', () => {
    const readme = readFileSync(join(import.meta.dirname, '../../README.md'), 'utf8');
    for (const [username, password] of Object.entries(initialPasswords)) {
      expect(readme).toContain(`\`${username}\``);
      expect(readme).toContain(`\`${password}\``);
    }
    expect(readme).toContain('`frontend/accounts/initialCredentials.json`');
  });
});

describe('upgradeLegacyCredentials', () => {
  let user: User;
  beforeEach(async () => {
    await db.users.clear();
    const id = await db.users.add({
      username: 'ancien',
      password: 'clair',
      fullName: 'Ancien',
      role: 'CASHIER',
      recoveryQuestion: 'q',
      recoveryAnswer: '  Baobab ',
      createdAt: new Date(),
      mustChangeCredentials: false,
      profileComplete: true,
    });
    user = (await db.users.get(id))!;
  });

  it('hashes the clear password given at sign-in and the clear answer, changing nothing else', async () => {
    await upgradeLegacyCredentials(user, 'clair');
    const stored = (await db.users.get(user.id!))!;
    expect(isCredentialHash(stored.password)).toBe(true);
    expect(isCredentialHash(stored.recoveryAnswer)).toBe(true);
    expect(await verifyPassword('clair', stored.password)).toBe(true);
    expect(await verifyRecoveryAnswer('BAOBAB', stored.recoveryAnswer)).toBe(true);
    expect({ ...stored, password: 'x', recoveryAnswer: 'x' }).toEqual({
      ...user,
      password: 'x',
      recoveryAnswer: 'x',
    });
  });

  it('after a recovery (no password) hashes only the answer; writes nothing when both are hashes', async () => {
    await upgradeLegacyCredentials(user);
    const afterRecovery = (await db.users.get(user.id!))!;
    expect(afterRecovery.password).toBe('clair');
    expect(isCredentialHash(afterRecovery.recoveryAnswer)).toBe(true);

    const hashed = { ...afterRecovery, password: await hashCredential('clair') };
    await db.users.put(hashed);
    await upgradeLegacyCredentials(hashed, 'clair');
    expect(await db.users.get(user.id!)).toEqual(hashed);
  });
});
