// Rules of the first sign-in setup: checks in order, the confirmation, then one update.
import { db } from '../database/db';
import { refused, succeeded, type Outcome } from '../database/outcome';
import { updateAccount } from './accountStore';
import { findAccount, minPasswordLength } from './signIn';
import { storedAccountFields } from './storedAccountFields';
import { type User } from '../database/records';

export interface SetupForm {
  username: string;
  password: string;
  confirmation: string;
  question: string;
  answer: string;
  firstName: string;
  lastName: string;
  cin: string;
  phone: string;
  address: string;
}

export const setupMessages = {
  credentialsRequired: "Nom d'utilisateur et mot de passe sont obligatoires.",
  passwordTooShort: 'Le mot de passe doit contenir au moins 4 caractères.',
  passwordsDiffer: 'Les mots de passe ne correspondent pas.',
  recoveryRequired: 'La question secrète et sa réponse sont obligatoires.',
  namesRequired: 'Le prénom et le nom sont obligatoires.',
  addressRequired: "L'adresse est obligatoire.",
  usernameTaken: "Ce nom d'utilisateur est déjà pris.",
  confirm: 'Confirmer et enregistrer votre profil ?',
} as const;

export function initialSetupForm(user: User): SetupForm {
  return { ...storedAccountFields(user), password: '', confirmation: '', answer: '' };
}

/** The account as stored; `undefined` when the setup stopped without saving. */
export type SetupOutcome = Outcome<User | undefined>;

/**
 * Saves the setup: each refusal stops with its message; `confirm` is asked only once every
 * check has passed.
 */
export async function saveFirstSignIn(
  pending: User,
  form: SetupForm,
  confirm: (question: string) => Promise<boolean>,
): Promise<SetupOutcome> {
  const username = form.username.trim();
  if (!username || !form.password || !form.confirmation) {
    return refused(setupMessages.credentialsRequired);
  }
  if (form.password.length < minPasswordLength) return refused(setupMessages.passwordTooShort);
  if (form.confirmation !== form.password) return refused(setupMessages.passwordsDiffer);
  if (!form.question.trim() || !form.answer.trim()) return refused(setupMessages.recoveryRequired);
  if (!form.firstName.trim() || !form.lastName.trim()) return refused(setupMessages.namesRequired);
  if (!form.address.trim()) return refused(setupMessages.addressRequired);
  if (pending.id === undefined) return succeeded(undefined);
  if (username !== pending.username && (await findAccount(username))) {
    return refused(setupMessages.usernameTaken);
  }
  if (!(await confirm(setupMessages.confirm))) return succeeded(undefined);

  const cin = form.cin.trim();
  const phone = form.phone.trim();
  await updateAccount(pending.id, {
    username,
    password: form.password,
    recoveryQuestion: form.question.trim(),
    recoveryAnswer: form.answer,
    firstName: form.firstName.trim(),
    lastName: form.lastName.trim(),
    cin: cin || undefined,
    phone: phone || undefined,
    address: form.address.trim(),
    mustChangeCredentials: false,
    profileComplete: true,
    updatedAt: new Date(),
  });
  const stored = await db.users.get(pending.id);
  return succeeded(stored);
}
