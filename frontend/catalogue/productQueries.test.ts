import { cleanup, renderHook, waitFor } from '@testing-library/react';
import { act } from 'react';
import { afterEach, beforeEach, expect, it } from 'vitest';
import { db } from '../database/db';
import { useLiveProducts } from './useLiveProducts';
import { clearStores, sampleProduct } from './testing/products';

beforeEach(clearStores);
afterEach(cleanup);

const names = (products: { name: string }[] | undefined) => products?.map((p) => p.name);

it('shares one live list in name order, follows changes, and reads afresh on the next visit', async () => {
  await db.products.bulkAdd([sampleProduct({ name: 'riz' }), sampleProduct({ name: 'Huile' })]);
  const first = renderHook(() => useLiveProducts());
  const second = renderHook(() => useLiveProducts());
  expect(first.result.current).toEqual({});
  await waitFor(() => expect(names(first.result.current.all)).toEqual(['Huile', 'riz']));
  expect(second.result.current).toBe(first.result.current);
  expect(first.result.current.count).toBe(2);

  await act(() => db.products.add(sampleProduct({ name: 'Ériz' })));
  await waitFor(() => expect(names(second.result.current.all)).toEqual(['Huile', 'riz', 'Ériz']));
  expect(second.result.current.count).toBe(3);

  first.unmount();
  second.unmount();
  await db.products.clear();
  const later = renderHook(() => useLiveProducts());
  // No list kept from the last visit: nothing until the new read answers, then the store as it is.
  expect(later.result.current).toEqual({});
  await waitFor(() => expect(later.result.current.all).toEqual([]));
  expect(later.result.current.count).toBe(0);
});

it('gives the count and the first rows of a long list before the whole list', async () => {
  const many = Array.from({ length: 120 }, (_, i) =>
    sampleProduct({ name: `Produit ${String(i).padStart(3, '0')}` }),
  );
  // A record without a name is in no list, and not counted.
  await db.products.bulkAdd([...many, sampleProduct({ name: undefined as unknown as string })]);
  const seen: { first?: number; all?: number; count?: number }[] = [];
  const hook = renderHook(() => {
    const list = useLiveProducts();
    seen.push({ first: list.first?.length, all: list.all?.length, count: list.count });
    return list;
  });
  await waitFor(() => expect(hook.result.current.all).toHaveLength(120));
  const early = seen.find((state) => state.first !== undefined);
  expect(early).toEqual({ first: 40, all: undefined, count: 120 });
  expect(hook.result.current.count).toBe(120);
  expect(hook.result.current.all?.[119].name).toBe('Produit 119');
});
