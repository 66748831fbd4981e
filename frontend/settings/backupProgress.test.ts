import { expect, test } from 'vitest';
import type { StoreName } from '../database/schema';
import {
  backupProgressText,
  keySpanShare,
  restoreProgressText,
  type KeySpan,
} from './backupProgress';

const order: StoreName[] = ['products', 'sales', 'users', 'config'];
// 100 products from key 1, 300 sales from key 51, users keyed by text, no configuration.
const spans = new Map<StoreName, KeySpan>([
  ['products', { first: 1, last: 100 }],
  ['sales', { first: 51, last: 350 }],
  ['users', null],
  ['config', null],
]);

test.each<[StoreName, unknown, number]>([
  ['products', undefined, 0],
  ['products', 50, 50 / 400],
  ['sales', undefined, 100 / 400],
  ['sales', 200, 250 / 400],
  ['sales', 350, 1],
  ['sales', 'x', 100 / 400],
  ['sales', 9_999, 1],
  ['users', 'vola', 1],
])('read up to %s %j: share %d', (store, key, share) => {
  expect(keySpanShare(spans, order, store, key)).toBeCloseTo(share);
});

test('an empty database has read nothing', () => {
  expect(keySpanShare(new Map(), order, 'sales', 3)).toBe(0);
});

test('the message line groups large counts and sizes, and says 99 % until the end', () => {
  const stayOpen = 'Gardez l’application ouverte jusqu’à la fin.';
  expect(backupProgressText({ store: 'sales', records: 1_234_567, share: 1 })).toBe(
    `Sauvegarde en cours : 99 % — 1\u202f234\u202f567 enregistrements sauvegardés (ventes). ${stayOpen}`,
  );
  expect(
    restoreProgressText({ step: 'writing', store: 'saleItems', records: 45_000, share: 0.456 }),
  ).toBe(
    `Restauration en cours : 45 % — 45\u202f000 enregistrements écrits (lignes de vente). ${stayOpen}`,
  );
  expect(
    restoreProgressText({ step: 'reading', bytes: 1_234_000_001, totalBytes: 2_000_000_000 }),
  ).toBe(`Lecture du fichier de sauvegarde : 1\u202f235 Mo sur 2\u202f000 Mo lus. ${stayOpen}`);
});
