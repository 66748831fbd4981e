import { beforeEach, describe, expect, test } from 'vitest';
import { db } from '../database/db';
import { verifyPassword } from './credentials';
import { changePassword, initialProfileForm, saveProfile, type ProfileForm } from './profile';
import { getCurrentUser, saveSessionUser, type SessionUser } from './session';
import { addAccount, emptyAccounts } from './testing/accounts';

beforeEach(emptyAccounts);

async function signedIn(fields: Parameters<typeof addAccount>[0]): Promise<SessionUser> {
  saveSessionUser(await addAccount(fields));
  return getCurrentUser()!;
}

const complete: Partial<ProfileForm> = {
  lastName: ' Rakoto ',
  firstName: 'Hery',
  sex: 'HOMME',
  cin: '101 211',
  phone: '034 00',
  address: 'Ivandry',
};

describe('profile save', () => {
  test.each<[string, Partial<ProfileForm>]>([
    ['no sex chosen', { sex: '' }],
    ['blanks only in the identity card number', { cin: '   ' }],
    ['an empty telephone 1', { phone: '' }],
  ])('%s is refused, nothing written or logged', async (_case, change) => {
    const user = await signedIn({ username: 'rasoa' });
    const form = { ...initialProfileForm(user), ...complete, ...change };
    await expect(saveProfile(user, form)).resolves.toEqual({
      ok: false,
      message: 'Le nom, le prénom, le sexe, le CIN, le téléphone 1 et l’adresse sont obligatoires.',
    });
    expect(await db.activityLogs.count()).toBe(0);
  });

  test('writes family name first, dates at midnight UTC, removes emptied fields, logs', async () => {
    const hired = new Date('2025-03-04T09:30:00.000Z');
    const user = await signedIn({
      username: 'rasoa',
      email: 'old@example.mg',
      hireDate: hired,
      cinIssuedAt: new Date('2020-01-01T00:00:00.000Z'),
    });
    const form = initialProfileForm(user);
    expect(form.hireDate).toBe('2025-03-04');
    const outcome = await saveProfile(user, {
      ...form,
      ...complete,
      email: ' ',
      cinIssuedAt: '2021-06-15',
    });
    expect(outcome).toMatchObject({
      ok: true,
      value: { message: 'Profil enregistré avec succès.' },
    });
    const stored = (await db.users.get(user.id!))!;
    expect(stored).toMatchObject({
      fullName: 'Rakoto Hery',
      lastName: 'Rakoto',
      profileComplete: true,
    });
    expect(stored.cinIssuedAt).toEqual(new Date('2021-06-15T00:00:00.000Z'));
    // An untouched date keeps its instant.
    expect(stored.hireDate).toEqual(hired);
    expect('email' in stored).toBe(false);
    expect(getCurrentUser()?.fullName).toBe('Rakoto Hery');
    const [entry] = await db.activityLogs.toArray();
    expect(entry).toMatchObject({
      userId: user.id,
      action: 'UPDATE',
      module: 'PROFIL',
      description: 'Mise à jour du profil de Rakoto Hery',
    });
  });

  test('a half-typed hire date is refused by name and the stored one stays', async () => {
    const hired = new Date('2025-03-04T09:30:00.000Z');
    const user = await signedIn({ username: 'rasoa', hireDate: hired });
    const form = { ...initialProfileForm(user), ...complete, hireDate: '4/3/20' };
    await expect(saveProfile(user, form)).resolves.toEqual({
      ok: false,
      message: '« Date d’embauche » n’est pas une date valide (jj/mm/aaaa).',
    });
    expect((await db.users.get(user.id!))!.hireDate).toEqual(hired);
    expect(await db.activityLogs.count()).toBe(0);
  });

  test('an account deleted meanwhile is an error, with no log entry', async () => {
    const user = await signedIn({ username: 'rasoa' });
    await db.users.delete(user.id!);
    const outcome = await saveProfile(user, { ...initialProfileForm(user), ...complete });
    expect(outcome.ok).toBe(false);
    expect(await db.activityLogs.count()).toBe(0);
  });
});

describe('password change', () => {
  test.each([
    [
      'every field empty',
      { current: '', next: '', confirmation: '' },
      'Le mot de passe actuel est incorrect.',
    ],
    [
      'wrong current before short new',
      { current: 'faux', next: 'ab', confirmation: 'x' },
      'Le mot de passe actuel est incorrect.',
    ],
    [
      'too short',
      { current: 'secret1', next: 'abc', confirmation: 'abc' },
      'Le nouveau mot de passe doit contenir au moins 4 caractères.',
    ],
    [
      'unconfirmed',
      { current: 'secret1', next: 'abcd', confirmation: 'abcx' },
      'La confirmation du nouveau mot de passe ne correspond pas.',
    ],
    [
      'same as current',
      { current: 'secret1', next: 'secret1', confirmation: 'secret1' },
      'Le nouveau mot de passe doit être différent du mot de passe actuel.',
    ],
  ])('%s', async (_case, form, message) => {
    const user = await signedIn({ username: 'rasoa' });
    await expect(changePassword(user, form)).resolves.toEqual({ ok: false, message });
    expect((await db.users.get(user.id!))!.password).toBe('secret1');
    expect(await db.activityLogs.count()).toBe(0);
  });

  test('changes only the password, keeps the flags and logs', async () => {
    const user = await signedIn({
      username: 'rasoa',
      fullName: 'Rasoa Be',
      mustChangeCredentials: true,
    });
    const outcome = await changePassword(user, {
      current: 'secret1',
      next: 'nouveau',
      confirmation: 'nouveau',
    });
    expect(outcome).toMatchObject({
      ok: true,
      value: { message: 'Mot de passe modifié avec succès.' },
    });
    const stored = (await db.users.get(user.id!))!;
    expect(await verifyPassword('nouveau', stored.password)).toBe(true);
    expect(stored).toMatchObject({ mustChangeCredentials: true, profileComplete: true });
    expect((await db.activityLogs.toArray())[0].description).toBe(
      'Modification du mot de passe de Rasoa Be',
    );
  });

  test('an account that no longer exists is refused with no log entry', async () => {
    const user = await signedIn({ username: 'rasoa' });
    await db.users.delete(user.id!);
    const outcome = await changePassword(user, {
      current: 'secret1',
      next: 'nouveau',
      confirmation: 'nouveau',
    });
    expect(outcome).toEqual({
      ok: false,
      message: 'Le mot de passe actuel est incorrect.',
    });
    expect(await db.activityLogs.count()).toBe(0);
  });
});
