// The catalogue as the sales screen follows it. Reading every product record again after each
// sale would cost more than the sale itself on a large catalogue, so the screen follows cheap
// live reads instead: the ids and the names in name order (index keys only, read again when a
// product is added, removed or renamed), the ids of the products without stock (keys of the
// stock index at or below 0, read again only when a stock reaches or leaves that range), and
// the records of the cards actually drawn, each read again only when that product changes.
import { db } from '../database/db';

export interface SaleCatalogue {
  /** Every product id in the order of the name index. */
  ids: number[];
  /** The ids of the products whose stock is 0 or below. */
  outOfStock: ReadonlySet<number>;
}

export function readCatalogue(): Promise<SaleCatalogue> {
  return db.transaction('r', db.products, async () => {
    const [ids, empty] = await Promise.all([
      db.products.orderBy('name').primaryKeys(),
      db.products.where('currentStock').belowOrEqual(0).primaryKeys(),
    ]);
    return { ids, outOfStock: new Set(empty) };
  });
}

// Index keys are read one cursor step at a time, so the names come after the first cards.
export function readNames(): Promise<Map<number, string>> {
  return db.transaction('r', db.products, async () => {
    const byName = db.products.orderBy('name');
    const [names, ids] = await Promise.all([byName.keys(), byName.primaryKeys()]);
    return new Map(ids.map((id, index) => [id, String(names[index])]));
  });
}

/**
 * The ids of the grid's products: not out of stock, and named with the search text (any letter
 * case). A card whose stock is not a number above 0 draws nothing (see `ProductCard`).
 */
export function gridIds(
  catalogue: SaleCatalogue | undefined,
  names: ReadonlyMap<number, string> | undefined,
  search: string,
): number[] {
  if (!catalogue) return [];
  const inStock = catalogue.ids.filter((id) => !catalogue.outOfStock.has(id));
  if (search === '') return inStock;
  if (!names) return [];
  const wanted = search.toLowerCase();
  return inStock.filter((id) => (names.get(id) ?? '').toLowerCase().includes(wanted));
}
