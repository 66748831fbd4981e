// Returning the application to the state of its first installation.
import { db } from '../database/db';
import { databaseName } from '../database/schema';
import { readStoredAsIs } from '../database/storedAsIs';

export const deletionFailedMessage = 'Impossible de supprimer la base locale.';
export const deletionBlockedMessage =
  'La base locale est encore utilisée. Fermez puis rouvrez l’application et relancez la réinitialisation.';

/**
 * How long a reset waits for another connection to close before telling the user it failed.
 * "Blocked" only says another connection has not closed yet (a page that has just left can
 * take a moment), so it is not yet a failure.
 */
export const blockedWaitMs = 10_000;

/** The stored version of a database, or 0 when there is none (nothing is created). */
function storedVersion(name: string): Promise<number> {
  return readStoredAsIs(indexedDB, name, (database) => database.version, 0).catch(
    (error: unknown) => {
      throw error ?? new Error(deletionFailedMessage);
    },
  );
}

function deleteNow(name: string): Promise<void> {
  return new Promise((resolve, reject) => {
    const request = indexedDB.deleteDatabase(name);
    request.onsuccess = () => resolve();
    request.onerror = () => reject(request.error ?? new Error(deletionFailedMessage));
  });
}

/**
 * Deletes a database once no other connection holds it, or fails after `waitMs` with nothing
 * changed. A deletion request cannot be withdrawn: one left waiting behind another connection
 * would delete the data whenever that connection closes, long after the user was told the reset
 * failed. So the wait is made with a version-change request, which this page aborts when it
 * comes through (and which never commits without this page), and the deletion is asked for only
 * once that request has shown that nobody else holds the database.
 */
function deleteDatabase(name: string, waitMs: number): Promise<void> {
  return storedVersion(name).then(
    (version) =>
      new Promise<void>((resolve, reject) => {
        if (version === 0) {
          resolve();
          return;
        }
        let timer: ReturnType<typeof setTimeout> | undefined;
        let givenUp = false;
        const probe = indexedDB.open(name, version + 1);
        probe.onblocked = () => {
          timer ??= setTimeout(() => {
            givenUp = true;
            reject(new Error(deletionBlockedMessage));
          }, waitMs);
        };
        probe.onupgradeneeded = () => probe.transaction?.abort();
        probe.onsuccess = () => {
          // Only when the abort did not take: never leave a connection open behind.
          probe.result.close();
          if (!givenUp) reject(new Error(deletionFailedMessage));
        };
        probe.onerror = (event) => {
          clearTimeout(timer);
          event.preventDefault();
          if (givenUp) return;
          if (probe.error?.name !== 'AbortError') {
            reject(probe.error ?? new Error(deletionFailedMessage));
            return;
          }
          deleteNow(name).then(resolve, reject);
        };
      }),
  );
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
