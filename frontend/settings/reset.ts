// Returning the application to the state of its first installation.
import { db } from '../database/db';
import { databaseName } from '../database/schema';

export const deletionFailedMessage = 'Impossible de supprimer la base locale.';
export const deletionBlockedMessage =
  'La base locale est encore utilisée. Fermez puis rouvrez l’application et relancez la réinitialisation.';

/**
 * How long a deletion may stay blocked before the user is told. "Blocked" only says another
 * connection has not closed yet: the deletion stays queued and goes through once it closes
 * (a page that has just left can take a moment), so it is not yet a failure.
 */
export const blockedWaitMs = 10_000;

function deleteDatabase(name: string, waitMs: number): Promise<void> {
  return new Promise((resolve, reject) => {
    let timer: ReturnType<typeof setTimeout> | undefined;
    const settle = (done: () => void) => {
      clearTimeout(timer);
      done();
    };
    const request = indexedDB.deleteDatabase(name);
    request.onsuccess = () => settle(resolve);
    request.onerror = () => settle(() => reject(request.error ?? new Error(deletionFailedMessage)));
    request.onblocked = () => {
      timer ??= setTimeout(() => reject(new Error(deletionBlockedMessage)), waitMs);
    };
  });
}

function clearStorage(): void {
  localStorage.clear();
  sessionStorage.clear();
}

/**
 * Closes `db` (which stays closed until the page is loaded again), deletes the database, then
 * empties local and session storage. A refused or blocked deletion fails before the storage is
 * touched.
 */
export async function resetDatabase(waitMs = blockedWaitMs): Promise<void> {
  try {
    db.close();
  } catch {
    // A connection that cannot close is met by the deletion's blocked answer.
  }
  await deleteDatabase(databaseName, waitMs);
  clearStorage();
}

/**
 * Deletes every database the web view lists, then empties local and session storage. `db` is
 * closed first: its own open connection would otherwise block the deletion of the shop's data.
 * Each deletion must succeed; a refused or blocked one fails with its French message.
 */
export async function deleteAllDatabases(waitMs = blockedWaitMs): Promise<void> {
  db.close();
  const listed = typeof indexedDB.databases === 'function' ? await indexedDB.databases() : [];
  const names = listed.map((info) => info.name).filter((name): name is string => Boolean(name));
  const outcomes = await Promise.allSettled(names.map((name) => deleteDatabase(name, waitMs)));
  outcomes.forEach((outcome, index) => {
    if (outcome.status === 'fulfilled') return;
    const reason: unknown = outcome.reason;
    const detail = reason instanceof Error ? reason.message : String(reason);
    if (detail === deletionBlockedMessage) throw new Error(detail);
    throw new Error(`Impossible de supprimer la base « ${names[index]} » : ${detail}`);
  });
  clearStorage();
}

export interface ResetResult {
  ok: boolean;
  message?: string;
}

/** The bridge's reset: never fails itself, and never reports a failure as a success. */
export async function resetAppData(waitMs = blockedWaitMs): Promise<ResetResult> {
  try {
    await deleteAllDatabases(waitMs);
    return { ok: true };
  } catch (error) {
    const message = error instanceof Error && error.message ? error.message : 'Erreur reset';
    return { ok: false, message };
  }
}
