// Writes of the product form and the products page: creation with its initial stock movement
// in one transaction, edits that never touch the stock, deletion.
import { getCurrentUser } from '../accounts/session';
import { logActivity } from '../database/activityLog';
import { db } from '../database/db';
import type { ProductSave } from './productFormRules';
import type { Product } from '../database/records';
import { recordInitialStock } from './stockChanges';

export async function createProduct(save: ProductSave): Promise<number> {
  const userId = getCurrentUser()?.id;
  const { fields, initialStock, initialComment } = save;
  const product = withoutAbsentFields<Product>({ ...fields, currentStock: initialStock });
  const id = await db.transaction('rw', db.products, db.stockMovements, async (tx) => {
    const productId = (await db.products.add(product)) as number;
    await recordInitialStock(tx, { ...product, id: productId }, initialComment, {
      date: fields.lastUpdated,
      userId,
    });
    return productId;
  });
  await logActivity(
    getCurrentUser()?.id,
    'CREATE',
    'PRODUITS',
    `Création du produit ${fields.name}`,
  );
  return id;
}

/** Saves the form's fields on an existing product; its stock stays as stored. */
export async function updateProduct(id: number, save: ProductSave): Promise<void> {
  // Fields left without a value are removed from the stored record.
  await db.products.update(id, { ...save.fields });
  await logActivity(
    getCurrentUser()?.id,
    'UPDATE',
    'PRODUITS',
    `Modification du produit ${save.fields.name}`,
  );
}

export async function deleteProduct(product: Product): Promise<void> {
  if (product.id === undefined) return;
  await db.products.delete(product.id);
  await logActivity(
    getCurrentUser()?.id,
    'DELETE',
    'PRODUITS',
    `Suppression du produit ${product.name}`,
  );
}

function withoutAbsentFields<T extends object>(record: T): T {
  return Object.fromEntries(Object.entries(record).filter(([, value]) => value !== undefined)) as T;
}
