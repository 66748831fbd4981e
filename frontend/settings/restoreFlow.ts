import { confirmDialog } from '../ui/dialogs';
import { reloadWithMarker } from './pageReload';
import { backupContent, restoreBackup, restoreQuestion } from './restore';

export const restoredMessage = 'Restauration terminée. L’application va se recharger.';
export const reloadDelayMs = 900;

/**
 * Asks, restores, tells `showMessage` and reloads the page 900 ms later. Declining does nothing;
 * a backup that fails validation or a failed restore rejects with its French message.
 */
export async function confirmAndRestore(
  value: unknown,
  showMessage: (message: string) => void,
): Promise<void> {
  const { exportedAt } = backupContent(value);
  if (!(await confirmDialog(restoreQuestion(exportedAt)))) return;
  await restoreBackup(value);
  showMessage(restoredMessage);
  setTimeout(() => reloadWithMarker('restored'), reloadDelayMs);
}
