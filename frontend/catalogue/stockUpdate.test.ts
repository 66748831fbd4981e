import { beforeEach, describe, expect, it } from 'vitest';
import { db } from '../database/db';
import type { Product } from '../database/records';
import {
  applyStockUpdate,
  planStockUpdate,
  previewStock,
  type StockUpdateInput,
} from './stockUpdate';
import { clearStores, sampleProduct, signIn } from './testing/products';

const input = (
  mode: StockUpdateInput['mode'],
  quantity: string,
  extra: Partial<StockUpdateInput> = {},
) => ({
  mode,
  quantity,
  comment: '',
  newPackagePrice: '',
  ...extra,
});

describe('planning an update', () => {
  const rice = sampleProduct(); // 100 KG, 50 KG per SAC, 60000 a SAC
  const soap = sampleProduct({
    name: 'Savon',
    otherUnit: 'PIÈCE',
    currentStock: 9.3,
    buyPrice: 400,
    purchaseUnit: undefined,
    purchaseUnitQuantity: undefined,
    packageBuyPrice: undefined,
  });

  it.each<[string, Product, StockUpdateInput, Partial<ReturnType<typeof planStockUpdate>>]>([
    [
      'packages with a new price',
      rice,
      input('PACKAGES', '3', { newPackagePrice: '65000' }),
      {
        added: 150,
        after: 250,
        packageBuyPrice: 65000,
        buyPrice: 1300,
        text: 'Ajout de 3 SAC × 50 KG = 150 KG',
      },
    ],
    [
      'units reuse the stored package price',
      rice,
      input('UNITS', '20'),
      { after: 120, buyPrice: 1200, text: 'Ajout direct de 20 KG' },
    ],
    [
      'an empty total empties the stock',
      rice,
      input('SET_TOTAL', ''),
      { added: -100, after: 0, text: 'Correction du stock total : 100 → 0 KG' },
    ],
    [
      'a total equal to the stock adds 0',
      rice,
      input('SET_TOTAL', '100'),
      { added: 0, after: 100 },
    ],
    ['an empty package count adds 0', rice, input('PACKAGES', ''), { added: 0, after: 100 }],
    [
      'a product without content keeps its buy price',
      soap,
      input('UNITS', '2'),
      { buyPrice: 400, packageBuyPrice: undefined },
    ],
    [
      'a negative unit count lowers the stock',
      soap,
      input('UNITS', '-9.3'),
      { added: -9.3, after: 0 },
    ],
    [
      'a correction keeps the unrounded difference',
      soap,
      input('SET_TOTAL', '10'),
      { added: 10 - 9.3, after: 10 },
    ],
    [
      '0.1 + 0.2 is stored as 0.3',
      { ...soap, currentStock: 0.1 },
      input('UNITS', '0.2'),
      { added: 0.2, after: 0.3 },
    ],
  ])('%s', (_case, product, update, expected) => {
    expect(planStockUpdate(product, update)).toMatchObject(expected);
  });

  it('reads figures typed the French way and refuses text that is no number, by field', () => {
    expect(
      planStockUpdate(rice, input('PACKAGES', '1,5', { newPackagePrice: '65 000' })),
    ).toMatchObject({ added: 75, packageBuyPrice: 65000 });
    expect(() => planStockUpdate(rice, input('UNITS', '12abc'))).toThrow(
      '« Quantité à ajouter » n’est pas un nombre valide.',
    );
    expect(() =>
      planStockUpdate(rice, input('PACKAGES', '2', { newPackagePrice: '6,5,0' })),
    ).toThrow('« Nouveau prix d’un SAC » n’est pas un nombre valide.');
  });

  it('refuses a stock below zero', () => {
    expect(() => planStockUpdate(soap, input('UNITS', '-10'))).toThrow(
      'Le stock ne peut pas être négatif.',
    );
  });

  it('previews the stock the update would give', () => {
    expect(previewStock(rice, 'PACKAGES', '3')).toBe(250);
    expect(previewStock(rice, 'UNITS', '')).toBe(100);
    expect(previewStock(rice, 'SET_TOTAL', '7')).toBe(7);
  });
});

describe('applying an update', () => {
  let id: number;
  beforeEach(async () => {
    localStorage.clear();
    await clearStores();
    id = (await db.products.add(sampleProduct())) as number;
  });

  it('stores the product and its movement, and logs the generated text even with a comment', async () => {
    signIn(3);
    await applyStockUpdate(
      id,
      input('PACKAGES', '3', { newPackagePrice: '65000', comment: 'Facture 12' }),
    );
    expect(await db.products.get(id)).toMatchObject({
      currentStock: 250,
      buyPrice: 1300,
      packageBuyPrice: 65000,
    });
    expect(await db.stockMovements.toArray()).toEqual([
      expect.objectContaining({
        productId: id,
        userId: 3,
        type: 'IN',
        quantityAdded: 150,
        previousStock: 100,
        newStock: 250,
        costPriceAtTime: 1300,
        sellPriceAtTime: 1500,
        comment: 'Facture 12',
      }),
    ]);
    expect(await db.activityLogs.toArray()).toEqual([
      expect.objectContaining({
        action: 'STOCK_IN',
        description: 'Ajout de 3 SAC × 50 KG = 150 KG pour Riz makalioka',
      }),
    ]);
  });

  it('a correction is an ADJUST movement logged as STOCK_ADJUST', async () => {
    await applyStockUpdate(id, input('SET_TOTAL', '80'));
    const [movement] = await db.stockMovements.toArray();
    expect(movement).toMatchObject({
      type: 'ADJUST',
      quantityAdded: -20,
      comment: 'Correction du stock total : 100 → 80 KG',
    });
    expect(movement).not.toHaveProperty('userId');
    expect((await db.activityLogs.toArray())[0].action).toBe('STOCK_ADJUST');
  });

  it('two quick updates each start from the stock as stored', async () => {
    await Promise.all([
      applyStockUpdate(id, input('UNITS', '5')),
      applyStockUpdate(id, input('UNITS', '7')),
    ]);
    expect((await db.products.get(id))!.currentStock).toBe(112);
    const movements = await db.stockMovements.orderBy('id').toArray();
    expect(movements.map((m) => [m.previousStock, m.newStock])).toEqual([
      [100, 105],
      [105, 112],
    ]);
  });

  it('a refusal or a failed movement leaves product and movements as they were', async () => {
    await expect(applyStockUpdate(id, input('SET_TOTAL', '-1'))).resolves.toEqual({
      ok: false,
      message: 'Le stock ne peut pas être négatif.',
    });
    const failing = () => {
      throw new Error('écriture impossible');
    };
    db.stockMovements.hook('creating', failing);
    try {
      await expect(applyStockUpdate(id, input('UNITS', '5'))).rejects.toThrow(
        'écriture impossible',
      );
    } finally {
      db.stockMovements.hook('creating').unsubscribe(failing);
    }
    expect((await db.products.get(id))!.currentStock).toBe(100);
    expect(await db.stockMovements.count()).toBe(0);
    expect(await db.activityLogs.count()).toBe(0);
  });
});

describe('an update of a product stored by an earlier build or another tool', () => {
  beforeEach(async () => {
    localStorage.clear();
    await clearStores();
  });

  const soap = { name: 'Savon', unit: 'autre', otherUnit: 'PIÈCE', buyPrice: 400, sellPrice: 500 };
  const store = (record: object) => db.table('products').add(record) as Promise<number>;

  // The stored record, the update, then what the product and its movement hold afterwards.
  it.each<[string, object, StockUpdateInput, object, object]>([
    [
      'a stock stored as text is added to as a number',
      { ...soap, currentStock: '12' },
      input('UNITS', '5'),
      { currentStock: 17 },
      { previousStock: 12, quantityAdded: 5, newStock: 17 },
    ],
    [
      'a stock grouped the French way',
      { ...soap, currentStock: '1 000' },
      input('UNITS', '5'),
      { currentStock: 1005 },
      { previousStock: 1000, newStock: 1005 },
    ],
    [
      'a total corrected from a stock stored as text',
      { ...soap, currentStock: '12' },
      input('SET_TOTAL', '20'),
      { currentStock: 20 },
      { previousStock: 12, quantityAdded: 8, newStock: 20 },
    ],
    [
      'no stock at all counts as 0',
      { ...soap },
      input('UNITS', '5'),
      { currentStock: 5 },
      { previousStock: 0, newStock: 5 },
    ],
    [
      'no content and no package price (null) keep the buy price',
      { ...soap, currentStock: 3, purchaseUnitQuantity: null, packageBuyPrice: null },
      input('UNITS', '1'),
      { buyPrice: 400, currentStock: 4 },
      { costPriceAtTime: 400 },
    ],
    [
      'an empty content is no content, as the dialog shows it',
      { ...soap, currentStock: 3, purchaseUnitQuantity: '', packageBuyPrice: 60000 },
      input('UNITS', '1'),
      { buyPrice: 400 },
      { costPriceAtTime: 400 },
    ],
    [
      'a bulk product whose figures are all text',
      {
        ...soap,
        otherUnit: 'KG',
        currentStock: '100',
        purchaseUnit: 'SAC',
        purchaseUnitQuantity: '50',
        packageBuyPrice: '60 000',
        buyPrice: '1200',
        sellPrice: '1 500',
      },
      input('PACKAGES', '2'),
      { currentStock: 200, buyPrice: 1200, packageBuyPrice: 60000 },
      { quantityAdded: 100, costPriceAtTime: 1200, sellPriceAtTime: 1500 },
    ],
    [
      'an unreadable stock is mended by a correction of the total, from the 0 shown',
      { ...soap, currentStock: 'beaucoup' },
      input('SET_TOTAL', '20'),
      { currentStock: 20 },
      { previousStock: 0, quantityAdded: 20, newStock: 20 },
    ],
  ])('%s', async (_case, record, update, product, movement) => {
    const id = await store(record);
    const outcome = await applyStockUpdate(id, update);
    expect(outcome.ok).toBe(true);
    const stored = await db.products.get(id);
    const [written] = await db.stockMovements.toArray();
    expect(stored).toMatchObject(product);
    expect(written).toMatchObject(movement);
    for (const value of [
      stored!.currentStock,
      stored!.buyPrice,
      written.previousStock,
      written.quantityAdded,
      written.newStock,
      written.costPriceAtTime,
      written.sellPriceAtTime,
    ]) {
      expect(Number.isFinite(value)).toBe(true);
    }
  });

  it.each<[string, object, StockUpdateInput, string]>([
    [
      'an unreadable stock, added to',
      { ...soap, currentStock: 'beaucoup' },
      input('UNITS', '5'),
      'Valeur enregistrée illisible pour le stock du produit « Savon » : « beaucoup ». Rien n’a été enregistré. Corrigez-le avec « Corriger le total ».',
    ],
    [
      'a stock whose dot may mean a thousand',
      { ...soap, currentStock: '1.500' },
      input('UNITS', '5'),
      'Valeur enregistrée illisible pour le stock du produit « Savon » : « 1.500 ». Rien n’a été enregistré. Corrigez-le avec « Corriger le total ».',
    ],
    [
      'an unreadable sell price',
      { ...soap, currentStock: 3, sellPrice: { prix: 500 } },
      input('UNITS', '1'),
      'Valeur enregistrée illisible pour le prix de vente du produit « Savon » : « {"prix":500} ». Rien n’a été enregistré.',
    ],
    [
      'an unreadable content',
      { ...soap, currentStock: 3, purchaseUnitQuantity: 'cinquante', packageBuyPrice: 60000 },
      input('UNITS', '1'),
      'Valeur enregistrée illisible pour la contenance du produit « Savon » : « cinquante ». Rien n’a été enregistré.',
    ],
    [
      'a buy price stored as no finite number',
      { ...soap, currentStock: 3, buyPrice: Number.NaN },
      input('UNITS', '1'),
      'Valeur enregistrée illisible pour le prix d’achat du produit « Savon » : « NaN ». Rien n’a été enregistré.',
    ],
  ])('refuses %s and writes nothing', async (_case, record, update, message) => {
    const id = await store(record);
    const before = await db.products.get(id);
    await expect(applyStockUpdate(id, update)).resolves.toEqual({ ok: false, message });
    expect(await db.products.get(id)).toEqual(before);
    expect(await db.stockMovements.count()).toBe(0);
    expect(await db.activityLogs.count()).toBe(0);
  });
});
