// Bench page: a backup of the whole shop and its restore, through the application's own code.
import { db } from '../../../frontend/database/db';
import { backupStores } from '../../../frontend/settings/backupFile';
import { blobBytes, readBackup } from '../../../frontend/settings/backupReader';
import { buildBackup } from '../../../frontend/settings/buildBackup';
import { backupBlob } from '../../../frontend/settings/backupTransport';
import { restoreBackup } from '../../../frontend/settings/restore';

// The backup as the browser holds a chosen file: a Blob, read a slice at a time.
let file: Blob | undefined;

async function countRecords(): Promise<number> {
  let total = 0;
  for (const store of backupStores) total += await db.table(store).count();
  return total;
}

/**
 * Makes the backup as a download does, a Blob of parts written while the stores are read, and
 * keeps it (what the file input gives for the restore).
 */
async function timeBackup() {
  const records = await countRecords();
  const started = performance.now();
  // With a progress listener, as the panel makes it: its count of every store is in the time.
  let updates = 0;
  file = await backupBlob(await buildBackup(() => updates++));
  const buildMs = performance.now() - started;
  return { records, buildMs, bytes: file.size, updates };
}

/** Restores the file kept by timeBackup: read in slices twice, checked, then parsed and written. */
async function timeRestore() {
  if (!file) throw new Error('no backup made yet');
  const started = performance.now();
  let updates = 0;
  const source = await readBackup(blobBytes(file), () => updates++);
  const scanMs = performance.now() - started;
  await restoreBackup(source, () => updates++);
  const restoreMs = performance.now() - started;
  return { scanMs, restoreMs, records: await countRecords(), updates };
}

/** Hands the kept file to the browser as a download (for the desktop benchmark). */
function downloadKept() {
  if (!file) throw new Error('no backup made yet');
  const link = document.createElement('a');
  link.href = URL.createObjectURL(file);
  link.download = 'shop.rqbackup.json';
  link.click();
}

Object.assign(window, { timeBackup, timeRestore, downloadKept });
