// The live reads of the sales screen's catalogue (see `saleCatalogue.ts` for what each follows).
import { useLiveQuery } from 'dexie-react-hooks';
import type { Product } from '../database/records';
import { db } from '../database/db';
import { readCatalogue, readNames, type SaleCatalogue } from './saleCatalogue';
import { readProduct } from '../database/readRecord';

/** The ids in name order and the products out of stock: what the grid needs to be drawn. */
export function useSaleCatalogue(): SaleCatalogue | undefined {
  return useLiveQuery(readCatalogue, []);
}

/** Product names by id: for the search and for the lines of a recorded sale. */
export function useProductNames(): Map<number, string> | undefined {
  return useLiveQuery(readNames, []);
}

/** One product record, followed live: a sale or an edit of this product shows at once. */
export function useProduct(id: number): Product | undefined {
  return useLiveQuery(async () => {
    const stored = await db.products.get(id);
    return stored && readProduct(stored);
  }, [id]);
}
