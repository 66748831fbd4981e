// The reads of the products page, through the indexes the lists are ordered by.
import { db } from '../database/db';
import { ContactType } from '../database/enums';
import type { Product } from './records';

export const productsByName = () => db.products.orderBy('name').toArray();
export const latestMovements = (limit = 100) =>
  db.stockMovements.orderBy('date').reverse().limit(limit).toArray();
export const latestPurchaseOrders = (limit = 30) =>
  db.purchaseOrders.orderBy('orderDate').reverse().limit(limit).toArray();
export const suppliers = () => db.contacts.where('type').equals(ContactType.SUPPLIER).toArray();
export const allUsers = () => db.users.toArray();

let earlyProducts: Product[] | undefined;

/**
 * Starts reading the products as soon as the products page's code is loaded, while the frame
 * still plays the previous page's exit: the page then mounts with its rows at hand. The live
 * query reads again right after and replaces them.
 */
export function readProductsEarly(): void {
  productsByName().then(
    (products) => (earlyProducts = products),
    () => undefined, // the live query reads again and reports a failure itself
  );
}

/** The early read's products, handed out once so that a later visit never shows an old list. */
export function takeEarlyProducts(): Product[] | undefined {
  const products = earlyProducts;
  earlyProducts = undefined;
  return products;
}
