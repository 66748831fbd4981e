// The reads of the products page, through the indexes the lists are ordered by.
import { liveQuery } from 'dexie';
import { db } from '../database/db';
import { newestFirst } from '../database/datedReads';
import { ContactType } from '../database/enums';
import type { Product } from '../database/records';
import { readProduct, readPurchaseOrder } from '../database/readRecord';
import { afterNextPaint } from '../ui/afterNextPaint';

export const productsByName = async () =>
  (await db.products.orderBy('name').toArray()).map(readProduct);
export const latestMovements = (limit = 100) =>
  newestFirst(db.stockMovements, 'date', { limit, withUnreadable: true });
export const latestPurchaseOrders = async (limit = 30) =>
  (await newestFirst(db.purchaseOrders, 'orderDate', { limit, withUnreadable: true })).map(
    readPurchaseOrder,
  );
export const suppliers = () => db.contacts.where('type').equals(ContactType.SUPPLIER).toArray();
export const allUsers = () => db.users.toArray();

/** The products as the pages that list them know them so far. */
export interface ProductList {
  /** Every product in list order, once read whole. */
  all?: Product[];
  /** The first products in list order, read before the whole list and given up for it. */
  first?: Product[];
  /** How many products the list has. */
  count?: number;
}

// Enough rows for the first screen of the tallest window.
const firstRowCount = 40;

async function firstProducts(): Promise<Required<Omit<ProductList, 'all'>>> {
  const [first, count] = await Promise.all([
    db.products.orderBy('name').limit(firstRowCount).toArray(),
    db.products.orderBy('name').count(),
  ]);
  return { first: first.map(readProduct), count };
}

/**
 * The products in list order, read live once for all the components that show them, from the
 * moment the first of them mounts (the page is mounted while the page before fades out; its code
 * may be loaded long before, so loading it reads nothing). The first rows and the
 * count come from a short read through the `name` index; the whole list (for totals, search and
 * the rows further down) is read only after they are painted. The reads stop when the last
 * component lets go, and the next visit reads afresh.
 */
const noList: ProductList = {};
let latestProducts: ProductList = noList;
let firstSubscription: { unsubscribe(): void } | undefined;
let wholeSubscription: { unsubscribe(): void } | undefined;
let wholeAsked = false;
const productListeners = new Set<() => void>();

function publish(list: ProductList): void {
  latestProducts = list;
  productListeners.forEach((listener) => listener());
}

function startWholeRead(): void {
  if (!firstSubscription || wholeSubscription) return;
  wholeSubscription = liveQuery(productsByName).subscribe({
    next: (all) => {
      firstSubscription?.unsubscribe();
      publish({ all, count: all.length });
    },
    error: (error: unknown) => console.error(error),
  });
}

function startProductsQuery(): void {
  if (firstSubscription) return;
  firstSubscription = liveQuery(firstProducts).subscribe({
    next: (first) => {
      if (latestProducts.all) return;
      publish(first);
      if (!wholeAsked) {
        wholeAsked = true;
        void afterNextPaint().then(startWholeRead);
      }
    },
    error: (error: unknown) => console.error(error),
  });
}

/** Follows the shared read, starting it when needed; the last listener to leave stops it. */
export function subscribeProducts(listener: () => void): () => void {
  startProductsQuery();
  productListeners.add(listener);
  return () => {
    productListeners.delete(listener);
    if (productListeners.size > 0) return;
    firstSubscription?.unsubscribe();
    wholeSubscription?.unsubscribe();
    firstSubscription = wholeSubscription = undefined;
    wholeAsked = false;
    latestProducts = noList;
  };
}

/** What the shared read knows so far. */
export function latestProductList(): ProductList {
  return latestProducts;
}
