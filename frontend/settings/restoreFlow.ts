import { confirmDialog } from '../ui/dialogs';
import { restoreProgressText } from './backupProgress';
import { reloadWithMarker } from './pageReload';
import { backupContent, restoreBackup, restoreQuestion } from './restore';

export const restoredMessage = 'Restauration terminée. L’application va se recharger.';
export const reloadDelayMs = 900;

/**
 * Asks, restores (telling `showMessage` how far it has come), tells `showMessage` the end and
 * reloads the page 900 ms later. Declining does nothing; a backup that fails validation or a
 * failed restore rejects with its French message.
 */
export async function confirmAndRestore(
  value: unknown,
  showMessage: (message: string) => void,
): Promise<void> {
  const { exportedAt } = backupContent(value);
  // The reading of the file is over: its progress leaves the line, which a "no" leaves empty.
  showMessage('');
  if (!(await confirmDialog(restoreQuestion(exportedAt)))) return;
  await restoreBackup(value, (progress) => showMessage(restoreProgressText(progress)));
  showMessage(restoredMessage);
  setTimeout(() => reloadWithMarker('restored'), reloadDelayMs);
}
