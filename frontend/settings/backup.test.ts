import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { db } from '../database/db';
import {
  backupFileName,
  backupOfTables,
  backupTextPieces,
  piecesText,
  writeBackupText,
} from './backupFile';
import { buildBackup } from './buildBackup';
import { emptyShop, fillSmallShop } from './testing/smallShop';

// Checked by eye once: keys in order, two blanks, dates in UTC, undefined left out, NaN as
// null, non-ASCII as itself, no final line break.
const goldenPath = join(import.meta.dirname, 'testdata/small-shop.rqbackup.json');
const golden = readFileSync(goldenPath);

async function builtText(): Promise<string> {
  const built = await buildBackup();
  return piecesText(await backupTextPieces({ ...built, exportedAt: '2026-07-15T09:30:05.000Z' }));
}

describe('the backup file', () => {
  beforeEach(fillSmallShop);

  it('is written byte for byte in its text form', async () => {
    const text = await builtText();
    expect(Buffer.from(text, 'utf8').equals(golden)).toBe(true);
  });

  it('matches the standard pretty-printed JSON of the same object', async () => {
    const text = await builtText();
    const parsed: unknown = JSON.parse(text);
    expect(JSON.stringify(parsed, null, 2)).toBe(text);
    expect(Object.keys(parsed as object)).toEqual([
      'appCode',
      'backupVersion',
      'exportedAt',
      'tables',
    ]);
  });

  it('has all 14 stores, the seeded accounts of a fresh database, and nothing else', async () => {
    await emptyShop();
    await db.delete();
    await db.open();
    const tables = (JSON.parse(await builtText()) as { tables: Record<string, unknown[]> }).tables;
    expect(Object.keys(tables)).toHaveLength(14);
    expect(
      Object.entries(tables)
        .filter(([, list]) => list.length > 0)
        .map(([s]) => s),
    ).toEqual(['users']);
    expect(tables.users).toHaveLength(3);
  });

  it('goes out in pieces, each store in key order, while a slow sink makes the reading wait', async () => {
    await emptyShop();
    const movements = Array.from({ length: 12_345 }, (_, i) => ({
      id: 12_345 - i,
      quantityAdded: i,
    }));
    await db.stockMovements.bulkPut(movements as never[]);
    const pieces: Uint8Array[] = [];
    // Each piece is taken only after a turn of the event loop, as a file write would be.
    await writeBackupText(await buildBackup(), (piece) => {
      pieces.push(piece);
      return new Promise((done) => setTimeout(done, 2));
    });
    const listed = (
      JSON.parse(piecesText(pieces)) as { tables: { stockMovements: { id: number }[] } }
    ).tables.stockMovements;
    expect(listed.map((m) => m.id)).toEqual(movements.map((m) => m.id).reverse());
    expect(pieces.length).toBeGreaterThan(14 + 3);
  });

  it('fails with the sink’s error and reads no further', async () => {
    const seen: Uint8Array[] = [];
    const full = new Error('disque plein');
    await expect(
      writeBackupText(await buildBackup(), async (piece) => {
        seen.push(piece);
        if (seen.length === 4) throw full;
      }),
    ).rejects.toBe(full);
    expect(seen).toHaveLength(4);
  });

  it('is a picture of one moment: a sale written meanwhile is wholly in it or wholly absent', async () => {
    await emptyShop();
    // The sale is recorded just as the backup starts reading the sales.
    let recording: Promise<unknown> | undefined;
    const getAll = IDBObjectStore.prototype.getAll;
    vi.spyOn(IDBObjectStore.prototype, 'getAll').mockImplementation(function (
      this: IDBObjectStore,
      ...args
    ) {
      if (this.name === 'sales' && !recording) {
        recording = db.transaction('rw', db.sales, db.saleItems, async () => {
          const saleId = await db.sales.add({ totalAmount: 10 } as never);
          await db.saleItems.add({ saleId, quantity: 1 } as never);
        });
      }
      return getAll.apply(this, args);
    });
    const text = piecesText(await backupTextPieces(await buildBackup()));
    await recording;
    const { tables } = JSON.parse(text) as {
      tables: Record<string, unknown[]>;
    };
    expect(await db.saleItems.count()).toBe(1);
    expect(tables.sales.length).toBe(tables.saleItems.length);
  });

  it('writes the same text from records in memory', async () => {
    const built = await buildBackup();
    const fromMemory = backupOfTables(
      Object.fromEntries(
        await Promise.all(
          ['products', 'credits', 'config', 'users'].map(async (s) => [
            s,
            await db.table(s).toArray(),
          ]),
        ),
      ),
      built.exportedAt,
    );
    expect(piecesText(await backupTextPieces(fromMemory))).toBe(
      piecesText(await backupTextPieces(built)),
    );
  });
});

describe('the default file name', () => {
  it('carries the UTC date, not the local one', () => {
    // 01:30 on 16 July in a zone three hours ahead of UTC is still 15 July in UTC.
    expect(backupFileName(new Date('2026-07-15T22:30:00.000Z'))).toBe(
      'VELKARO_sauvegarde_2026-07-15.rqbackup.json',
    );
  });
});
