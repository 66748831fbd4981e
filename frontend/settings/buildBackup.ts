import type { IndexableType as IndexableKey, Table } from 'dexie';
import { db } from '../database/db';
import {
  backupAppCode,
  backupFormatVersion,
  backupStores,
  recordsPerPiece,
  TablesTextWriter,
  type BuiltBackup,
} from './backupFile';

/**
 * Reads every store, in backup order and each in key order, inside one read-only transaction:
 * the file is a picture of one moment, so a sale recorded meanwhile is either wholly in it or
 * wholly absent. Records are read and written out a batch at a time.
 */
export async function buildBackup(): Promise<BuiltBackup> {
  const tables = backupStores.map((store) => db.table(store) as Table<unknown, unknown>);
  const tablesText = await db.transaction('r', tables, async () => {
    const writer = new TablesTextWriter();
    for (const table of tables) {
      writer.beginStore(table.name as (typeof backupStores)[number]);
      let batch = await table.orderBy(':id').limit(recordsPerPiece).toArray();
      while (batch.length > 0) {
        writer.addRecords(batch);
        if (batch.length < recordsPerPiece) break;
        // The key path is `id`, so the last record carries the key to go on from.
        const lastKey = (batch[batch.length - 1] as { id: IndexableKey }).id;
        batch = await table.where(':id').above(lastKey).limit(recordsPerPiece).toArray();
      }
      writer.endStore();
    }
    return writer.finish();
  });
  return {
    appCode: backupAppCode,
    backupVersion: backupFormatVersion,
    exportedAt: new Date().toISOString(),
    tablesText,
  };
}
