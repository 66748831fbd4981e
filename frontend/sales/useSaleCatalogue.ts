// The live reads of the sales screen's catalogue (see `saleCatalogue.ts` for what each follows).
import { useEffect, useLayoutEffect, useState } from 'react';
import type { Product } from '../database/records';
import {
  followProducts,
  followSaleCatalogue,
  keepUnchanged,
  readFirstCards,
  type SaleCatalogue,
} from './saleCatalogue';

/** The ids in name order, the products out of stock and the names; followed once `enabled`. */
export function useSaleCatalogue(enabled = true): SaleCatalogue | undefined {
  const [catalogue, setCatalogue] = useState<SaleCatalogue>();
  useEffect(() => {
    if (!enabled) return;
    const following = followSaleCatalogue(setCatalogue);
    return () => following.unsubscribe();
  }, [enabled]);
  return catalogue;
}

/**
 * The grid's first `count` products, read once when the screen mounts (see `readFirstCards`):
 * asked for as soon as the screen is in the page, not after its first paint.
 */
export function useFirstCards(count: number): readonly Product[] | undefined {
  const [first, setFirst] = useState<readonly Product[]>();
  useLayoutEffect(() => {
    let live = true;
    readFirstCards(count).then(
      (products) => {
        if (live) setFirst(products);
      },
      (error: unknown) => console.error(error),
    );
    return () => {
      live = false;
    };
  }, [count]);
  return first;
}

const noProducts: ReadonlyMap<number, Product> = new Map();

/**
 * The records of the given ids, followed live in one read for all of them; a record keeps its
 * object while it does not change. Records already read stay while a longer list is read; the
 * caller draws those already `known` (the first cards) until their live read answers, and
 * their objects are kept when it finds them unchanged.
 */
export function useProducts(
  ids: readonly number[],
  known: ReadonlyMap<number, Product> = noProducts,
): ReadonlyMap<number, Product> {
  const [products, setProducts] = useState<ReadonlyMap<number, Product>>(noProducts);
  // The list is followed by its content: a new array of the same ids reads nothing again.
  const key = ids.join(',');
  useEffect(() => {
    if (key === '') return;
    const wanted = key.split(',').map(Number);
    const following = followProducts(wanted, (records) =>
      setProducts((previous) => keepUnchanged(new Map([...known, ...previous]), records)),
    );
    return () => following.unsubscribe();
  }, [key, known]);
  return products;
}
