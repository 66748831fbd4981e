import { beforeEach, describe, expect, test, vi } from 'vitest';
import { db } from '../database/db';
import {
  hashCredential,
  isCredentialHash,
  verifyPassword,
  verifyRecoveryAnswer,
} from './credentials';
import { attemptSignIn, recoverAccount, reseedAccounts, setRecoveredPassword } from './signIn';
import { addAccount, emptyAccounts } from './testing/accounts';

beforeEach(emptyAccounts);

describe('sign-in', () => {
  test.each([
    ['unknown name', 'personne', 'secret1'],
    ['wrong password', 'rasoa', 'secret2'],
    ['trailing blank in the password', 'rasoa', 'secret1 '],
    ['other letter case', 'rasoa', 'SECRET1'],
  ])('%s: one message for every refusal', async (_case, name, password) => {
    await addAccount({ username: 'rasoa' });
    await expect(attemptSignIn(name, password)).resolves.toEqual({
      ok: false,
      message: "Nom d'utilisateur ou mot de passe incorrect.",
    });
  });

  test('blanks around the user name are ignored and a legacy password becomes a hash', async () => {
    const { id } = await addAccount({ username: 'rasoa' });
    const outcome = await attemptSignIn('  rasoa\t', 'secret1');
    expect(outcome).toMatchObject({ ok: true, value: { needsSetup: false } });
    const stored = (await db.users.get(id!))!;
    expect(isCredentialHash(stored.password)).toBe(true);
    expect(isCredentialHash(stored.recoveryAnswer)).toBe(true);
    expect(await verifyPassword('secret1', stored.password)).toBe(true);
    expect(stored.updatedAt).toBeUndefined();
  });

  test.each([
    ['flagged to change its credentials', { mustChangeCredentials: true }],
    ['with an incomplete profile', { profileComplete: false }],
    ['with no profile flag at all', { profileComplete: undefined }],
  ])('an account %s goes to the first sign-in setup', async (_case, flags) => {
    await addAccount({ username: 'rasoa', ...flags });
    expect(await attemptSignIn('rasoa', 'secret1')).toMatchObject({
      ok: true,
      value: { needsSetup: true },
    });
  });

  test('a seeded user name still on its initial password goes to the setup whatever its flags', async () => {
    await addAccount({ username: 'stock', password: 'plurk862' });
    expect(await attemptSignIn('stock', 'plurk862')).toMatchObject({
      ok: true,
      value: { needsSetup: true },
    });
  });

  test.each([
    ['its own password', 'nouveau-mot', false],
    ['the initial password of its name', 'wobrel574', true],
  ])('a seeded user name signing in with %s derives one hash', async (_case, password, setup) => {
    await addAccount({
      username: 'gerant',
      password: await hashCredential(password),
      recoveryAnswer: await hashCredential('antsirabe'),
    });
    const derive = vi.spyOn(crypto.subtle, 'deriveBits');
    try {
      expect(await attemptSignIn('gerant', password)).toMatchObject({
        ok: true,
        value: { needsSetup: setup },
      });
      expect(derive).toHaveBeenCalledTimes(1);
    } finally {
      derive.mockRestore();
    }
  });
});

describe('recovery', () => {
  test('unknown name, then wrong answer, are refused in that order', async () => {
    await addAccount({ username: 'rasoa' });
    await expect(recoverAccount('inconnu', 'antsirabe')).resolves.toEqual({
      ok: false,
      message: "Aucun compte trouvé avec ce nom d'utilisateur.",
    });
    await expect(recoverAccount('rasoa', 'fianarantsoa')).resolves.toEqual({
      ok: false,
      message: 'Réponse secrète incorrecte.',
    });
  });

  test('an answer in other case with blanks is accepted, the answer is hashed, then a new password', async () => {
    const { id } = await addAccount({ username: 'rasoa', role: 'STOCK_MANAGER' });
    const outcome = await recoverAccount(' rasoa ', '  AntsiRABE ');
    expect(outcome).toMatchObject({
      ok: true,
      value: {
        result: 'Compte récupéré :\nUtilisateur : "rasoa"\nRôle : Gestionnaire de stock',
      },
    });
    const answered = (await db.users.get(id!))!;
    expect(isCredentialHash(answered.recoveryAnswer)).toBe(true);
    expect(await verifyRecoveryAnswer('antsirabe', answered.recoveryAnswer)).toBe(true);

    await expect(setRecoveredPassword(answered, 'abc', 'abc')).resolves.toEqual({
      ok: false,
      message: 'Le mot de passe doit contenir au moins 4 caractères.',
    });
    await expect(setRecoveredPassword(answered, 'abcd', 'abce')).resolves.toEqual({
      ok: false,
      message: 'Les mots de passe ne correspondent pas.',
    });
    await expect(setRecoveredPassword(answered, 'nouveau1', 'nouveau1')).resolves.toEqual({
      ok: true,
      value: undefined,
    });
    const stored = (await db.users.get(id!))!;
    expect(await verifyPassword('nouveau1', stored.password)).toBe(true);
    expect(stored).toMatchObject({ mustChangeCredentials: false, profileComplete: true });
    expect(stored.updatedAt).toBeInstanceOf(Date);
    expect((await attemptSignIn('rasoa', 'secret1')).ok).toBe(false);
  });

  test('a new password for an account deleted meanwhile is refused, not reported as saved', async () => {
    const answered = await addAccount({ username: 'rasoa' });
    await db.users.delete(answered.id!);
    expect((await setRecoveredPassword(answered, 'nouveau1', 'nouveau1')).ok).toBe(false);
    expect(await db.users.count()).toBe(0);
  });
});

test('re-seeding adds the three accounts once; a second run is ignored', async () => {
  await reseedAccounts();
  await reseedAccounts();
  expect((await db.users.orderBy('id').toArray()).map((user) => user.username)).toEqual([
    'gerant',
    'caissier',
    'stock',
  ]);
}, 30_000);
