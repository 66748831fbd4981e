// The reads of the products page, through the indexes the lists are ordered by.
import { db } from '../database/db';
import { ContactType } from '../database/enums';

export const productsByName = () => db.products.orderBy('name').toArray();
export const latestMovements = (limit = 100) =>
  db.stockMovements.orderBy('date').reverse().limit(limit).toArray();
export const latestPurchaseOrders = (limit = 30) =>
  db.purchaseOrders.orderBy('orderDate').reverse().limit(limit).toArray();
export const suppliers = () => db.contacts.where('type').equals(ContactType.SUPPLIER).toArray();
export const allUsers = () => db.users.toArray();
