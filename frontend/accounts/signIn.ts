// Rules of the sign-in screen: password check, first-sign-in test, recovery by the secret
// answer and the new password set after it.
import { db } from '../database/db';
import { refused, succeeded, type Outcome } from '../database/outcome';
import { updateAccount, upgradeLegacyCredentials } from './accountStore';
import { isInitialPasswordOf, verifyPassword, verifyRecoveryAnswer } from './credentials';
import { addSeededAccounts } from './seededAccounts';
import { roleLabels } from './users';
import { type User } from '../database/records';

export const signInMessages = {
  wrongCredentials: "Nom d'utilisateur ou mot de passe incorrect.",
  unknownAccount: "Aucun compte trouvé avec ce nom d'utilisateur.",
  wrongAnswer: 'Réponse secrète incorrecte.',
  passwordTooShort: 'Le mot de passe doit contenir au moins 4 caractères.',
  passwordsDiffer: 'Les mots de passe ne correspondent pas.',
  passwordChanged: 'Mot de passe modifié avec succès.',
} as const;

export const minPasswordLength = 4;

export function findAccount(username: string): Promise<User | undefined> {
  return db.users.where('username').equals(username).first();
}

/**
 * Whether an account that just passed the password check with `password` must first go through
 * the setup. The password matched the stored one, so comparing it with the initial password of
 * the user name tells whether the account still has it, without a second hash.
 */
export function needsFirstSignIn(user: User, password: string): boolean {
  if (user.mustChangeCredentials === true) return true;
  if (isInitialPasswordOf(user.username, password)) return true;
  return user.profileComplete !== true;
}

/** The account signed in, and whether it must first go through the setup. */
export type SignInOutcome = Outcome<{ user: User; needsSetup: boolean }>;

export async function attemptSignIn(username: string, password: string): Promise<SignInOutcome> {
  const account = await findAccount(username.trim());
  if (!account || !(await verifyPassword(password, account.password))) {
    return refused(signInMessages.wrongCredentials);
  }
  await upgradeLegacyCredentials(account, password);
  return succeeded({ user: account, needsSetup: needsFirstSignIn(account, password) });
}

/** The account whose answer was right, and the text that tells the user which one it is. */
export type RecoveryOutcome = Outcome<{ user: User; result: string }>;

export function recoveryResult(user: Pick<User, 'username' | 'role'>): string {
  return `Compte récupéré :\nUtilisateur : "${user.username}"\nRôle : ${roleLabels[user.role] ?? user.role}`;
}

export async function recoverAccount(username: string, answer: string): Promise<RecoveryOutcome> {
  const account = await findAccount(username.trim());
  if (!account) return refused(signInMessages.unknownAccount);
  if (!(await verifyRecoveryAnswer(answer, account.recoveryAnswer))) {
    return refused(signInMessages.wrongAnswer);
  }
  await upgradeLegacyCredentials(account);
  return succeeded({ user: account, result: recoveryResult(account) });
}

/** Checks of a new password and its confirmation, in order; the refusal text or none. */
export function newPasswordRefusal(password: string, confirmation: string): string | undefined {
  if (password.length < minPasswordLength) return signInMessages.passwordTooShort;
  if (confirmation !== password) return signInMessages.passwordsDiffer;
  return undefined;
}

export type NewPasswordOutcome = Outcome;

/** Sets the password of the account whose recovery answer was right; the flags stay. */
export async function setRecoveredPassword(
  account: User,
  password: string,
  confirmation: string,
): Promise<NewPasswordOutcome> {
  const refusal = newPasswordRefusal(password, confirmation);
  if (refusal) return refused(refusal);
  if (account.id === undefined) return refused(signInMessages.unknownAccount);
  const updated = await updateAccount(account.id, { password, updatedAt: new Date() });
  // The account may have been deleted since the answer was checked.
  if (updated === 0) return refused(signInMessages.unknownAccount);
  return succeeded();
}

/** Puts back the three seeded accounts when the store is empty; a failure is ignored. */
export async function reseedAccounts(): Promise<void> {
  try {
    await addSeededAccounts();
  } catch {
    // Already present (unique user names) or another failure: nothing to tell the user.
  }
}
