import { beforeEach, describe, expect, test, vi } from 'vitest';
import { db } from '../database/db';
import { verifyPassword, verifyRecoveryAnswer } from './credentials';
import { initialSetupForm, saveFirstSignIn, type SetupForm } from './firstSignIn';
import { addAccount, emptyAccounts, no, yes } from './testing/accounts';
import { defaultRecoveryQuestion } from './users';
import { type User } from '../database/records';

beforeEach(emptyAccounts);

const valid: SetupForm = {
  username: 'gerant',
  password: 'abcd',
  confirmation: 'abcd',
  question: defaultRecoveryQuestion,
  answer: 'Ambohimanga',
  firstName: 'Hery',
  lastName: 'Rakoto',
  cin: '',
  phone: '',
  address: 'Lot II A 12',
};

async function pendingOwner(): Promise<User> {
  return addAccount({
    username: 'gerant',
    role: 'OWNER',
    fullName: 'Gérant / Propriétaire',
    recoveryQuestion: 'Code de récupération',
    mustChangeCredentials: true,
    profileComplete: false,
  });
}

test('the form of a seeded owner starts with its name, the first question and empty fields', async () => {
  expect(initialSetupForm(await pendingOwner())).toEqual({
    ...valid,
    password: '',
    confirmation: '',
    answer: '',
    firstName: '',
    lastName: '',
    address: '',
  });
});

test('names, address, card number and phone stored as numbers start the form as text and save', async () => {
  const pending = await addAccount({
    username: 'gerant',
    role: 'OWNER',
    mustChangeCredentials: true,
    profileComplete: false,
    ...({ firstName: 7, lastName: 12, address: 67, cin: 101211123456, phone: 341234567 } as object),
  });
  const form = initialSetupForm(pending);
  const asText = {
    firstName: '7',
    lastName: '12',
    address: '67',
    cin: '101211123456',
    phone: '341234567',
  };
  expect(form).toMatchObject(asText);
  const confirm = vi.fn(yes);
  const outcome = await saveFirstSignIn(
    pending,
    { ...form, password: 'abcd', confirmation: 'abcd', answer: 'Ambohimanga' },
    confirm,
  );
  expect(confirm).toHaveBeenCalledOnce();
  expect(outcome.ok && outcome.value).toMatchObject({ ...asText, profileComplete: true });
});

describe('checks, in order', () => {
  test.each<[string, Partial<SetupForm>, string]>([
    [
      'blank user name',
      { username: '   ', password: '', confirmation: 'x' },
      "Nom d'utilisateur et mot de passe sont obligatoires.",
    ],
    [
      'empty confirmation',
      { confirmation: '' },
      "Nom d'utilisateur et mot de passe sont obligatoires.",
    ],
    [
      '3-character password',
      { password: 'abc', confirmation: 'abc', answer: '' },
      'Le mot de passe doit contenir au moins 4 caractères.',
    ],
    [
      'untrimmed confirmation',
      { confirmation: 'abcd ', answer: '' },
      'Les mots de passe ne correspondent pas.',
    ],
    [
      'blank answer',
      { answer: '   ', firstName: '' },
      'La question secrète et sa réponse sont obligatoires.',
    ],
    ['blank family name', { lastName: ' ', address: '' }, 'Le prénom et le nom sont obligatoires.'],
    ['blank address', { address: '\u00a0' }, "L'adresse est obligatoire."],
    ['name of another account', { username: ' caissier ' }, "Ce nom d'utilisateur est déjà pris."],
  ])('%s', async (_case, change, message) => {
    const pending = await pendingOwner();
    await addAccount({ username: 'caissier' });
    const confirm = vi.fn(yes);
    await expect(saveFirstSignIn(pending, { ...valid, ...change }, confirm)).resolves.toEqual({
      ok: false,
      message,
    });
    expect(confirm).not.toHaveBeenCalled();
    expect(await db.users.get(pending.id!)).toEqual(pending);
  });
});

test('answering no writes nothing', async () => {
  const pending = await pendingOwner();
  const confirm = vi.fn(no);
  await expect(saveFirstSignIn(pending, valid, confirm)).resolves.toEqual({
    ok: true,
    value: undefined,
  });
  expect(confirm).toHaveBeenCalledWith('Confirmer et enregistrer votre profil ?');
  expect(await db.users.get(pending.id!)).toEqual(pending);
});

test('a save writes the credentials and profile, clears the flags and keeps the display name', async () => {
  const pending = await pendingOwner();
  await db.users.update(pending.id!, { cin: '101', phone: '034' });
  const outcome = await saveFirstSignIn(
    { ...pending, cin: '101', phone: '034' },
    { ...valid, username: ' patron ', firstName: ' Hery ', answer: ' AMBOHIMANGA ' },
    yes,
  );
  expect(outcome.ok).toBe(true);
  const stored = (await db.users.get(pending.id!))!;
  expect(stored).toMatchObject({
    username: 'patron',
    firstName: 'Hery',
    lastName: 'Rakoto',
    address: 'Lot II A 12',
    recoveryQuestion: defaultRecoveryQuestion,
    fullName: 'Gérant / Propriétaire',
    role: 'OWNER',
    mustChangeCredentials: false,
    profileComplete: true,
  });
  // Empty identity card and telephone leave those fields absent.
  expect('cin' in stored).toBe(false);
  expect('phone' in stored).toBe(false);
  expect(await verifyPassword('abcd', stored.password)).toBe(true);
  expect(await verifyRecoveryAnswer('ambohimanga', stored.recoveryAnswer)).toBe(true);
  expect(outcome).toEqual({ ok: true, value: stored });
});
