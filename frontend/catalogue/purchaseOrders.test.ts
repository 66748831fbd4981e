import { beforeEach, describe, expect, it } from 'vitest';
import type { Contact } from '../database/records';
import { db } from '../database/db';
import {
  changeLineNumber,
  changeLineProduct,
  lineForProduct,
  linesTotal,
  savePurchaseOrder,
  type PurchaseOrderDraft,
} from './purchaseOrders';
import { clearStores, sampleProduct, signIn } from './testing/products';

const rice = sampleProduct({ id: 1 });
const oil = sampleProduct({ id: 2, name: 'Huile', otherUnit: 'LITRE', buyPrice: 1250 });
const supplier: Contact = { id: 4, name: 'Sud Import', type: 'FOURNISSEUR', balance: 0 };

describe('order lines', () => {
  it('a quantity of 0.5 at 1250 totals 625; a product change keeps the quantity', () => {
    let line = changeLineNumber(lineForProduct(rice), 'quantity', '0.5', [rice, oil]);
    line = changeLineProduct(line, oil);
    expect(line).toMatchObject({
      productId: 2,
      name: 'Huile',
      unit: 'LITRE',
      quantity: 0.5,
      unitPrice: 1250,
      total: 625,
    });
  });

  it('an emptied field counts 0 and the name follows the product while it exists', () => {
    const renamed = { ...rice, name: 'Riz rouge' };
    const line = changeLineNumber(lineForProduct(rice), 'unitPrice', '', [renamed]);
    expect(line).toMatchObject({ name: 'Riz rouge', unitPrice: 0, total: 0 });
    expect(changeLineNumber(line, 'quantity', '3', []).name).toBe('Riz rouge');
  });

  it('the running total still counts a negative line', () => {
    const lines = [
      lineForProduct(rice),
      changeLineNumber(lineForProduct(oil), 'quantity', '-1', [oil]),
    ];
    expect(linesTotal(lines)).toBe(1200 - 1250);
  });
});

/** The id of a saved order; a refusal fails the test with its message. */
async function savedOrder(...args: Parameters<typeof savePurchaseOrder>): Promise<number> {
  const outcome = await savePurchaseOrder(...args);
  if (!outcome.ok) throw new Error(outcome.message);
  return outcome.value;
}

describe('saving an order', () => {
  beforeEach(async () => {
    localStorage.clear();
    await clearStores();
  });

  const draft = (changes: Partial<PurchaseOrderDraft> = {}): PurchaseOrderDraft => ({
    supplierId: '4',
    orderDate: '2026-03-15',
    notes: ' urgent',
    lines: [lineForProduct(rice), lineForProduct(rice, 2)],
    ...changes,
  });

  it('stores a draft at UTC midnight of the day, keeps twin lines apart, and logs it', async () => {
    signIn(2);
    const id = await savedOrder(draft(), [supplier]);
    const order = (await db.purchaseOrders.get(id))!;
    expect(order).toMatchObject({
      supplierId: 4,
      status: 'BROUILLON',
      notes: ' urgent',
      total: 3600,
      createdByUserId: 2,
      orderDate: new Date('2026-03-15T00:00:00Z'),
    });
    expect(order.items).toHaveLength(2);
    expect((await db.activityLogs.toArray())[0]).toMatchObject({
      action: 'CREATE',
      module: 'BONS DE COMMANDE',
      description: `Création du bon de commande #${id} pour Sud Import`,
    });
  });

  it('drops lines without a positive quantity and names an unknown supplier "fournisseur"', async () => {
    const lines = [lineForProduct(rice, 0), lineForProduct(oil, -2), lineForProduct(oil, 3)];
    const id = await savedOrder(draft({ lines, supplierId: '9' }), [supplier]);
    expect((await db.purchaseOrders.get(id))!.items.map((i) => i.quantity)).toEqual([3]);
    expect((await db.activityLogs.toArray())[0].description).toBe(
      `Création du bon de commande #${id} pour fournisseur`,
    );
  });

  it.each([
    [{ supplierId: '' }, 'Choisissez un fournisseur et au moins un produit.'],
    [{ lines: [] }, 'Choisissez un fournisseur et au moins un produit.'],
    [{ lines: [lineForProduct(rice, 0)] }, 'Choisissez un fournisseur et au moins un produit.'],
    [{ orderDate: '' }, 'Choisissez la date du bon de commande.'],
    [
      { orderDate: '31/02/2026' },
      '« Date du bon de commande » n’est pas une date valide (jj/mm/aaaa).',
    ],
  ])('refuses %o and stores nothing', async (changes, message) => {
    await expect(savePurchaseOrder(draft(changes), [supplier])).resolves.toEqual({
      ok: false,
      message,
    });
    expect(await db.purchaseOrders.count()).toBe(0);
    expect(await db.activityLogs.count()).toBe(0);
  });
});
