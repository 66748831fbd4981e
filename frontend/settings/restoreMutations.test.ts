// Thousands of damaged backups: each must end in a restore with repaired records or in a clear
// message with every store as it was; never in an unexpected exception or a half-written base.
import { beforeAll, expect, it } from 'vitest';
import { isCredentialHash } from '../accounts/credentials';
import { db } from '../database/db';
import { backupStores, backupTextPieces, piecesText } from './backupFile';
import { Refusal } from '../database/outcome';
import { readFigure } from '../database/readRecord';
import { memoryBytes } from './backupReader';
import { readBackupFile } from './backupTransport';
import { buildBackup } from './buildBackup';
import { restoreBackup } from './restore';
import { fillSmallShop } from './testing/smallShop';

let seed = 20260715;
function random(): number {
  seed ^= seed << 13;
  seed >>>= 0;
  seed ^= seed >>> 17;
  seed ^= seed << 5;
  seed >>>= 0;
  return seed / 4294967296;
}
const pick = <T>(list: readonly T[]): T => list[Math.floor(random() * list.length)];

const oddValues: unknown[] = [
  null,
  true,
  false,
  0,
  -1,
  1e308,
  -1e308,
  2 ** 53 + 1,
  '',
  'abc',
  '150',
  ' 12 ',
  [],
  [1, 'x'],
  {},
  { id: 1 },
  '2026-07-15T09:30:05.000Z',
  'pas une date',
];

/** Every object or list in the value, with the way to reach it. */
function containers(value: unknown, found: object[] = []): object[] {
  if (typeof value === 'object' && value !== null) {
    found.push(value);
    for (const inner of Object.values(value)) containers(inner, found);
  }
  return found;
}

function mutateObject(backup: unknown): string {
  const copy = structuredClone(backup);
  for (let n = 1 + Math.floor(random() * 3); n > 0; n--) {
    const target = pick(containers(copy)) as Record<string, unknown>;
    const keys = Object.keys(target);
    const choice = random();
    if (choice < 0.25 && keys.length > 0) delete target[pick(keys)];
    else if (choice < 0.8 && keys.length > 0) target[pick(keys)] = structuredClone(pick(oddValues));
    else
      target[pick(['inconnu', 'id', 'username', 'tables', 'amount', ...keys])] = structuredClone(
        pick(oddValues),
      );
  }
  return JSON.stringify(copy, null, 2);
}

function mutateText(text: string): string {
  const at = Math.floor(random() * text.length);
  const choice = random();
  if (choice < 0.4) return text.slice(0, at);
  if (choice < 0.7)
    return text.slice(0, at) + pick(['{', '}', '"', ',', ':', 'x', '\\', ']']) + text.slice(at);
  return text.slice(0, at) + text.slice(at + 1);
}

async function allStores(): Promise<string> {
  const content: unknown[] = [];
  for (const store of backupStores) content.push(await db.table(store).toArray());
  return JSON.stringify(content);
}

function expectRepaired(stores: Record<string, Record<string, unknown>[]>): void {
  for (const product of stores.products) {
    for (const field of ['currentStock', 'buyPrice', 'sellPrice']) {
      // A figure that reads as no number is kept as the file gives it; any other is a number.
      const value = product[field];
      if (readFigure(value).kind !== 'unreadable') expect(value).toBeGreaterThanOrEqual(0);
    }
  }
  for (const credit of stores.credits) {
    expect(['PENDING', 'PARTIAL', 'PAID']).toContain(credit.status);
    expect(Array.isArray(credit.paymentHistory)).toBe(true);
  }
  const names = new Set<unknown>();
  for (const user of stores.users) {
    expect(isCredentialHash(user.password) && isCredentialHash(user.recoveryAnswer)).toBe(true);
    expect(names.has(user.username)).toBe(false);
    names.add(user.username);
  }
}

let original: unknown;
let originalText: string;

beforeAll(async () => {
  await fillSmallShop();
  await db.contacts.bulkAdd([{ name: 'Rabe' }, { name: 'Soa' }] as never[]);
  await db.users.add({ username: 'caissier', password: 'clair', role: 'CASHIER' } as never);
  originalText = piecesText(await backupTextPieces(await buildBackup()));
  original = JSON.parse(originalText);
});

it('ends every damaged backup in a repaired restore or a clear message', async () => {
  let restored = 0;
  let refused = 0;
  for (let round = 0; round < 2000; round++) {
    const text = random() < 0.6 ? mutateObject(original) : mutateText(originalText);
    const before = await allStores();
    try {
      // Read in pieces of a random size, so that every token is cut somewhere.
      const bytes = new TextEncoder().encode(text);
      await restoreBackup(await readBackupFile(memoryBytes(bytes, 1 + Math.floor(random() * 64))));
      restored++;
      const stores: Record<string, Record<string, unknown>[]> = {};
      for (const store of backupStores) stores[store] = await db.table(store).toArray();
      expectRepaired(stores);
    } catch (error) {
      refused++;
      // A file that is not JSON may give the JSON parser's own words; everything else is ours.
      const clear = error instanceof Refusal || error instanceof SyntaxError;
      if (!clear) throw new Error(`round ${round}: unexpected ${String(error)}\n${text}`);
      expect((error as Error).message).not.toBe('');
      expect(await allStores()).toBe(before);
    }
  }
  // Both ends are reached: the damage is neither always fatal nor always harmless.
  expect(restored).toBeGreaterThan(100);
  expect(refused).toBeGreaterThan(100);
}, 300_000);
