// The catalogue as the sales screen follows it. A sale changes the stock of a few products; the
// screen must not read the whole catalogue again after it, or the next sale waits behind that
// read. So it follows cheap live reads, each answered by one request, each run again only when
// its own part changes:
// - the ids in name order (primary keys of the name index): again when a product is added,
//   removed or renamed, and only then are the names read again, all in one request;
// - the ids of the products without stock (keys of the stock index at or below 0): again only
//   when a stock reaches or leaves that range;
// - the records of the cards actually drawn: again only when one of those products changes.
import { liveQuery } from 'dexie';
import { db } from '../database/db';
import type { Product } from '../database/records';
import { readProduct, readText } from '../database/readRecord';

export interface SaleCatalogue {
  /** Every product id in the order of the name index. */
  ids: readonly number[];
  /** The ids of the products whose stock is 0 or below. */
  outOfStock: ReadonlySet<number>;
  /** Product names by id, for the search and the lines of a recorded sale; undefined until read. */
  names?: ReadonlyMap<number, string>;
}

export const readNameOrder = (): Promise<number[]> => db.products.orderBy('name').primaryKeys();

export const readOutOfStock = async (): Promise<Set<number>> =>
  new Set(await db.products.where('currentStock').belowOrEqual(0).primaryKeys());

/** Products read per request when the names are read. */
export const nameSlice = 500;

/**
 * Every name, read in slices of records by key (the name index's own keys could only be read
 * one at a time). Each slice is a short transaction of its own, and the page gets a turn in
 * between: a sale asked for meanwhile waits for one slice, not for the whole catalogue.
 */
export async function readNames(slice = nameSlice): Promise<Map<number, string>> {
  const names = new Map<number, string>();
  let after: number | undefined;
  for (;;) {
    const from =
      after === undefined ? db.products.toCollection() : db.products.where(':id').above(after);
    const products = await from.limit(slice).toArray();
    for (const product of products) names.set(Number(product.id), readText(product.name));
    if (products.length < slice) return names;
    after = products[products.length - 1].id;
    await new Promise((resume) => setTimeout(resume, 0));
  }
}

/**
 * Whether the grid lists a product: all but those the stock index holds at or below 0, the
 * same rule as `readOutOfStock` (a stock that is no number is listed, and its card draws
 * nothing).
 */
export function isListed(record: { currentStock?: unknown }): boolean {
  const stock = record.currentStock;
  return !(typeof stock === 'number' && stock <= 0);
}

/**
 * The first `count` listed products in name order, read through the name index with a limit:
 * what the grid's first cards need, without the catalogue's other 5,000 names or ids. Reads
 * further only when many of the first products are out of stock.
 */
export async function readFirstCards(count: number): Promise<Product[]> {
  let asked = count + 20;
  for (;;) {
    const records = await db.products.orderBy('name').limit(asked).toArray();
    const listed = records.filter(isListed);
    if (listed.length >= count || records.length < asked) {
      return listed.slice(0, count).map(readProduct);
    }
    asked *= 4;
  }
}

/** The stored records of the given ids, in that order; undefined for a product gone. */
export async function readProducts(ids: readonly number[]): Promise<(Product | undefined)[]> {
  const stored = await db.products.bulkGet([...ids]);
  return stored.map((record) => record && readProduct(record));
}

export interface Following {
  unsubscribe(): void;
}

/**
 * Follows the catalogue: `onChange` gets each new state. The names are read outside the live
 * read that triggers them, so that a sale (which changes stocks, not names) never reads them.
 */
export function followSaleCatalogue(onChange: (catalogue: SaleCatalogue) => void): Following {
  let ids: readonly number[] | undefined;
  let outOfStock: ReadonlySet<number> | undefined;
  let names: ReadonlyMap<number, string> | undefined;
  let namesAsked = 0;
  let closed = false;
  const tell = () => {
    if (!closed && ids && outOfStock) onChange({ ids, outOfStock, names });
  };
  const report = (error: unknown) => console.error(error);

  const order = liveQuery(readNameOrder).subscribe({
    next: (latest) => {
      ids = latest;
      tell();
      const asked = ++namesAsked;
      readNames().then((read) => {
        if (asked !== namesAsked) return;
        names = read;
        tell();
      }, report);
    },
    error: report,
  });
  const empty = liveQuery(readOutOfStock).subscribe({
    next: (latest) => {
      outOfStock = latest;
      tell();
    },
    error: report,
  });
  return {
    unsubscribe() {
      closed = true;
      order.unsubscribe();
      empty.unsubscribe();
    },
  };
}

/** Follows the records of the given ids (the cards drawn), in one live read for all of them. */
export function followProducts(
  ids: readonly number[],
  onChange: (products: (Product | undefined)[]) => void,
): Following {
  return liveQuery(() => readProducts(ids)).subscribe({
    next: onChange,
    error: (error: unknown) => console.error(error),
  });
}

/**
 * The records by id, each keeping its object from `previous` while its fields are the same,
 * so that a card whose product did not change is not drawn again.
 */
export function keepUnchanged(
  previous: ReadonlyMap<number, Product>,
  records: readonly (Product | undefined)[],
): Map<number, Product> {
  const next = new Map<number, Product>();
  for (const record of records) {
    if (record?.id === undefined) continue;
    const before = previous.get(record.id);
    next.set(record.id, before && sameFields(before, record) ? before : record);
  }
  return next;
}

function sameValue(a: unknown, b: unknown): boolean {
  if (a instanceof Date && b instanceof Date) return a.getTime() === b.getTime();
  return Object.is(a, b);
}

/** Whether two flat records hold the same fields with the same values. */
export function sameFields(a: object, b: object): boolean {
  const aEntries = Object.entries(a);
  if (aEntries.length !== Object.keys(b).length) return false;
  const bRecord = b as Record<string, unknown>;
  return aEntries.every(([key, value]) => key in bRecord && sameValue(value, bRecord[key]));
}

/**
 * The ids of the grid's products: not out of stock, and named with the search text (any letter
 * case). A card whose stock is not a number above 0 draws nothing (see `ProductCard`).
 */
export function gridIds(catalogue: SaleCatalogue | undefined, search: string): number[] {
  if (!catalogue) return [];
  const { ids, outOfStock, names } = catalogue;
  const inStock = ids.filter((id) => !outOfStock.has(id));
  if (search === '') return inStock;
  if (!names) return [];
  const wanted = search.toLowerCase();
  return inStock.filter((id) => (names.get(id) ?? '').toLowerCase().includes(wanted));
}
