// Returning the application to the state of its first installation.
import { db } from '../database/db';
import { databaseName } from '../database/schema';

export const deletionFailedMessage = 'Impossible de supprimer la base locale.';
export const deletionBlockedMessage =
  'La base locale est encore utilisée. Fermez puis rouvrez l’application et relancez la réinitialisation.';

function deleteDatabase(name: string): Promise<void> {
  return new Promise((resolve, reject) => {
    const request = indexedDB.deleteDatabase(name);
    request.onsuccess = () => resolve();
    request.onerror = () => reject(request.error ?? new Error(deletionFailedMessage));
    request.onblocked = () => reject(new Error(deletionBlockedMessage));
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
export async function resetDatabase(): Promise<void> {
  try {
    db.close();
  } catch {
    // A connection that cannot close is met by the deletion's blocked answer.
  }
  await deleteDatabase(databaseName);
  clearStorage();
}

/**
 * Deletes every database the web view lists, then empties local and session storage. `db` is
 * closed first: its own open connection would otherwise block the deletion of the shop's data.
 * Each deletion must succeed; a refused or blocked one fails with its French message.
 */
export async function deleteAllDatabases(): Promise<void> {
  db.close();
  const listed = typeof indexedDB.databases === 'function' ? await indexedDB.databases() : [];
  const names = listed.map((info) => info.name).filter((name): name is string => Boolean(name));
  const outcomes = await Promise.allSettled(names.map(deleteDatabase));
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
export async function resetAppData(): Promise<ResetResult> {
  try {
    await deleteAllDatabases();
    return { ok: true };
  } catch (error) {
    const message = error instanceof Error && error.message ? error.message : 'Erreur reset';
    return { ok: false, message };
  }
}
