import { beforeEach, describe, expect, test, vi } from 'vitest';
import { db } from '../database/db';
import { verifyPassword, verifyRecoveryAnswer } from './credentials';
import {
  deleteAccount,
  initialAccountForm,
  listName,
  ownerCount,
  resetAccount,
  saveAccount,
  type AccountFormValues,
} from './accountFormRules';
import { addAccount, emptyAccounts, no, yes } from './testing/accounts';
import { defaultRecoveryQuestion, recoveryQuestions } from './users';

beforeEach(emptyAccounts);

const newCashier: AccountFormValues = {
  ...initialAccountForm(),
  username: 'vola',
  firstName: 'Vola',
  lastName: 'Rabe',
  address: 'Analakely',
  answer: 'Toamasina',
  password: 'abcd',
  confirmation: 'abcd',
};

async function owners() {
  return ownerCount(await db.users.toArray());
}

describe('account form checks, in order', () => {
  test.each<[string, Partial<AccountFormValues>, number, string]>([
    [
      'blank address',
      { address: ' ', answer: '' },
      1,
      "Nom d'utilisateur, prénom, nom et adresse sont obligatoires.",
    ],
    [
      'no answer on creation',
      { answer: ' ', role: 'OWNER' },
      2,
      'La question secrète et sa réponse sont obligatoires.',
    ],
    [
      'a third owner',
      { role: 'OWNER', password: '' },
      2,
      'Maximum 2 comptes Gérant/Propriétaire autorisés.',
    ],
    [
      '3-character password',
      { password: 'abc', confirmation: 'abc', username: 'rasoa' },
      1,
      'Le mot de passe doit contenir au moins 4 caractères.',
    ],
    [
      'unconfirmed password',
      { confirmation: 'abce', username: 'rasoa' },
      1,
      'Les mots de passe ne correspondent pas.',
    ],
    [
      'name of another account',
      { username: ' rasoa ' },
      1,
      "Ce nom d'utilisateur est déjà utilisé.",
    ],
  ])('creating with %s', async (_case, change, ownerAccounts, message) => {
    await addAccount({ username: 'rasoa' });
    const confirm = vi.fn(yes);
    await expect(
      saveAccount(undefined, { ...newCashier, ...change }, ownerAccounts, confirm),
    ).resolves.toEqual({ ok: false, message });
    expect(confirm).not.toHaveBeenCalled();
    expect(await db.users.count()).toBe(1);
  });

  test('with two owners: a cashier cannot become owner, an owner may keep its role', async () => {
    const first = await addAccount({ username: 'patron', role: 'OWNER' });
    await addAccount({ username: 'patronne', role: 'OWNER' });
    const cashier = await addAccount({ username: 'rasoa' });
    const count = await owners();
    await expect(
      saveAccount(
        cashier,
        {
          ...initialAccountForm(cashier),
          role: 'OWNER',
          firstName: 'R',
          lastName: 'S',
          address: 'A',
        },
        count,
        yes,
      ),
    ).resolves.toEqual({
      ok: false,
      message: 'Maximum 2 comptes Gérant/Propriétaire autorisés.',
    });
    await expect(
      saveAccount(
        first,
        { ...initialAccountForm(first), firstName: 'P', lastName: 'Q', address: 'B' },
        count,
        yes,
      ),
    ).resolves.toEqual({ ok: true, value: true });
  });

  test('the last owner cannot be demoted; with two owners it can', async () => {
    const owner = await addAccount({ username: 'patron', role: 'OWNER' });
    const form = {
      ...initialAccountForm(owner),
      role: 'CASHIER' as const,
      firstName: 'P',
      lastName: 'Q',
      address: 'B',
    };
    await expect(saveAccount(owner, form, await owners(), yes)).resolves.toEqual({
      ok: false,
      message: 'Impossible de retirer le rôle Gérant du dernier compte Gérant.',
    });
    expect((await db.users.get(owner.id!))!.role).toBe('OWNER');
    await addAccount({ username: 'patronne', role: 'OWNER' });
    await expect(saveAccount(owner, form, await owners(), yes)).resolves.toEqual({
      ok: true,
      value: true,
    });
    expect((await db.users.get(owner.id!))!.role).toBe('CASHIER');
  });
});

test('creation asks, then writes a pending account with hashed credentials', async () => {
  const confirm = vi.fn(no);
  await expect(saveAccount(undefined, newCashier, 1, confirm)).resolves.toEqual({
    ok: true,
    value: undefined,
  });
  expect(confirm).toHaveBeenCalledWith('Confirmer la création de ce compte ?');
  expect(await db.users.count()).toBe(0);

  await saveAccount(undefined, { ...newCashier, cin: '  ', phone: ' 034 11 ' }, 1, yes);
  const [created] = await db.users.toArray();
  expect(created).toMatchObject({
    username: 'vola',
    fullName: 'Vola Rabe',
    role: 'CASHIER',
    phone: '034 11',
    mustChangeCredentials: true,
    profileComplete: false,
  });
  expect('cin' in created).toBe(false);
  expect(created.updatedAt).toBeUndefined();
  expect(await verifyPassword('abcd', created.password)).toBe(true);
  expect(await verifyRecoveryAnswer('toamasina', created.recoveryAnswer)).toBe(true);
  expect(listName(created)).toBe('Rabe Vola');
});

test('editing a seeded account: first question preselected, empty answer keeps the stored one', async () => {
  const seeded = await addAccount({
    username: 'caissier',
    fullName: 'Caissier / Caissière',
    recoveryQuestion: 'Code de récupération',
    cin: '9',
  });
  expect(listName(seeded)).toBe('Caissier / Caissière');
  const form = initialAccountForm(seeded);
  expect(form.question).toBe(defaultRecoveryQuestion);
  const confirm = vi.fn(yes);
  await saveAccount(
    seeded,
    { ...form, cin: '', firstName: 'Lala', lastName: 'Ny', address: 'Ivato' },
    1,
    confirm,
  );
  expect(confirm).toHaveBeenCalledWith('Confirmer la modification ?');
  const stored = (await db.users.get(seeded.id!))!;
  expect(stored).toMatchObject({
    recoveryQuestion: defaultRecoveryQuestion,
    recoveryAnswer: seeded.recoveryAnswer,
    fullName: 'Caissier / Caissière',
    password: seeded.password,
  });
  expect('cin' in stored).toBe(false);
  expect(stored.updatedAt).toBeInstanceOf(Date);

  await saveAccount(
    stored,
    { ...initialAccountForm(stored), question: recoveryQuestions[4], answer: 'Omby' },
    1,
    yes,
  );
  expect(await verifyRecoveryAnswer('omby', (await db.users.get(seeded.id!))!.recoveryAnswer)).toBe(
    true,
  );
});

test('saving an account deleted while its form was open is refused and writes nothing', async () => {
  const gone = await addAccount({ username: 'rasoa' });
  await deleteAccount(gone, 1, yes);
  const form = { ...initialAccountForm(gone), firstName: 'R', lastName: 'S', address: 'A' };
  await expect(saveAccount(gone, form, 1, yes)).resolves.toEqual({
    ok: false,
    message: "Ce compte n'existe plus : aucune modification n'a été enregistrée.",
  });
  expect(await db.users.count()).toBe(0);
});

test('delete: the last owner is refused; otherwise asks, then removes', async () => {
  const owner = await addAccount({ username: 'patron', role: 'OWNER' });
  await expect(deleteAccount(owner, 1, yes)).resolves.toEqual({
    ok: false,
    message: 'Impossible de supprimer le dernier compte Gérant.',
  });
  const cashier = await addAccount({ username: 'rasoa' });
  const confirm = vi.fn(no);
  await expect(deleteAccount(cashier, 1, confirm)).resolves.toEqual({
    ok: true,
    value: undefined,
  });
  expect(confirm).toHaveBeenCalledWith(
    'Supprimer le compte "rasoa" ? Cette action est irréversible.',
  );
  await expect(deleteAccount(cashier, 1, yes)).resolves.toEqual({
    ok: true,
    value: 'Compte "rasoa" supprimé.',
  });
  expect(await db.users.count()).toBe(1);
});

test('reset puts back only the two flags', async () => {
  const user = await addAccount({ username: 'rasoa' });
  await expect(resetAccount(user, yes)).resolves.toEqual({
    ok: true,
    value: 'Compte "rasoa" réinitialisé.',
  });
  expect(await db.users.get(user.id!)).toEqual({
    ...user,
    mustChangeCredentials: true,
    profileComplete: false,
  });
});
