import { expect, test } from 'vitest';
import type { StoreName } from '../database/schema';
import { keySpanShare, type KeySpan } from './backupProgress';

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
