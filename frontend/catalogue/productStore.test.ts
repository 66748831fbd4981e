import { beforeEach, describe, expect, it } from 'vitest';
import { db } from '../database/db';
import { initialProductFormState, productSaveFromForm, type ProductSave } from './productFormRules';
import { createProduct, deleteProduct, updateProduct } from './productStore';
import { clearStores, sampleProduct, signIn } from './testing/products';

function bulkSave(count: string): ProductSave {
  const result = productSaveFromForm({
    ...initialProductFormState(),
    name: 'Riz',
    saleUnit: 'KG',
    packagePrice: '60000',
    packageCount: count,
    content: '50',
    sellPrice: '1500',
  });
  if (!result.ok) throw new Error(result.message);
  return result.save;
}

beforeEach(async () => {
  localStorage.clear();
  await clearStores();
});

describe('creating a product', () => {
  it('stores the product and its initial IN movement together, then logs', async () => {
    signIn(7);
    const id = await createProduct(bulkSave('5'));
    const product = await db.products.get(id);
    expect(product).toMatchObject({ name: 'Riz', currentStock: 250, buyPrice: 1200 });
    expect(product).not.toHaveProperty('retailNote');
    const movements = await db.stockMovements.toArray();
    expect(movements).toEqual([
      expect.objectContaining({
        productId: id,
        userId: 7,
        type: 'IN',
        quantityAdded: 250,
        previousStock: 0,
        newStock: 250,
        costPriceAtTime: 1200,
        sellPriceAtTime: 1500,
        comment: '5 SAC × 50 KG',
      }),
    ]);
    const logs = await db.activityLogs.toArray();
    expect(logs).toEqual([
      expect.objectContaining({
        action: 'CREATE',
        module: 'PRODUITS',
        description: 'Création du produit Riz',
        userId: 7,
      }),
    ]);
  });

  it('writes no movement for a zero stock, and no userId when nobody is signed in', async () => {
    await createProduct(bulkSave(''));
    expect(await db.stockMovements.count()).toBe(0);
    const [log] = await db.activityLogs.toArray();
    expect(log).not.toHaveProperty('userId');
  });

  it('leaves both stores unchanged when the movement cannot be written', async () => {
    const failing = () => {
      throw new Error('disque plein');
    };
    db.stockMovements.hook('creating', failing);
    try {
      await expect(createProduct(bulkSave('5'))).rejects.toThrow('disque plein');
    } finally {
      db.stockMovements.hook('creating').unsubscribe(failing);
    }
    expect(await db.products.count()).toBe(0);
    expect(await db.stockMovements.count()).toBe(0);
    expect(await db.activityLogs.count()).toBe(0);
  });
});

describe('editing and deleting', () => {
  it('an edit never touches the stock and drops fields left without a value', async () => {
    const id = (await db.products.add(sampleProduct({ retailNote: 'ancien' }))) as number;
    const stored = (await db.products.get(id))!;
    const state = { ...initialProductFormState(stored), bulk: false, saleUnit: 'PIÈCE', note: ' ' };
    const result = productSaveFromForm(state);
    if (!result.ok) throw new Error(result.message);
    await updateProduct(id, result.save);
    const after = (await db.products.get(id))!;
    expect(after.currentStock).toBe(100);
    expect(after.otherUnit).toBe('PIÈCE');
    for (const field of ['purchaseUnit', 'purchaseUnitQuantity', 'packageBuyPrice', 'retailNote']) {
      expect(after).not.toHaveProperty(field);
    }
    expect(await db.stockMovements.count()).toBe(0);
    expect((await db.activityLogs.toArray()).map((l) => l.description)).toEqual([
      'Modification du produit Riz makalioka',
    ]);
  });

  it('a delete keeps the movements and logs the name', async () => {
    const id = await createProduct(bulkSave('2'));
    await deleteProduct({ ...(await db.products.get(id))!, id });
    expect(await db.products.count()).toBe(0);
    expect(await db.stockMovements.count()).toBe(1);
    expect((await db.activityLogs.toArray()).at(-1)).toMatchObject({
      action: 'DELETE',
      description: 'Suppression du produit Riz',
    });
  });
});
