// Rules of account management: the account form's checks and writes, delete and reset.
import { refused, succeeded, type Outcome } from '../database/outcome';
import {
  createAccount,
  removeAccount,
  updateAccount,
  type AccountChanges,
  type NewAccount,
} from './accountStore';
import { findAccount, minPasswordLength } from './signIn';
import { storedAccountFields } from './storedAccountFields';
import { accountGoneMessage } from './users';
import { type User, type UserRole } from '../database/records';
import { readText } from '../database/readRecord';

export const maxOwnerAccounts = 2;

export const accountMessages = {
  required: "Nom d'utilisateur, prénom, nom et adresse sont obligatoires.",
  recoveryRequired: 'La question secrète et sa réponse sont obligatoires.',
  tooManyOwners: `Maximum ${maxOwnerAccounts} comptes Gérant/Propriétaire autorisés.`,
  lastOwnerDemoted: 'Impossible de retirer le rôle Gérant du dernier compte Gérant.',
  passwordTooShort: 'Le mot de passe doit contenir au moins 4 caractères.',
  passwordsDiffer: 'Les mots de passe ne correspondent pas.',
  usernameUsed: "Ce nom d'utilisateur est déjà utilisé.",
  confirmEdit: 'Confirmer la modification ?',
  confirmCreate: 'Confirmer la création de ce compte ?',
  saved: 'Compte enregistré avec succès.',
  accountGone: accountGoneMessage,
  lastOwnerDeleted: 'Impossible de supprimer le dernier compte Gérant.',
} as const;

export interface AccountFormValues {
  username: string;
  firstName: string;
  lastName: string;
  role: UserRole;
  cin: string;
  phone: string;
  address: string;
  question: string;
  answer: string;
  password: string;
  confirmation: string;
}

export function initialAccountForm(existing?: User): AccountFormValues {
  return {
    ...storedAccountFields(existing),
    role: existing?.role ?? 'CASHIER',
    answer: '',
    password: '',
    confirmation: '',
  };
}

export function ownerCount(users: readonly Pick<User, 'role'>[]): number {
  return users.filter((user) => user.role === 'OWNER').length;
}

/** `true` once saved; `undefined` when the user said no to the confirmation. */
export type AccountSaveOutcome = Outcome<true | undefined>;

/** Saves the form (creates when `existing` is none). `owners` is the page's live owner count. */
export async function saveAccount(
  existing: User | undefined,
  form: AccountFormValues,
  owners: number,
  confirm: (question: string) => Promise<boolean>,
): Promise<AccountSaveOutcome> {
  const creating = existing === undefined;
  const username = form.username.trim();
  const firstName = form.firstName.trim();
  const lastName = form.lastName.trim();
  const address = form.address.trim();
  const question = form.question.trim();
  const answer = form.answer.trim();
  if (!username || !firstName || !lastName || !address) return refused(accountMessages.required);
  if (!question || (creating && !answer)) return refused(accountMessages.recoveryRequired);
  if (form.role === 'OWNER' && existing?.role !== 'OWNER' && owners >= maxOwnerAccounts) {
    return refused(accountMessages.tooManyOwners);
  }
  // The last owner keeps its role: without it nobody could manage accounts any more.
  if (existing?.role === 'OWNER' && form.role !== 'OWNER' && owners <= 1) {
    return refused(accountMessages.lastOwnerDemoted);
  }
  if (creating) {
    if (form.password.length < minPasswordLength) return refused(accountMessages.passwordTooShort);
    if (form.confirmation !== form.password) return refused(accountMessages.passwordsDiffer);
  }
  const namesake = await findAccount(username);
  if (namesake && namesake.id !== existing?.id) return refused(accountMessages.usernameUsed);
  if (!(await confirm(creating ? accountMessages.confirmCreate : accountMessages.confirmEdit))) {
    return succeeded(undefined);
  }

  const cin = form.cin.trim() || undefined;
  const phone = form.phone.trim() || undefined;
  if (creating) {
    const record: NewAccount = {
      username,
      password: form.password,
      fullName: `${firstName} ${lastName}`,
      firstName,
      lastName,
      role: form.role,
      address,
      recoveryQuestion: question,
      recoveryAnswer: form.answer,
      createdAt: new Date(),
      mustChangeCredentials: true,
      profileComplete: false,
    };
    if (cin) record.cin = cin;
    if (phone) record.phone = phone;
    await createAccount(record);
    return succeeded(true);
  }

  const changes: AccountChanges = {
    username,
    firstName,
    lastName,
    role: form.role,
    cin,
    phone,
    address,
    recoveryQuestion: question,
    updatedAt: new Date(),
  };
  if (answer) changes.recoveryAnswer = form.answer;
  // The account may have been deleted while the form was open: nothing is saved then.
  const updated = existing.id === undefined ? 0 : await updateAccount(existing.id, changes);
  if (updated === 0) return refused(accountMessages.accountGone);
  return succeeded(true);
}

/** The message to show once done; `undefined` when the user said no to the question. */
export type AccountActionOutcome = Outcome<string | undefined>;

export async function deleteAccount(
  account: User,
  owners: number,
  confirm: (question: string) => Promise<boolean>,
): Promise<AccountActionOutcome> {
  if (account.role === 'OWNER' && owners <= 1) {
    return refused(accountMessages.lastOwnerDeleted);
  }
  const question = `Supprimer le compte "${account.username}" ? Cette action est irréversible.`;
  if (!(await confirm(question))) return succeeded(undefined);
  await removeAccount(account.id!);
  return succeeded(`Compte "${account.username}" supprimé.`);
}

export async function resetAccount(
  account: User,
  confirm: (question: string) => Promise<boolean>,
): Promise<AccountActionOutcome> {
  const question = `Réinitialiser le compte "${account.username}" aux identifiants par défaut ? L'utilisateur devra reconfigurer son profil.`;
  if (!(await confirm(question))) return succeeded(undefined);
  await updateAccount(account.id!, { mustChangeCredentials: true, profileComplete: false });
  return succeeded(`Compte "${account.username}" réinitialisé.`);
}

/** The list's "Nom / Prénom": family name first when the account has names, else `fullName`. */
export function listName(user: Pick<User, 'firstName' | 'lastName' | 'fullName'>): string {
  if (user.firstName || user.lastName) {
    return `${readText(user.lastName)} ${readText(user.firstName)}`.trim();
  }
  return readText(user.fullName);
}
