// The catalogue as the sales screen follows it. Reading every product record again after each
// sale would cost more than the sale itself on a large catalogue, so the screen follows three
// cheap live reads instead: the names in name order (index keys only, read again when a product
// is added, removed or renamed), the ids of the products in stock (keys of the stock index), and
// the records of the cards actually drawn, each read again only when that product changes.
import { useLiveQuery } from 'dexie-react-hooks';
import { useMemo } from 'react';
import type { Product } from '../catalogue/records';
import { db } from '../database/db';

export interface CatalogueEntry {
  id: number;
  name: string;
}

export interface SaleCatalogue {
  /** Every product in the order of the name index. */
  entries: CatalogueEntry[];
  /** The ids of the products whose stock is above 0. */
  inStock: ReadonlySet<number>;
}

function readCatalogue(): Promise<SaleCatalogue> {
  return db.transaction('r', db.products, async () => {
    const byName = db.products.orderBy('name');
    const [names, ids, stocked] = await Promise.all([
      byName.keys(),
      byName.primaryKeys(),
      db.products.where('currentStock').above(0).primaryKeys(),
    ]);
    return {
      entries: ids.map((id, index) => ({ id, name: String(names[index]) })),
      inStock: new Set(stocked),
    };
  });
}

export function useSaleCatalogue(): SaleCatalogue | undefined {
  return useLiveQuery(readCatalogue, []);
}

/** The products of the grid: in stock, and named with the search text (any letter case). */
export function gridEntries(
  catalogue: SaleCatalogue | undefined,
  search: string,
): CatalogueEntry[] {
  if (!catalogue) return [];
  const wanted = search.toLowerCase();
  return catalogue.entries.filter(
    (entry) => catalogue.inStock.has(entry.id) && entry.name.toLowerCase().includes(wanted),
  );
}

/** One product record, followed live: a sale or an edit of this product shows at once. */
export function useProduct(id: number): Product | undefined {
  return useLiveQuery(() => db.products.get(id), [id]);
}

/** Product names by id, for the lines of a recorded sale. */
export function useNamesById(catalogue: SaleCatalogue | undefined): Map<number, string> {
  return useMemo(
    () => new Map((catalogue?.entries ?? []).map((entry) => [entry.id, entry.name])),
    [catalogue],
  );
}
