import { db } from '../database/db';
import {
  backupAppCode,
  backupFormatVersion,
  backupStores,
  recordsPerPiece,
  TablesTextWriter,
  type BuiltBackup,
  type PieceSink,
} from './backupFile';
import type { StoreName } from '../database/schema';
import {
  keySpanShare,
  type BackupProgress,
  type KeySpan,
  type ProgressListener,
} from './backupProgress';

function answer<T>(request: IDBRequest<T>): Promise<T> {
  return new Promise((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

/** The first and last keys of every store, read through one cursor at each end. */
async function keySpans(tx: IDBTransaction): Promise<Map<StoreName, KeySpan>> {
  const ends = await Promise.all(
    backupStores.map((store) => {
      const records = tx.objectStore(store);
      return Promise.all([answer(records.openCursor()), answer(records.openCursor(null, 'prev'))]);
    }),
  );
  const spans = new Map<StoreName, KeySpan>();
  backupStores.forEach((store, i) => {
    const [first, last] = ends[i].map((cursor) => cursor?.key);
    spans.set(
      store,
      typeof first === 'number' && typeof last === 'number' ? { first, last } : null,
    );
  });
  return spans;
}

/**
 * Waits for `work` without letting `tx` end: a transaction with no request left commits as soon
 * as the page goes back to its event loop, so small reads keep it busy meanwhile. The promise
 * settles inside a request's success event, where the transaction takes new requests again.
 */
function keepingAlive(tx: IDBTransaction, work: Promise<void>): Promise<void> {
  return new Promise((resolve, reject) => {
    let settled = false;
    let failure: { reason: unknown } | null = null;
    work.then(
      () => (settled = true),
      (reason: unknown) => {
        settled = true;
        failure = { reason };
      },
    );
    const store = tx.objectStore(backupStores[0]);
    const ping = () => {
      const request = store.count(-Infinity);
      request.onsuccess = () => {
        if (!settled) ping();
        else if (failure) reject(failure.reason);
        else resolve();
      };
      request.onerror = () => reject(request.error);
    };
    ping();
  });
}

/**
 * Reads every store, in backup order and each in key order, inside one read-only transaction,
 * and hands the text to `sink` a batch at a time: the file is a picture of one moment, so a sale
 * recorded meanwhile is either wholly in it or wholly absent. Records come straight from
 * IndexedDB (a read through the database wrapper costs about twice as much for a whole shop).
 */
async function writeStores(
  sink: PieceSink,
  onProgress?: ProgressListener<BackupProgress>,
): Promise<void> {
  await db.open();
  const tx = db.backendDB().transaction([...backupStores], 'readonly');
  const spans = onProgress ? keySpans(tx) : null;
  let written = 0;
  let reading = true;
  const writer = new TablesTextWriter((piece) => {
    const waiting = sink(piece);
    return waiting && reading ? keepingAlive(tx, waiting) : waiting;
  });
  let next: Promise<unknown[]> | null = null;
  try {
    await writer.begin();
    const spanOf = spans && (await spans);
    const tell = (store: StoreName, key: unknown) => {
      if (!onProgress || !spanOf) return;
      const share = keySpanShare(spanOf, backupStores, store, key);
      onProgress({ store, records: written, share });
    };
    for (const store of backupStores) {
      tell(store, undefined);
      await writer.beginStore(store);
      const records = tx.objectStore(store);
      next = answer(records.getAll(null, recordsPerPiece));
      while (next !== null) {
        const batch: unknown[] = await next;
        // The next batch is asked for before this one is written out, so the database reads
        // while the text is made and written. The key path is `id`: the last record carries
        // the key to go on from.
        next =
          batch.length < recordsPerPiece
            ? null
            : answer(
                records.getAll(
                  IDBKeyRange.lowerBound((batch[batch.length - 1] as { id: IDBValidKey }).id, true),
                  recordsPerPiece,
                ),
              );
        await writer.addRecords(batch);
        written += batch.length;
        if (batch.length > 0) tell(store, (batch[batch.length - 1] as { id?: unknown }).id);
      }
      await writer.endStore();
    }
  } catch (error) {
    next?.catch(() => undefined);
    spans?.catch(() => undefined);
    try {
      tx.abort();
    } catch {
      // already ended
    }
    throw error;
  }
  reading = false;
  await writer.finish();
}

/**
 * The backup of the database as it will be when written: the stores are read while the text
 * goes to its file, so nothing holds the whole of a large shop at once. `onProgress` is told the
 * records written so far, and their share of the whole, while that happens.
 */
export async function buildBackup(
  onProgress?: ProgressListener<BackupProgress>,
): Promise<BuiltBackup> {
  await db.open();
  return {
    appCode: backupAppCode,
    backupVersion: backupFormatVersion,
    exportedAt: new Date().toISOString(),
    writeTables: (sink) => writeStores(sink, onProgress),
  };
}
