import { beforeEach, describe, expect, test } from 'vitest';
import type { Credit, Product, Sale, StockMovement } from '../database/records';
import { db } from '../database/db';
import { emptyShop, productFields } from '../database/testing/shop';
import {
  customerDebt,
  recentSales,
  salesSums,
  stockFigures,
  stockValue,
  stockValueAt,
} from './dashboardFigures';
import { localToday } from '../database/days';
import { fullStoreFigures } from './testing/fullStoreFigures';

beforeEach(emptyShop);

function movement(fields: Partial<StockMovement>): StockMovement {
  return {
    productId: 1,
    date: new Date(),
    quantityAdded: 0,
    type: 'IN',
    previousStock: 0,
    newStock: 0,
    costPriceAtTime: 0,
    sellPriceAtTime: 0,
    comment: '',
    ...fields,
  };
}

describe('stock value at the end of a day', () => {
  const yesterday = () => localToday(new Date(Date.now() - 86_400_000));
  // Product 1: 20 units at 1,000 Ar; product 2: 4 units at 500 Ar; 22,000 Ar now.
  test.each([
    ['a receipt of 10 today', [{ type: 'IN', quantityAdded: 10 }], 12_000],
    ['a sale of 3 today', [{ type: 'OUT', quantityAdded: -3 }], 25_000],
    ['a correction today', [{ type: 'ADJUST', quantityAdded: 15, previousStock: 5 }], 7_000],
    [
      'all three, undone newest first',
      [
        { type: 'IN', quantityAdded: 10 },
        { type: 'OUT', quantityAdded: -3 },
        { type: 'ADJUST', previousStock: 2 },
      ],
      2_000,
    ],
  ] as const)('yesterday, after %s', async (_, later, expected) => {
    const id = await db.products.add(productFields({ buyPrice: 1000, currentStock: 20 }));
    await db.products.add(productFields({ buyPrice: 500, currentStock: 4 }));
    await db.stockMovements.add(
      movement({
        productId: id,
        date: new Date(Date.now() - 3 * 86_400_000),
        type: 'IN',
        quantityAdded: 99,
      }),
    );
    // Distinct moments, in the order written, so that the newest-first order is the reverse.
    const now = Date.now();
    await db.stockMovements.bulkAdd(
      later.map((fields, i) => movement({ productId: id, date: new Date(now + i), ...fields })),
    );
    expect(stockValue(await db.products.toArray())).toBe(22_000);
    expect(await stockValueAt(yesterday())).toBe(expected);
    expect(await stockValueAt(localToday())).toBe(22_000);
    expect(await stockValueAt('2026-02-30')).toBe(0);
  });
});

test('low stock is 5 units or fewer, in store order, read as the stock value reads it', async () => {
  const stored = (currentStock: unknown) => currentStock as number;
  await db.products.bulkAdd([
    productFields({ name: 'B', currentStock: 5 }),
    productFields({ name: 'A', currentStock: 5.01 }),
    productFields({ name: 'C', currentStock: -1 }),
    productFields({ name: 'D', currentStock: 0 }),
    productFields({ name: 'text 3', currentStock: stored('3'), buyPrice: 100 }),
    productFields({ name: 'text 12', currentStock: stored('12'), buyPrice: 100 }),
    productFields({ name: 'none', currentStock: stored(null), buyPrice: 100 }),
  ]);
  const figures = await stockFigures();
  expect(figures.lowStock.map((p) => [p.name, p.stock])).toEqual([
    ['B', 5],
    ['C', -1],
    ['D', 0],
    ['text 3', 3],
    ['none', 0],
  ]);
  expect(figures.value).toBe(stockValue(await db.products.toArray()));
  expect(figures.value - (await stockValueWithout(['text 3', 'text 12', 'none']))).toBe(1500);
});

async function stockValueWithout(names: string[]): Promise<number> {
  const products = await db.products.toArray();
  return stockValue(products.filter((p) => !names.includes(p.name)));
}

// A small shop over two months with odd records among them: every indexed figure must equal
// the plain computation over every record.
describe('indexed figures against the whole stores', () => {
  function generatedShop(seed: number) {
    let state = seed;
    const random = () => {
      state = (state * 1_103_515_245 + 12_345) % 2_147_483_648;
      return state / 2_147_483_648;
    };
    const base = new Date(2026, 1, 1).getTime();
    const someDate = () => new Date(base + Math.floor(random() * 60 * 86_400_000));
    const products: Product[] = Array.from({ length: 40 }, (_, i) =>
      productFields({
        id: i + 1,
        currentStock: Math.round(random() * 30) - 3,
        buyPrice: Math.round(random() * 5000),
      }),
    );
    delete (products[3] as Partial<Product>).currentStock;
    (products[5] as unknown as { currentStock: string }).currentStock = '2';
    (products[4] as unknown as { buyPrice: string }).buyPrice = 'cher';
    const sales: Sale[] = Array.from({ length: 600 }, (_, i) => ({
      id: i + 1,
      date: someDate(),
      totalAmount: Math.round(random() * 100_000),
      totalProfit: Math.round(random() * 20_000) - 2000,
      paymentMethod: 'ESPECE',
      paymentDate: new Date(base),
      isCredit: false,
      isSpecialCustomerProfit: false,
      shiftId: 1,
    }));
    delete (sales[5] as Partial<Sale>).totalAmount;
    delete (sales[6] as Partial<Sale>).date;
    const credits: Credit[] = Array.from({ length: 200 }, (_, i) => ({
      id: i + 1,
      contactId: 1,
      type: random() < 0.7 ? 'CREDIT_CLIENT' : 'CREDIT_FOURNISSEUR',
      amount: Math.round(random() * 50_000),
      originalAmount: 50_000,
      remainingAmount: Math.round(random() * 50_000),
      date: someDate(),
      status: (['PENDING', 'PARTIAL', 'PAID'] as const)[Math.floor(random() * 3)],
      description: '',
      paymentHistory: [],
    }));
    delete (credits[2] as Partial<Credit>).remainingAmount;
    const movements: StockMovement[] = Array.from({ length: 800 }, (_, i) =>
      movement({
        id: i + 1,
        productId: 1 + Math.floor(random() * 42),
        date: someDate(),
        type: (['IN', 'OUT', 'ADJUST'] as const)[Math.floor(random() * 3)],
        quantityAdded: Math.round(random() * 20) - 10,
        previousStock: Math.round(random() * 40),
      }),
    );
    delete (movements[7] as Partial<StockMovement>).date;
    movements[9].date = movements[8].date;
    // Dates as other tools store them: each kind in each dated store, read as its moment or,
    // for the impossible day and the rest, as no moment at all.
    const oddDates: unknown[] = [
      '2026-02-30T10:00:00.000Z',
      '2026-02-14 10:00:00',
      'Sat Feb 14 2026 12:30:05 GMT+0300',
      '2026-02-10 09:00:00',
      'Tue Mar 03 2026 08:00:00 GMT+0300',
      new Date(2026, 1, 14, 18).getTime(),
      new Date(2026, 1, 25, 18).getTime(),
      null,
      'pas une date',
    ];
    oddDates.forEach((date, i) => {
      for (const record of [sales[20 + i], credits[20 + i], movements[20 + i]]) {
        (record as { date: unknown }).date = date;
      }
    });
    return { products, movements, sales, credits };
  }

  test('on a generated shop with odd records', async () => {
    const store = generatedShop(7);
    await db.products.bulkAdd(store.products);
    await db.stockMovements.bulkAdd(store.movements);
    await db.sales.bulkAdd(store.sales);
    await db.credits.bulkAdd(store.credits);

    const cases = [
      ['2026-02-14', '2026-02-01', '2026-02-20'],
      ['2026-03-01', '2026-02-10', '2026-02-10'],
      ['2026-01-31', '2026-03-05', '2026-02-05'],
      ['2026-02-30', '2025-01-01', '2027-01-01'],
    ];
    for (const [day, start, end] of cases) {
      const expected = fullStoreFigures(store, day, start, end);
      const daySums = await salesSums(day, day);
      const rangeSums = await salesSums(start, end);
      const actual = {
        todaySales: daySums.amount,
        todayProfit: daySums.profit,
        customerCredits: await customerDebt(day, day, true),
        totalStockValue: (await stockFigures()).value,
        rangeSales: rangeSums.amount,
        rangeProfit: rangeSums.profit,
        rangeStockValue: await stockValueAt(end),
        rangeDebt: await customerDebt(start, end, false),
        recentSales: (await recentSales()).map((sale) => sale.id),
        lowStock: (await stockFigures()).lowStock.map((p) => p.id),
      };
      expect(actual, `${day} ${start} ${end}`).toEqual(expected);
      if (day === '2026-02-14') {
        // The data set does reach every figure.
        expect(Object.values(expected).every((value) => value !== 0)).toBe(true);
      }
    }
  });
});
