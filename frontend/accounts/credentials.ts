import settings from './initialCredentials.json';
import restoreSettings from './restoreCredential.json';
import { readText } from '../database/readRecord';
import type { User } from '../database/records';

// PBKDF2-HMAC-SHA256 at the iteration count OWASP recommends, stored as
// "pbkdf2-sha256$<iterations>$<salt base64>$<hash base64>".
const scheme = 'pbkdf2-sha256';
// Unit tests hash thousands of times side by side, so they use a small count; every build
// of the application uses the full one (the browser tests check the stored form).
export const credentialIterations = import.meta.env.MODE === 'test' ? 1_000 : 600_000;
const saltBytes = 16;
const hashBytes = 32;
// Bounds a stored iteration count so that a crafted record cannot stall a sign-in.
const maxIterations = 10_000_000;

const hashPattern = /^pbkdf2-sha256\$([1-9]\d{0,7})\$([A-Za-z0-9+/]{22}==)\$([A-Za-z0-9+/]{43}=)$/;

export const initialPasswords: Readonly<Record<string, string>> = settings.initialPasswords;
export const initialRecoveryAnswers: Readonly<Record<string, string>> =
  settings.initialRecoveryAnswers;
/** The four digits an account receives as password and answer when it has none. */
export const restoreDefaultCredential: string = restoreSettings.restoreDefaultCredential;

const encoder = new TextEncoder();

function toBase64(bytes: Uint8Array): string {
  let text = '';
  for (const byte of bytes) text += String.fromCharCode(byte);
  return btoa(text);
}

function fromBase64(text: string): Uint8Array<ArrayBuffer> {
  const raw = atob(text);
  const bytes = new Uint8Array(raw.length);
  for (let i = 0; i < raw.length; i++) bytes[i] = raw.charCodeAt(i);
  return bytes;
}

async function derive(
  secret: string,
  salt: Uint8Array<ArrayBuffer>,
  iterations: number,
): Promise<Uint8Array> {
  const key = await crypto.subtle.importKey('raw', encoder.encode(secret), 'PBKDF2', false, [
    'deriveBits',
  ]);
  const bits = await crypto.subtle.deriveBits(
    { name: 'PBKDF2', hash: 'SHA-256', salt, iterations },
    key,
    hashBytes * 8,
  );
  return new Uint8Array(bits);
}

/** Compares two byte strings in time that depends only on their lengths. */
function constantTimeEqual(a: Uint8Array, b: Uint8Array): boolean {
  let difference = a.length ^ b.length;
  const length = Math.max(a.length, b.length);
  for (let i = 0; i < length; i++) difference |= (a[i] ?? 0) ^ (b[i] ?? 0);
  return difference === 0;
}

/** Salted hash of the UTF-8 bytes of `secret`, with a fresh salt on every call. */
export async function hashCredential(secret: string): Promise<string> {
  const salt = crypto.getRandomValues(new Uint8Array(saltBytes));
  const hash = await derive(secret, salt, credentialIterations);
  return `${scheme}$${credentialIterations}$${toBase64(salt)}$${toBase64(hash)}`;
}

/** Whether a stored value is in the form `hashCredential` produces (anything else is a legacy clear value). */
export function isCredentialHash(stored: unknown): stored is string {
  if (typeof stored !== 'string') return false;
  const match = hashPattern.exec(stored);
  return match !== null && Number(match[1]) <= maxIterations;
}

async function verifyAgainst(secret: string, stored: unknown): Promise<boolean> {
  if (typeof stored !== 'string') return false;
  if (!isCredentialHash(stored)) {
    return constantTimeEqual(encoder.encode(secret), encoder.encode(stored));
  }
  const [, iterations, salt, hash] = stored.split('$');
  const derived = await derive(secret, fromBase64(salt), Number(iterations));
  return constantTimeEqual(derived, fromBase64(hash));
}

/** Checks a typed password (never trimmed) against a stored hash or legacy clear value. */
export function verifyPassword(typed: string, stored: unknown): Promise<boolean> {
  return verifyAgainst(typed, stored);
}

/**
 * The clear text that a stored credential which is not a hash stands for (an older build's, a
 * backup's, another tool's), read as text; none for a missing, empty or blank value, which
 * would let anyone in with an empty password or answer: a restore, and each opening of the
 * database for a text it finds, give `restoreDefaultCredential` instead.
 */
export function legacyClearText(stored: unknown): string | undefined {
  const text = readText(stored);
  return text.trim() === '' ? undefined : text;
}

export function normalizeRecoveryAnswer(answer: string): string {
  return answer.trim().toLowerCase();
}

/** Checks a typed recovery answer; both sides are normalised, a legacy clear value included. */
export function verifyRecoveryAnswer(typed: string, stored: unknown): Promise<boolean> {
  const normalized = normalizeRecoveryAnswer(typed);
  if (typeof stored === 'string' && !isCredentialHash(stored)) {
    return verifyAgainst(normalized, normalizeRecoveryAnswer(stored));
  }
  return verifyAgainst(normalized, stored);
}

/**
 * Whether `password` is the initial password of a seeded user name. Given a password that has
 * just been verified against the account, this answers `isInitialPassword` without hashing again.
 */
export function isInitialPasswordOf(username: string, password: string): boolean {
  if (!Object.hasOwn(initialPasswords, username)) return false;
  return constantTimeEqual(encoder.encode(password), encoder.encode(initialPasswords[username]));
}

/** True when the account bears a seeded user name and still has that name's initial password. */
export async function isInitialPassword(
  user: Pick<User, 'username' | 'password'>,
): Promise<boolean> {
  if (!Object.hasOwn(initialPasswords, user.username)) return false;
  return verifyPassword(initialPasswords[user.username], user.password);
}
