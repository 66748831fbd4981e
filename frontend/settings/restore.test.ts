import { beforeEach, describe, expect, it } from 'vitest';
import { verifyPassword, verifyRecoveryAnswer } from '../accounts/credentials';
import { getCurrentUser, saveSessionUser } from '../accounts/session';
import { db } from '../database/db';
import { backupStores, backupTextPieces, piecesText } from './backupFile';
import { readBackupBytes } from './backupReader';
import { parseBackupBytes } from './backupTransport';
import { buildBackup } from './buildBackup';
import { restoreBackup, restoreDefaultCredential, validateBackup } from './restore';
import { fillSmallShop, smallShop } from './testing';

const encoder = new TextEncoder();

async function allStores(): Promise<Record<string, unknown[]>> {
  const content: Record<string, unknown[]> = {};
  for (const store of backupStores) content[store] = await db.table(store).toArray();
  return content;
}

async function backupText(): Promise<string> {
  return piecesText(backupTextPieces(await buildBackup()));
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

  it('stores clear credentials of an older build as hashes that still match', async () => {
    await restoreBackup(
      backupWith({
        users: [
          { id: 1, username: 'gerant', password: 'ancien mot', recoveryAnswer: '  Antsirabe ' },
          { id: 2, username: 'vola' },
        ],
      }),
    );
    const [kept, fresh] = await db.users.toArray();
    expect(kept.password).toMatch(/^pbkdf2-sha256\$/);
    expect(await verifyPassword('ancien mot', kept.password)).toBe(true);
    expect(await verifyRecoveryAnswer('antsirabe', kept.recoveryAnswer)).toBe(true);
    expect(await verifyPassword(restoreDefaultCredential, fresh.password)).toBe(true);
    expect(await verifyRecoveryAnswer(restoreDefaultCredential, fresh.recoveryAnswer)).toBe(true);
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
    expect(() => parseBackupBytes(bytes)).toThrow(message);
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
