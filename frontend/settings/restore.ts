// Restoring a backup: the whole database replaced by the file's records in one transaction.
import { storedCredentials } from '../accounts/accountStore';
import { restoreDefaultCredential } from '../accounts/credentials';
import { getCurrentUser, sessionStorageKey } from '../accounts/session';
import { db } from '../database/db';
import { Refusal } from '../database/outcome';
import { announceStoresReplaced } from '../database/storesReplaced';
import { readDate } from '../database/readRecord';
import type { StoreName } from '../database/schema';
import {
  backupAppCode,
  backupFormatVersion,
  backupStores,
  isBackupHeader,
  recordsPerPiece,
  type BackupFile,
  type BackupTables,
} from './backupFile';
import type { ProgressListener, RestoreProgress } from './backupProgress';
import { BackupSource, BackupSyntaxError } from './backupReader';
import {
  normalizeStoreRecords,
  reviveStoreDates,
  type DefaultCredentials,
  type RepairContext,
} from './restoreRepairs';

export const invalidBackupMessage = 'Ce fichier n’est pas une sauvegarde VELKARO valide.';

type Fields = Record<string, unknown>;

function emptyValued(value: unknown): boolean {
  return value === undefined || value === null || value === false || value === 0 || value === '';
}

function exportedAtOf(value: unknown): string | undefined {
  return emptyValued(value) ? undefined : (value as string);
}

/** The parsed content of a file as a backup, or the refusal "…n’est pas une sauvegarde…". */
export function validateBackup(value: unknown): BackupFile {
  const file = typeof value === 'object' && value !== null ? (value as Fields) : null;
  if (!isBackupHeader(file) || emptyValued(file?.tables)) throw new Refusal(invalidBackupMessage);
  const given = file!.tables as Fields;
  const tables = {} as BackupTables;
  for (const store of backupStores) {
    const list = (given as Partial<Record<string, unknown>>)[store];
    tables[store] = Array.isArray(list) ? list : [];
  }
  const backup: BackupFile = { appCode: backupAppCode, backupVersion: backupFormatVersion, tables };
  const exportedAt = exportedAtOf(file!.exportedAt);
  if (exportedAt !== undefined) backup.exportedAt = exportedAt;
  return backup;
}

/** What a restore reads: a parsed backup, or a file read in pieces. */
interface BackupContent {
  exportedAt: unknown;
  users(): unknown[];
  /**
   * The records of every store but the accounts, a batch at a time (see `BackupSource`), each
   * with its size: bytes of the file, or records of a parsed backup.
   */
  eachBatch: BackupSource['eachBatch'];
  /** The sizes of all the batches together. */
  size(): number;
}

/** A file read in pieces (`BackupSource`) or any parsed value, checked as a backup. */
export function backupContent(value: unknown): BackupContent {
  if (value instanceof BackupSource) {
    if (!isBackupHeader(value.header) || value.tables !== 'given') {
      throw new Refusal(invalidBackupMessage);
    }
    return {
      exportedAt: exportedAtOf(value.header!.exportedAt),
      users: () => value.users(),
      eachBatch: (onBatch, wait) => value.eachBatch(onBatch, wait),
      size: () => value.batchBytes(),
    };
  }
  const backup = validateBackup(value);
  const stores = backupStores.filter((store) => store !== 'users');
  return {
    exportedAt: backup.exportedAt,
    users: () => backup.tables.users,
    async eachBatch(onBatch) {
      for (const store of stores) {
        const list = backup.tables[store];
        for (let start = 0; start < list.length; start += recordsPerPiece) {
          const batch = list.slice(start, start + recordsPerPiece);
          await onBatch(store, batch, batch.length);
        }
      }
    },
    size: () => stores.reduce((sum, store) => sum + backup.tables[store].length, 0),
  };
}

function defaultCredentials(): Promise<DefaultCredentials> {
  return storedCredentials({
    password: restoreDefaultCredential,
    recoveryAnswer: restoreDefaultCredential,
  });
}

/**
 * The accounts to write, made ready before the transaction: hashing runs on Web Crypto, whose
 * awaits would let the transaction commit early. Clear credentials that a backup holds (an
 * older build's) are stored as hashes of the same value, so they keep working.
 */
async function prepareUsers(content: BackupContent, context: RepairContext): Promise<Fields[]> {
  const listed = content.users();
  const users = normalizeStoreRecords('users', reviveStoreDates('users', listed), context);
  const owners = new Map<string, unknown>();
  for (const user of users) {
    const name = user.username as string;
    if (owners.has(name)) {
      throw new Refusal(
        `La sauvegarde contient deux comptes avec le nom d’utilisateur « ${name} ». ` +
          'La restauration est annulée : aucune donnée n’a été modifiée.',
      );
    }
    owners.set(name, user.id);
  }
  await Promise.all(
    users.map(async (user) => {
      const stored = await storedCredentials({
        password: user.password as string,
        recoveryAnswer: user.recoveryAnswer as string,
      });
      user.password = stored.password;
      user.recoveryAnswer = stored.recoveryAnswer;
    }),
  );
  return users;
}

function keyText(key: unknown): string {
  try {
    return JSON.stringify(key) ?? String(key);
  } catch {
    return String(key);
  }
}

/** Refuses a record whose own `id` the store could not take as its key. */
function checkKeys(store: StoreName, records: readonly Fields[]): void {
  for (const record of records) {
    const id = record.id;
    if (typeof id === 'number' && !Number.isNaN(id)) continue;
    if (id === undefined) continue;
    try {
      indexedDB.cmp(id, 0);
    } catch {
      throw new Refusal(
        `Un enregistrement de « ${store} » porte un identifiant invalide (${keyText(id)}). ` +
          'La restauration est annulée : aucune donnée n’a été modifiée.',
      );
    }
  }
}

/** The engine's text as a sentence: a full stop is added when it ends without one. */
function failureText(error: unknown): string {
  const text = (error instanceof Error ? error.message : String(error)).trim();
  // Chromium refuses a single record above about 127 MiB (a huge logo, say).
  if (/too large/i.test(text)) {
    return `un enregistrement est trop volumineux pour la base locale (${text}).`;
  }
  if (text === '') return 'erreur inconnue de la base locale.';
  return /[.!?…]$/.test(text) ? text : `${text}.`;
}

/** What the user is told when the transaction fails: nothing was changed. */
export function restoreFailureMessage(error: unknown): string {
  return `La restauration a échoué : ${failureText(error)} Aucune donnée n’a été modifiée.`;
}

function requestDone(request: IDBRequest): Promise<unknown> {
  return new Promise((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

/**
 * Waits for `work` (a read of the file) while keeping the transaction busy: a transaction with
 * no request left commits on its own, and half a restore would be committed. The answer is given
 * from inside a request's success, where the transaction accepts new requests.
 */
function keepingBusy<T>(tx: IDBTransaction, work: Promise<T>): Promise<T> {
  let outcome: { ok: true; value: T } | { ok: false; error: unknown } | null = null;
  work.then(
    (value) => (outcome = { ok: true, value }),
    (error: unknown) => (outcome = { ok: false, error }),
  );
  const store = tx.objectStore(backupStores[0]);
  return new Promise((resolve, reject) => {
    const poll = () => {
      if (outcome === null) {
        const request = store.count(0);
        request.onsuccess = poll;
        request.onerror = () => reject(request.error);
      } else if (outcome.ok) resolve(outcome.value);
      else reject(outcome.error);
    };
    poll();
  });
}

/**
 * Writes the backup's records in one read-write transaction over the 14 stores, cleared first:
 * it commits whole or leaves every store as it was. Written straight to IndexedDB: requests are
 * sent without waiting for each batch, at most two batches in flight, while the next is parsed.
 */
async function writeStores(
  content: BackupContent,
  users: readonly Fields[],
  context: RepairContext,
  onProgress?: ProgressListener<RestoreProgress>,
): Promise<void> {
  await db.open();
  const tx = db.backendDB().transaction([...backupStores], 'readwrite');
  const ended = new Promise<void>((resolve, reject) => {
    tx.oncomplete = () => resolve();
    tx.onabort = () => reject(tx.error ?? new Error('transaction annulée'));
  });
  ended.catch(() => undefined);
  try {
    for (const store of backupStores) tx.objectStore(store).clear();
    const accounts = tx.objectStore('users');
    for (const user of users) accounts.put(user);
    let inFlight: Promise<unknown> | null = null;
    // Told as the store confirms each batch's last record.
    const total = Math.max(1, content.size());
    let written = users.length;
    let writtenSize = 0;
    await content.eachBatch(
      async (store, batch, size) => {
        const records = normalizeStoreRecords(store, reviveStoreDates(store, batch), context);
        checkKeys(store, records);
        const target = tx.objectStore(store);
        let last: IDBRequest | null = null;
        for (const record of records) last = target.put(record);
        const previous = inFlight;
        inFlight = (last ? requestDone(last) : Promise.resolve()).then(() => {
          written += records.length;
          writtenSize += size;
          onProgress?.({ step: 'writing', store, records: written, share: writtenSize / total });
        });
        // Awaited below; a failure after an abort must not go unobserved meanwhile.
        inFlight?.catch(() => undefined);
        if (previous) await previous;
      },
      (read) => keepingBusy(tx, read),
    );
    if (inFlight) await inFlight;
    onProgress?.({ step: 'committing' });
    tx.commit();
  } catch (error) {
    try {
      tx.abort();
    } catch {
      // already ended by the failure itself
    }
    await ended.catch(() => undefined);
    throw error;
  }
  await ended;
}

/**
 * Replaces the content of the 14 stores by the backup's, in one read-write transaction: it
 * commits whole or leaves every store as it was. The signed-in user stays signed in only when
 * the restored accounts hold that same account (same id, same user name). `onProgress` is told
 * the records written while the transaction runs.
 */
export async function restoreBackup(
  value: unknown,
  onProgress?: ProgressListener<RestoreProgress>,
): Promise<void> {
  const content = backupContent(value);
  const context: RepairContext = {
    defaultCredentials: await defaultCredentials(),
    now: new Date(),
  };
  const users = await prepareUsers(content, context);
  try {
    await writeStores(content, users, context, onProgress);
  } catch (error) {
    if (error instanceof Refusal) throw error;
    if (error instanceof BackupSyntaxError) {
      throw new Refusal(
        `${error.message} La restauration est annulée : aucune donnée n’a été modifiée.`,
      );
    }
    if (error instanceof SyntaxError) {
      throw new Refusal(
        `Le fichier de sauvegarde est illisible (${error.message}). ` +
          'La restauration est annulée : aucune donnée n’a été modifiée.',
      );
    }
    throw new Refusal(restoreFailureMessage(error));
  }
  announceStoresReplaced(db);
  endSessionOfAnotherAccount(users);
}

function endSessionOfAnotherAccount(users: readonly Fields[]): void {
  const current = getCurrentUser();
  if (current === null) return;
  const same = users.some((user) => user.id === current.id && user.username === current.username);
  if (!same) localStorage.removeItem(sessionStorageKey);
}

/** "15/07/2026 12:30:05" in local time, or "date inconnue". */
export function exportTimeText(exportedAt: unknown): string {
  const date =
    typeof exportedAt === 'string' || typeof exportedAt === 'number'
      ? readDate(exportedAt)
      : undefined;
  if (date === undefined) return 'date inconnue';
  return date.toLocaleString('fr-FR', {
    day: '2-digit',
    month: '2-digit',
    year: 'numeric',
    hour: '2-digit',
    minute: '2-digit',
    second: '2-digit',
  });
}

export function restoreQuestion(exportedAt: unknown): string {
  return (
    `Restaurer la sauvegarde du ${exportTimeText(exportedAt)} ?\n\n` +
    'Attention : les données actuelles seront remplacées par celles de cette sauvegarde.'
  );
}
