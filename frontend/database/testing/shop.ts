// Small shop fixtures shared by the tests of several folders, written through the application's
// own database.
import type { Product } from '../records';
import { db } from '../db';

/** Every store that a sale may write, with the shifts. */
export const saleStores = [
  'sales',
  'saleItems',
  'products',
  'stockMovements',
  'credits',
  'financialTransactions',
  'contacts',
  'shifts',
] as const;

/** Empties every store but the accounts, so each test starts from a blank shop. */
export async function emptyShop(): Promise<void> {
  await db.open();
  await Promise.all(
    db.tables.filter((table) => table.name !== 'users').map((table) => table.clear()),
  );
  localStorage.clear();
}

export async function snapshot(): Promise<Record<string, unknown[]>> {
  const entries = await Promise.all(
    saleStores.map(async (name) => [name, await db.table(name).toArray()] as const),
  );
  return Object.fromEntries(entries);
}

export function productFields(fields: Partial<Product>): Product {
  return {
    name: 'Riz',
    unit: 'autre',
    otherUnit: 'KG',
    buyPrice: 1500,
    sellPrice: 2000,
    currentStock: 10,
    allowFractionSale: true,
    entryDate: new Date(2026, 0, 1),
    lastUpdated: new Date(2026, 0, 1),
    productType: '',
    ...fields,
  };
}

export async function addProduct(fields: Partial<Product>): Promise<Product> {
  const product = productFields(fields);
  const id = await db.products.add(product);
  return { ...product, id };
}
