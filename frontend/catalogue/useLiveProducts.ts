import { useSyncExternalStore } from 'react';
import { latestProductList, subscribeProducts, type ProductList } from './productQueries';

/**
 * The live products in list order: first the count and the first rows, then the whole list;
 * nothing until the first read has answered.
 */
export function useLiveProducts(): ProductList {
  return useSyncExternalStore(subscribeProducts, latestProductList);
}
