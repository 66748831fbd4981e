// Rules of the own profile page: saving the personal information and changing the password.
import { db } from '../database/db';
import { refused, succeeded, type Outcome } from '../database/outcome';
import { logActivity } from '../database/activityLog';
import { updateAccount, type AccountChanges } from './accountStore';
import { verifyPassword } from './credentials';
import { getCurrentUser, saveSessionUser, toSessionUser, type SessionUser } from './session';
import { minPasswordLength } from './signIn';
import { accountGoneMessage } from './users';
import { type Sex } from '../database/records';
import { readDate, readText } from '../database/readRecord';
import { utcDayOf, utcMidnight } from '../database/days';
import { readDayField } from '../ui/dayText';

export const profileMessages = {
  required: 'Le nom, le prénom, le sexe, le CIN, le téléphone 1 et l’adresse sont obligatoires.',
  saved: 'Profil enregistré avec succès.',
  wrongPassword: 'Le mot de passe actuel est incorrect.',
  newTooShort: 'Le nouveau mot de passe doit contenir au moins 4 caractères.',
  confirmationDiffers: 'La confirmation du nouveau mot de passe ne correspond pas.',
  sameAsCurrent: 'Le nouveau mot de passe doit être différent du mot de passe actuel.',
  passwordChanged: 'Mot de passe modifié avec succès.',
  accountGone: accountGoneMessage,
} as const;

type DateValue = Date | string | undefined;

export interface ProfileForm {
  lastName: string;
  firstName: string;
  sex: Sex | '';
  cin: string;
  cinIssuedAt: string;
  cinIssuedPlace: string;
  phone: string;
  phone2: string;
  email: string;
  hireDate: string;
  address: string;
}

/** A stored date as the UTC calendar day "yyyy-mm-dd" that a date field shows. */
export function utcDay(value: DateValue): string {
  return utcDayOf(readDate(value));
}

/** A chosen day as midnight UTC; the original instant when the field was left as it was. */
function dayToDate(day: string, original: DateValue): Date | undefined {
  if (!day) return undefined;
  const kept = readDate(original);
  if (kept && utcDayOf(kept) === day) return new Date(kept.getTime());
  return utcMidnight(day);
}

export function initialProfileForm(user: SessionUser): ProfileForm {
  return {
    lastName: readText(user.lastName),
    firstName: readText(user.firstName),
    sex: user.sex ?? '',
    cin: readText(user.cin),
    cinIssuedAt: utcDay(user.cinIssuedAt),
    cinIssuedPlace: readText(user.cinIssuedPlace),
    phone: readText(user.phone),
    phone2: readText(user.phone2),
    email: readText(user.email),
    hireDate: utcDay(user.hireDate),
    address: readText(user.address),
  };
}

/** Once saved: the message to show and the signed-in account as stored. */
export type ProfileOutcome = Outcome<{ message: string; user: SessionUser }>;

/** Saves the personal information of the signed-in account `user`, then logs it. */
export async function saveProfile(user: SessionUser, form: ProfileForm): Promise<ProfileOutcome> {
  const lastName = form.lastName.trim();
  const firstName = form.firstName.trim();
  const cin = form.cin.trim();
  const phone = form.phone.trim();
  const address = form.address.trim();
  if (!lastName || !firstName || !cin || !phone || !address || !form.sex) {
    return refused(profileMessages.required);
  }
  const cinIssuedAt = readDayField(form.cinIssuedAt, 'Date de délivrance CIN');
  if (!cinIssuedAt.ok) return cinIssuedAt;
  const hireDate = readDayField(form.hireDate, 'Date d’embauche');
  if (!hireDate.ok) return hireDate;
  if (user.id === undefined) return refused(profileMessages.accountGone);
  const fullName = `${lastName} ${firstName}`;
  const changes: AccountChanges = {
    fullName,
    firstName,
    lastName,
    sex: form.sex,
    cin,
    cinIssuedAt: dayToDate(cinIssuedAt.value, user.cinIssuedAt),
    cinIssuedPlace: form.cinIssuedPlace.trim() || undefined,
    phone,
    phone2: form.phone2.trim() || undefined,
    email: form.email.trim() || undefined,
    hireDate: dayToDate(hireDate.value, user.hireDate),
    address,
    profileComplete: true,
    updatedAt: new Date(),
  };
  const stored = await storeAndReload(user.id, changes);
  if (!stored) return refused(profileMessages.accountGone);
  await logActivity(
    getCurrentUser()?.id,
    'UPDATE',
    'PROFIL',
    `Mise à jour du profil de ${fullName}`,
  );
  return succeeded({ message: profileMessages.saved, user: stored });
}

export interface PasswordForm {
  current: string;
  next: string;
  confirmation: string;
}

export async function changePassword(
  user: SessionUser,
  form: PasswordForm,
): Promise<ProfileOutcome> {
  const account = user.id === undefined ? undefined : await db.users.get(user.id);
  if (!account || !(await verifyPassword(form.current, account.password))) {
    return refused(profileMessages.wrongPassword);
  }
  if (form.next.length < minPasswordLength) return refused(profileMessages.newTooShort);
  if (form.confirmation !== form.next) return refused(profileMessages.confirmationDiffers);
  if (form.next === form.current) return refused(profileMessages.sameAsCurrent);
  const stored = await storeAndReload(account.id!, {
    password: form.next,
    updatedAt: new Date(),
  });
  if (!stored) return refused(profileMessages.accountGone);
  await logActivity(
    getCurrentUser()?.id,
    'UPDATE',
    'PROFIL',
    `Modification du mot de passe de ${readText(user.fullName)}`,
  );
  return succeeded({ message: profileMessages.passwordChanged, user: stored });
}

/** One update by id, then the stored account as the signed-in record; none when it is gone. */
async function storeAndReload(id: number, changes: AccountChanges): Promise<SessionUser | null> {
  const updated = await updateAccount(id, changes);
  if (updated === 0) return null;
  const stored = await db.users.get(id);
  if (!stored) return null;
  saveSessionUser(stored);
  return toSessionUser(stored);
}
