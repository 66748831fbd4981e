// Bench page: a backup of the whole shop and its restore, through the application's own code.
import { db } from "../../../frontend/database/db";
import {
  backupStores,
  backupTextPieces,
} from "../../../frontend/settings/backupFile";
import { readBackupBytes } from "../../../frontend/settings/backupReader";
import { buildBackup } from "../../../frontend/settings/buildBackup";
import { restoreBackup } from "../../../frontend/settings/restore";

let file: Uint8Array | undefined;

async function countRecords(): Promise<number> {
  let total = 0;
  for (const store of backupStores) total += await db.table(store).count();
  return total;
}

/** Builds the backup and joins its pieces as the file's bytes (what a read of the file gives). */
async function timeBackup() {
  const records = await countRecords();
  const started = performance.now();
  const built = await buildBackup();
  const buildMs = performance.now() - started;
  const pieces = backupTextPieces(built);
  const bytes = pieces.reduce((sum, piece) => sum + piece.length, 0);
  const blobStarted = performance.now();
  const blob = new Blob(pieces as BlobPart[], { type: "application/json" });
  const blobMs = performance.now() - blobStarted;
  file = new Uint8Array(bytes);
  let at = 0;
  for (const piece of pieces) {
    file.set(piece, at);
    at += piece.length;
  }
  return {
    records,
    buildMs,
    blobMs,
    bytes,
    blobBytes: blob.size,
    pieces: pieces.length,
  };
}

/** Restores the file kept by timeBackup: checked and mapped, then parsed and written in pieces. */
async function timeRestore() {
  if (!file) throw new Error("no backup made yet");
  const started = performance.now();
  const source = readBackupBytes(file);
  const scanMs = performance.now() - started;
  await restoreBackup(source);
  const restoreMs = performance.now() - started;
  return { scanMs, restoreMs, records: await countRecords() };
}

/** Hands the kept file to the browser as a download (for the desktop benchmark). */
function downloadKept() {
  if (!file) throw new Error("no backup made yet");
  const link = document.createElement("a");
  link.href = URL.createObjectURL(new Blob([file as BlobPart]));
  link.download = "shop.rqbackup.json";
  link.click();
}

Object.assign(window, { timeBackup, timeRestore, downloadKept });
