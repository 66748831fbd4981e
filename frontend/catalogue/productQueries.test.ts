import { cleanup, renderHook, waitFor } from '@testing-library/react';
import { act } from 'react';
import { afterEach, beforeEach, expect, it } from 'vitest';
import { db } from '../database/db';
import { useLiveProducts } from './useLiveProducts';
import { clearStores, sampleProduct } from './testing';

beforeEach(clearStores);
afterEach(cleanup);

const names = (products: { name: string }[] | undefined) => products?.map((p) => p.name);

it('shares one live list in name order, follows changes, and reads afresh on the next visit', async () => {
  await db.products.bulkAdd([sampleProduct({ name: 'riz' }), sampleProduct({ name: 'Huile' })]);
  const first = renderHook(() => useLiveProducts());
  const second = renderHook(() => useLiveProducts());
  expect(first.result.current).toBeUndefined();
  await waitFor(() => expect(names(first.result.current)).toEqual(['Huile', 'riz']));
  expect(second.result.current).toBe(first.result.current);

  await act(() => db.products.add(sampleProduct({ name: 'Ériz' })));
  await waitFor(() => expect(names(second.result.current)).toEqual(['Huile', 'riz', 'Ériz']));

  first.unmount();
  second.unmount();
  await db.products.clear();
  const later = renderHook(() => useLiveProducts());
  // No list kept from the last visit: nothing until the new read answers, then the store as it is.
  expect(later.result.current).toBeUndefined();
  await waitFor(() => expect(later.result.current).toEqual([]));
});
