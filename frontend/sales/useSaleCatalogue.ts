// The live reads of the sales screen's catalogue (see `saleCatalogue.ts` for what each follows).
import { useEffect, useState } from 'react';
import type { Product } from '../database/records';
import {
  followProducts,
  followSaleCatalogue,
  keepUnchanged,
  type SaleCatalogue,
} from './saleCatalogue';

/** The ids in name order, the products out of stock and the names. */
export function useSaleCatalogue(): SaleCatalogue | undefined {
  const [catalogue, setCatalogue] = useState<SaleCatalogue>();
  useEffect(() => {
    const following = followSaleCatalogue(setCatalogue);
    return () => following.unsubscribe();
  }, []);
  return catalogue;
}

/**
 * The records of the given ids, followed live in one read for all of them; a record keeps its
 * object while it does not change. Records already read stay while a longer list is read.
 */
export function useProducts(ids: readonly number[]): ReadonlyMap<number, Product> {
  const [products, setProducts] = useState<ReadonlyMap<number, Product>>(new Map());
  // The list is followed by its content: a new array of the same ids reads nothing again.
  const key = ids.join(',');
  useEffect(() => {
    const wanted = key === '' ? [] : key.split(',').map(Number);
    const following = followProducts(wanted, (records) =>
      setProducts((previous) => keepUnchanged(previous, records)),
    );
    return () => following.unsubscribe();
  }, [key]);
  return products;
}
