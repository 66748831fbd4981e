import { db } from '../database/db';
import {
  backupAppCode,
  backupFormatVersion,
  backupStores,
  recordsPerPiece,
  TablesTextWriter,
  type BuiltBackup,
} from './backupFile';

function answer<T>(request: IDBRequest<T>): Promise<T> {
  return new Promise((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

/**
 * Reads every store, in backup order and each in key order, inside one read-only transaction:
 * the file is a picture of one moment, so a sale recorded meanwhile is either wholly in it or
 * wholly absent. Records are read and written out a batch at a time, straight from IndexedDB
 * (a read through the database wrapper costs about twice as much for a whole shop).
 */
export async function buildBackup(): Promise<BuiltBackup> {
  await db.open();
  const tx = db.backendDB().transaction([...backupStores], 'readonly');
  const writer = new TablesTextWriter();
  for (const store of backupStores) {
    writer.beginStore(store);
    const records = tx.objectStore(store);
    let next: Promise<unknown[]> | null = answer(records.getAll(null, recordsPerPiece));
    while (next !== null) {
      const batch: unknown[] = await next;
      // The next batch is asked for before this one is written out, so the database reads
      // while the text is made. The key path is `id`: the last record carries the key to go
      // on from.
      next =
        batch.length < recordsPerPiece
          ? null
          : answer(
              records.getAll(
                IDBKeyRange.lowerBound((batch[batch.length - 1] as { id: IDBValidKey }).id, true),
                recordsPerPiece,
              ),
            );
      writer.addRecords(batch);
    }
    writer.endStore();
  }
  return {
    appCode: backupAppCode,
    backupVersion: backupFormatVersion,
    exportedAt: new Date().toISOString(),
    tablesText: writer.finish(),
  };
}
