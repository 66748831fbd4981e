import { getCurrentUser, storedAccount } from '../accounts/session';
import { Refusal } from '../database/outcome';
import { confirmDialog } from '../ui/dialogs';
import { restoreProgressText } from './backupProgress';
import { reloadWithMarker } from './pageReload';
import { backupContent, restoreBackup, restoreQuestion } from './restore';

export const restoredMessage = 'Restauration terminée. L’application va se recharger.';
export const reloadDelayMs = 900;

export const ownerOnlyRestoreMessage =
  'Seul le gérant / propriétaire peut restaurer une sauvegarde. Aucune donnée n’a été modifiée.';

/**
 * Refuses a restore unless the signed-in account, as stored now, is the owner's: a restore
 * replaces every store, the accounts included.
 */
async function checkOwnerSignedIn(): Promise<void> {
  const account = await storedAccount(getCurrentUser()?.id);
  if (account?.role !== 'OWNER') throw new Refusal(ownerOnlyRestoreMessage);
}

/**
 * Refuses unless the owner is signed in; then asks, restores (telling `showMessage` how far it
 * has come), tells `showMessage` the end and reloads the page 900 ms later. Declining does
 * nothing; a refusal, a backup that fails validation or a failed restore rejects with its French
 * message.
 */
export async function confirmAndRestore(
  value: unknown,
  showMessage: (message: string) => void,
): Promise<void> {
  await checkOwnerSignedIn();
  const { exportedAt } = backupContent(value);
  // The reading of the file is over: its progress leaves the line, which a "no" leaves empty.
  showMessage('');
  if (!(await confirmDialog(restoreQuestion(exportedAt)))) return;
  await restoreBackup(value, (progress) => showMessage(restoreProgressText(progress)));
  showMessage(restoredMessage);
  setTimeout(() => reloadWithMarker('restored'), reloadDelayMs);
}
