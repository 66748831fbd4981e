import { beforeEach, describe, expect, it } from 'vitest';
import { Dexie, RangeSet, rangesOverlap, type ObservabilitySet } from 'dexie';
import {
  restoreDefaultCredential,
  verifyPassword,
  verifyRecoveryAnswer,
} from '../accounts/credentials';
import { getCurrentUser, saveSessionUser } from '../accounts/session';
import { db } from '../database/db';
import { backupStores, backupTextPieces, piecesText } from './backupFile';
import { memoryBytes, readBackup, readBackupBytes, type ByteOpener } from './backupReader';
import { readBackupFile } from './backupTransport';
import { buildBackup } from './buildBackup';
import { exportTimeText, restoreBackup, restoreFailureMessage, validateBackup } from './restore';
import type { RestoreProgress } from './backupProgress';
import { fillSmallShop, smallShop } from './testing/smallShop';

const encoder = new TextEncoder();

async function allStores(): Promise<Record<string, unknown[]>> {
  const content: Record<string, unknown[]> = {};
  for (const store of backupStores) content[store] = await db.table(store).toArray();
  return content;
}

async function backupText(): Promise<string> {
  return piecesText(await backupTextPieces(await buildBackup()));
}

function backupWith(tables: Record<string, unknown>, extra: Record<string, unknown> = {}) {
  return {
    appCode: 'TIRASO',
    backupVersion: 1,
    exportedAt: '2026-07-15T09:30:05.000Z',
    tables,
    ...extra,
  };
}

const tablesOf = (text: string) => text.slice(text.indexOf('"tables"'));

const invalid = 'Ce fichier n’est pas une sauvegarde VELKARO valide.';

describe('restoring a backup', () => {
  beforeEach(fillSmallShop);

  it('gives back the same tables from the file, read in pieces or parsed whole', async () => {
    // The fixture's odd values (NaN, an invalid date) come back repaired once; from then on a
    // backup and its restore give each other back exactly.
    await restoreBackup(JSON.parse(await backupText()));
    const before = await allStores();
    const text = await backupText();
    await db.products.clear();
    await db.credits.add({ amount: 1 } as never);
    await restoreBackup(readBackupBytes(encoder.encode(text)));
    expect(await allStores()).toEqual(before);
    expect(tablesOf(await backupText())).toBe(tablesOf(text));
    await db.contacts.add({ name: 'x' } as never);
    await restoreBackup(JSON.parse(text));
    expect(await allStores()).toEqual(before);
  });

  it('tells the live reads of every tab that any record may have changed', async () => {
    const told: ObservabilitySet[] = [];
    const listener = (parts: ObservabilitySet) => told.push(parts);
    Dexie.on('storagemutated', listener);
    try {
      await restoreBackup(backupWith({ contacts: [] }));
    } finally {
      Dexie.on.storagemutated.unsubscribe(listener);
    }
    const anyKey = new RangeSet(-Infinity, [[[]]]);
    for (const part of ['financialTransactions/', 'financialTransactions/date', 'users/']) {
      const changed = told.map((parts) => parts[`idb://${db.name}/${part}`]).find(Boolean);
      expect(changed && rangesOverlap(changed, anyKey), part).toBe(true);
    }
  });

  it('replaces every store, leaving empty the stores the file does not name', async () => {
    await restoreBackup(backupWith({ contacts: [{ id: 9, name: 'Rabe' }], unknown: [{ id: 1 }] }));
    const after = await allStores();
    expect(after.contacts).toEqual([{ id: 9, name: 'Rabe' }]);
    expect(Object.entries(after).filter(([, list]) => list.length > 0)).toHaveLength(1);
  });

  it.each<[string, unknown]>([
    ['a list', []],
    ['null', null],
    ['another application', backupWith({}, { appCode: 'AUTRE' })],
    ['a later format', backupWith({}, { backupVersion: 2 })],
    ['the version as text', backupWith({}, { backupVersion: '1' })],
    ['no tables', { appCode: 'TIRASO', backupVersion: 1 }],
    ['tables 0', backupWith({}, { tables: 0 })],
  ])('refuses %s before writing anything', async (_, value) => {
    const before = await allStores();
    await expect(restoreBackup(value)).rejects.toThrow(invalid);
    expect(() => validateBackup(value)).toThrow(invalid);
    expect(await allStores()).toEqual(before);
  });

  it.each<[string, Record<string, unknown>, RegExp]>([
    [
      'two user names equal once trimmed',
      {
        users: [
          { id: 1, username: 'vola' },
          { id: 2, username: ' vola ' },
        ],
      },
      /deux comptes avec le nom d’utilisateur « vola »/,
    ],
    [
      'an id that is no key',
      { products: [{ id: 1 }, { id: true }] },
      /identifiant invalide \(true\)/,
    ],
    ['an id that is an object', { sales: [{ id: { a: 1 } }] }, /identifiant invalide/],
  ])('leaves every store as it was after %s', async (_, tables, message) => {
    const before = await allStores();
    await expect(restoreBackup(backupWith({ contacts: [{ id: 3 }], ...tables }))).rejects.toThrow(
      message,
    );
    expect(await allStores()).toEqual(before);
  });

  it.each([
    ['Quota exceeded', 'Quota exceeded.'],
    ['Transaction aborted.  ', 'Transaction aborted.'],
    ['', 'erreur inconnue de la base locale.'],
  ])('tells the engine failure %j as a sentence before saying nothing changed', (text, told) => {
    expect(restoreFailureMessage(new Error(text))).toBe(
      `La restauration a échoué : ${told} Aucune donnée n’a été modifiée.`,
    );
  });

  it('tells the records written as the store takes them, then the end of the transaction', async () => {
    const contacts = Array.from({ length: 12_000 }, (_, i) => ({ id: i + 1, name: `c${i}` }));
    const file = backupWith({
      users: [{ id: 1, username: 'vola' }],
      contacts,
      shifts: [{ id: 1 }],
    });
    for (const value of [file, readBackupBytes(encoder.encode(JSON.stringify(file)))]) {
      const told: RestoreProgress[] = [];
      await restoreBackup(value, (progress) => told.push(progress));
      const writing = told.filter((p) => p.step === 'writing');
      expect(writing.map((p) => [p.store, p.records])).toEqual([
        ['contacts', 5_001],
        ['contacts', 10_001],
        ['contacts', 12_001],
        ['shifts', 12_002],
      ]);
      const shares = writing.map((p) => p.share);
      expect(shares).toEqual([...shares].sort((a, b) => a - b));
      expect(shares.at(-1)).toBe(1);
      expect(told.at(-1)).toEqual({ step: 'committing' });
    }
  });

  it('stores clear credentials of an older build as hashes that still match', async () => {
    await restoreBackup(
      backupWith({
        users: [
          { id: 1, username: 'gerant', password: 'ancien mot', recoveryAnswer: '  Antsirabe ' },
          { id: 2, username: 'vola' },
          { id: 3, username: 'blanc', password: '', recoveryAnswer: '  ' },
        ],
      }),
    );
    const [kept, ...fresh] = await db.users.toArray();
    expect(kept.password).toMatch(/^pbkdf2-sha256\$/);
    expect(await verifyPassword('ancien mot', kept.password)).toBe(true);
    expect(await verifyRecoveryAnswer('antsirabe', kept.recoveryAnswer)).toBe(true);
    for (const user of fresh) {
      expect(await verifyPassword(restoreDefaultCredential, user.password)).toBe(true);
      expect(await verifyRecoveryAnswer(restoreDefaultCredential, user.recoveryAnswer)).toBe(true);
      expect(await verifyRecoveryAnswer('', user.recoveryAnswer)).toBe(false);
    }
    expect(restoreDefaultCredential).toMatch(/^\d{4}$/);
  });

  it.each<[string, { id: number; username: string }[], boolean]>([
    ['the same account', [{ id: 1, username: 'gerant' }], true],
    ['the same id under another name', [{ id: 1, username: 'caissier' }], false],
    ['the same name under another id', [{ id: 2, username: 'gerant' }], false],
  ])('keeps the session of the signed-in user only for %s', async (_, users, kept) => {
    saveSessionUser({ ...smallShop.users[0] });
    await restoreBackup(backupWith({ users }));
    expect(getCurrentUser() !== null).toBe(kept);
  });
});

describe('reading a backup file', () => {
  beforeEach(fillSmallShop);

  it.each<[string, (text: string) => string, RegExp]>([
    ['a truncated file', (text) => text.slice(0, text.length - 40), /incomplet|JSON/],
    [
      'a missing comma between two records',
      (text) => text.replace('},\n      {', '}\n      {'),
      /JSON|Expected/,
    ],
    ['text that is not JSON', () => 'bonjour', /JSON|Unexpected/],
    ['a stray character after the end', (text) => `${text}x`, /JSON|Unexpected|non-whitespace/],
  ])('refuses %s with a message and writes nothing', async (_, mutate, message) => {
    const before = await allStores();
    const bytes = encoder.encode(mutate(await backupText()));
    await expect(readBackupFile(memoryBytes(bytes, 5))).rejects.toThrow(message);
    expect(() => readBackupBytes(bytes)).toThrow(/Le fichier de sauvegarde/);
    expect(await allStores()).toEqual(before);
  });

  it('reads a file with a byte-order mark, other blanks and members in another order', async () => {
    const text = JSON.stringify({
      tables: { contacts: [{ id: 2 }, { id: 3 }] },
      backupVersion: 1,
      appCode: 'TIRASO',
    });
    await restoreBackup(readBackupBytes(encoder.encode(`\uFEFF ${text}\n`)));
    expect(await db.contacts.toArray()).toEqual([{ id: 2 }, { id: 3 }]);
  });

  it('survives a file nested far deeper than the call stack', () => {
    const deep = `{"appCode":"TIRASO","backupVersion":1,"tables":{"personnel":[${'['.repeat(200_000)}${']'.repeat(200_000)}]}}`;
    expect(readBackupBytes(encoder.encode(deep)).header?.appCode).toBe('TIRASO');
  });
});

/**
 * A file read in pieces of `size` bytes, each given (and the file closed) after a pause; in the
 * second reading (the
 * restore's), read number `failAt` fails.
 */
function slowFile(text: string, size: number, failAt = -1): ByteOpener {
  const bytes = encoder.encode(text);
  const memory = memoryBytes(bytes, size);
  let readings = 0;
  return async () => {
    const reader = await memory();
    let reads = readings++ === 1 ? 0 : -Infinity;
    return {
      async read() {
        await new Promise((resolve) => setTimeout(resolve, 2));
        if (reads++ === failAt) throw new Error('lecture interrompue');
        return reader.read();
      },
      async close() {
        await new Promise((resolve) => setTimeout(resolve, 2));
        await reader.close();
      },
    };
  };
}

describe('restoring a file read in pieces', () => {
  beforeEach(fillSmallShop);

  it('writes everything although each piece arrives after a pause, in any piece size', async () => {
    const contacts = Array.from({ length: 12_000 }, (_, n) => ({ id: n + 1, name: `C${n}` }));
    const text = JSON.stringify(backupWith({ contacts, products: [{ id: 5, name: 'Sel' }] }));
    for (const size of [4096, 1 << 20]) {
      await fillSmallShop();
      await restoreBackup(await readBackup(slowFile(text, size)));
      expect(await db.contacts.count()).toBe(12_000);
      expect(await db.contacts.get(12_000)).toEqual({ id: 12_000, name: 'C11999' });
      expect(await db.products.toArray()).toMatchObject([{ id: 5, name: 'Sel' }]);
      expect(await db.users.count()).toBe(0);
    }
  }, 60_000);

  it.each<[string, (text: string) => ByteOpener, RegExp]>([
    ['a read that fails halfway', (text) => slowFile(text, 64 * 1024, 3), /lecture interrompue/],
    [
      'a file changed between its two readings',
      (text) => {
        let readings = 0;
        return async () => memoryBytes(encoder.encode(readings++ === 0 ? text : `${text} `))();
      },
      /a changé pendant sa lecture/,
    ],
  ])('leaves every store as it was after %s', async (_, file, message) => {
    const contacts = Array.from({ length: 12_000 }, (_, n) => ({ id: n + 1, name: `C${n}` }));
    const text = JSON.stringify(backupWith({ contacts }));
    const before = await allStores();
    await expect(restoreBackup(await readBackup(file(text)))).rejects.toThrow(message);
    expect(await allStores()).toEqual(before);
  });

  it('keeps the last of repeated members, as a parser of the whole text would', async () => {
    const text =
      '{"appCode":"TIRASO","backupVersion":1,"tables":{"contacts":[{"id":1}]},' +
      '"tables":{"contacts":[{"id":2}],"users":[{"id":1,"username":"a"}],' +
      '"products":[{"id":3}],"contacts":[{"id":4}],"users":[{"id":5,"username":"b"}],' +
      '"products":7}}';
    await restoreBackup(await readBackup(memoryBytes(encoder.encode(text), 3)));
    expect(await db.contacts.toArray()).toEqual([{ id: 4 }]);
    expect(await db.products.count()).toBe(0);
    expect((await db.users.toArray()).map((user) => user.id)).toEqual([5]);
  });
});

describe('the export time the question shows', () => {
  it.each<[unknown, string]>([
    ['2026-07-15T09:30:05.000Z', '15/07/2026 12:30:05'],
    ['Wed Jul 15 2026 12:30:05 GMT+0300', '15/07/2026 12:30:05'],
    [Date.UTC(2026, 6, 15, 9, 30, 5), '15/07/2026 12:30:05'],
    ['2026-02-30T09:30:05.000Z', 'date inconnue'],
    ['hier', 'date inconnue'],
    [undefined, 'date inconnue'],
  ])('%j', (exportedAt, shown) => {
    const zone = process.env.TZ;
    process.env.TZ = 'Indian/Antananarivo';
    try {
      expect(exportTimeText(exportedAt)).toBe(shown);
    } finally {
      process.env.TZ = zone;
    }
  });
});
