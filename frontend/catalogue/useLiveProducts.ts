import { useSyncExternalStore } from 'react';
import type { Product } from '../database/records';
import { latestProductList, subscribeProducts } from './productQueries';

/** The live products in list order; undefined until the first read has answered. */
export function useLiveProducts(): Product[] | undefined {
  return useSyncExternalStore(subscribeProducts, latestProductList);
}
