import { afterEach, beforeEach, expect, test, vi } from 'vitest';
import { db } from '../database/db';
import { recordSale } from './recordSale';
import {
  followSaleCatalogue,
  gridIds,
  keepUnchanged,
  type Following,
  type SaleCatalogue,
} from './saleCatalogue';
import { addProduct, emptyShop, productFields, saleForm } from './testing/fixtures';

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
  const namesRead = vi.spyOn(db.products, 'toArray');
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
