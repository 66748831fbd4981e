import { afterEach, beforeEach, expect, test, vi } from 'vitest';
import { db } from '../database/db';
import { recordSale } from './recordSale';
import {
  followSaleCatalogue,
  gridIds,
  keepUnchanged,
  readFirstCards,
  readNameOrder,
  readNames,
  readOutOfStock,
  type Following,
  type SaleCatalogue,
} from './saleCatalogue';
import { addProduct, emptyShop, productFields } from '../database/testing/shop';
import { saleForm } from './testing/fixtures';

// The first opening seeds the accounts with slow password hashes: allow for a busy machine.
vi.setConfig({ testTimeout: 30_000, hookTimeout: 30_000 });
beforeEach(emptyShop);

let following: Following | undefined;
afterEach(() => {
  following?.unsubscribe();
  vi.restoreAllMocks();
});

test('the grid keeps the name order, leaves out products without stock and searches names in any case', () => {
  const names = new Map([
    [3, 'Huile Tiko'],
    [1, 'Riz blanc'],
    [2, 'Riz rouge'],
    [4, 'Savon'],
  ]);
  const catalogue = { ids: [3, 1, 2, 4], outOfStock: new Set([2]), names };
  expect(gridIds(catalogue, '')).toEqual([3, 1, 4]);
  expect(gridIds(catalogue, 'RIZ')).toEqual([1]);
  expect(gridIds(catalogue, 'o')).toEqual([3, 4]);
  // Names still loading: a search shows nothing yet rather than everything.
  expect(gridIds({ ...catalogue, names: undefined }, 'riz')).toEqual([]);
  expect(gridIds({ ...catalogue, names: undefined }, '')).toEqual([3, 1, 4]);
  expect(gridIds(undefined, '')).toEqual([]);
});

test('sales change no name and read none again; a stock at 0 and a rename are followed', async () => {
  const rice = await addProduct({ name: 'Riz', currentStock: 10 });
  const oil = await addProduct({ name: 'Huile', currentStock: 1 });
  // Each reading of the names starts with its first slice of the whole store.
  const namesRead = vi.spyOn(db.products, 'toCollection');
  const states: SaleCatalogue[] = [];
  following = followSaleCatalogue((state) => states.push(state));
  const latest = () => states[states.length - 1];

  await vi.waitFor(() =>
    expect(latest()).toEqual({
      ids: [oil.id, rice.id],
      outOfStock: new Set(),
      names: new Map([
        [rice.id, 'Riz'],
        [oil.id, 'Huile'],
      ]),
    }),
  );
  const orderAtStart = latest().ids;

  expect((await recordSale(saleForm([{ product: rice, qty: 1 }]))).ok).toBe(true);
  // The last unit of the oil: it leaves the grid.
  expect((await recordSale(saleForm([{ product: oil, qty: 1 }]))).ok).toBe(true);
  await vi.waitFor(() => expect(latest().outOfStock).toEqual(new Set([oil.id])));
  expect(namesRead).toHaveBeenCalledTimes(1);
  expect(states.every((state) => state.ids === orderAtStart)).toBe(true);

  await db.products.update(rice.id!, { name: 'Arachide' });
  await vi.waitFor(() => expect(latest().names?.get(rice.id!)).toBe('Arachide'));
  expect(latest().ids).toEqual([rice.id, oil.id]);
});

test('the first cards are the first listed products by name, read further past a run without stock', async () => {
  // Names sort as their text: the first 30 are out of stock, then come odd stocks.
  const label = (n: number) => `P${String(n).padStart(3, '0')}`;
  for (let n = 0; n < 30; n++) await addProduct({ name: label(n), currentStock: n % 2 ? 0 : -1 });
  await db.products.add({ ...productFields({ name: label(30) }), currentStock: 'x' as never });
  for (let n = 31; n < 40; n++) await addProduct({ name: label(n), currentStock: 0.5 });
  await addProduct({ name: 'A sans stock', currentStock: 0 });

  const first = await readFirstCards(5);
  expect(first.map((product) => product.name)).toEqual(['P030', 'P031', 'P032', 'P033', 'P034']);
  // The same products, in the same order, as the grid lists once the whole catalogue is read.
  const catalogue = {
    ids: await readNameOrder(),
    outOfStock: await readOutOfStock(),
  };
  expect(gridIds(catalogue, '').slice(0, 5)).toEqual(first.map((product) => product.id));
  // Fewer listed products than asked: all of them.
  expect(await readFirstCards(50)).toHaveLength(10);

  // The names, read in slices smaller than the store.
  const names = await readNames(7);
  expect(names.size).toBe(41);
  expect(names.get(first[0].id!)).toBe('P030');
});

test('a card record keeps its object while its fields stay the same', () => {
  const rice = { ...productFields({ name: 'Riz' }), id: 1 };
  const oil = { ...productFields({ name: 'Huile' }), id: 2 };
  const previous = new Map([
    [1, rice],
    [2, oil],
  ]);
  const next = keepUnchanged(previous, [
    { ...rice, lastUpdated: new Date(rice.lastUpdated.getTime()) },
    { ...oil, currentStock: 9 },
    undefined,
  ]);
  expect(next.get(1)).toBe(rice);
  expect(next.get(2)).not.toBe(oil);
  expect(next.get(2)?.currentStock).toBe(9);
  expect([...next.keys()]).toEqual([1, 2]);
});
