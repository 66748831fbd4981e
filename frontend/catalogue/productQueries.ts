// The reads of the products page, through the indexes the lists are ordered by.
import { liveQuery } from 'dexie';
import { db } from '../database/db';
import { ContactType } from '../database/enums';
import type { Product } from '../database/records';
import { readProduct, readPurchaseOrder } from '../database/readRecord';

export const productsByName = async () =>
  (await db.products.orderBy('name').toArray()).map(readProduct);
export const latestMovements = (limit = 100) =>
  db.stockMovements.orderBy('date').reverse().limit(limit).toArray();
export const latestPurchaseOrders = async (limit = 30) =>
  (await db.purchaseOrders.orderBy('orderDate').reverse().limit(limit).toArray()).map(
    readPurchaseOrder,
  );
export const suppliers = () => db.contacts.where('type').equals(ContactType.SUPPLIER).toArray();
export const allUsers = () => db.users.toArray();

/**
 * The products in list order, read live once for all the components that show them. The page's
 * module starts the read as soon as it loads, before the page mounts, so that the first rows do
 * not wait for the page's own effects; the read stops when the last component lets go, and the
 * next visit reads afresh.
 */
let latestProducts: Product[] | undefined;
let productsSubscription: { unsubscribe(): void } | undefined;
const productListeners = new Set<() => void>();

export function startProductsQuery(): void {
  if (productsSubscription) return;
  productsSubscription = liveQuery(productsByName).subscribe({
    next: (products) => {
      latestProducts = products;
      productListeners.forEach((listener) => listener());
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
    productsSubscription?.unsubscribe();
    productsSubscription = undefined;
    latestProducts = undefined;
  };
}

/** The products of the shared read; undefined until its first answer. */
export function latestProductList(): Product[] | undefined {
  return latestProducts;
}
