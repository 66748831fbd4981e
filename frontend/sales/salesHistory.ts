// How the sales history names and finds a sale.
import type { Contact, Sale, User } from '../database/records';
import { db } from '../database/db';
import { newestFirst } from '../database/datedReads';
import { readSale, readText } from '../database/readRecord';

/** The history holds the latest sales by date, newest first. */
export const historySize = 80;

/**
 * The latest sales by date, their figures read as every screen reads them; those whose date
 * reads as no moment come last.
 */
export async function latestSales(limit = historySize): Promise<Sale[]> {
  return (await newestFirst(db.sales, 'date', { limit, withUnreadable: true })).map(readSale);
}

export function customerLabel(sale: Sale, customersById: ReadonlyMap<number, Contact>): string {
  const contact = sale.customerId !== undefined ? customersById.get(sale.customerId) : undefined;
  return contact?.name || sale.walkInCustomerName || 'Client de passage';
}

export function paymentModeLabel(sale: Sale): string {
  return sale.isCredit ? 'DETTE CLIENT' : String(sale.paymentMethod ?? '');
}

type Author = Pick<User, 'fullName'>;

export function recorderLabel(sale: Sale, usersById: ReadonlyMap<number, Author>): string {
  const user = sale.createdByUserId !== undefined ? usersById.get(sale.createdByUserId) : undefined;
  return readText(user?.fullName) || 'Ancienne donnée';
}

/** Customer, total as a plain number, payment reference and recorder, lower-cased. */
export function saleSearchText(
  sale: Sale,
  customersById: ReadonlyMap<number, Contact>,
  usersById: ReadonlyMap<number, Author>,
): string {
  const user = sale.createdByUserId !== undefined ? usersById.get(sale.createdByUserId) : undefined;
  return [
    customerLabel(sale, customersById),
    String(sale.totalAmount),
    readText(sale.paymentRef),
    readText(user?.fullName),
  ]
    .join(' ')
    .toLowerCase();
}

export function filterSales(
  sales: readonly Sale[],
  search: string,
  customersById: ReadonlyMap<number, Contact>,
  usersById: ReadonlyMap<number, Author>,
): Sale[] {
  const wanted = search.toLowerCase();
  return sales.filter((sale) => saleSearchText(sale, customersById, usersById).includes(wanted));
}
