// The dashboard's figures, each read through the index that gives exactly the records it
// sums: sales and credits by `date` range, the latest sales by `date` descending, the stock
// movements after a day by `date` (`datedReads`, which places a date stored as text by the
// moment it reads as). The stock value and the low-stock list come from one read of
// every product, with one reading of its stock, so a product counted in the value is listed
// when low. A stored value that is missing or not a number counts 0, so an odd record never
// stops the page.
import type { Credit, Product, Sale, StockMovement } from '../database/records';
import { db } from '../database/db';
import { readNumber as storedNumber, readText } from '../database/readRecord';
import { CreditType } from '../database/enums';
import { parseDayBound, rangeMoments, readMoment } from '../database/days';
import { eachInSpan, newestFirst, oldestFirst } from '../database/datedReads';

/** A product is low on stock at 5 units or fewer. */
export const lowStockLimit = 5;

export interface SalesSums {
  amount: number;
  profit: number;
}

/** Total amount and profit of the sales dated inside a valid range of days (0 otherwise). */
export async function salesSums(start: string, end: string): Promise<SalesSums> {
  const sums = { amount: 0, profit: 0 };
  const range = rangeMoments(start, end);
  if (!range) return sums;
  await eachInSpan(db.sales, 'date', range, (sale: Sale) => {
    sums.amount += storedNumber(sale.totalAmount);
    sums.profit += storedNumber(sale.totalProfit);
  });
  return sums;
}

/** What a customer credit counts: its remaining amount, or its amount when that is absent. */
export function creditOwed(credit: Credit): number {
  return storedNumber(credit.remainingAmount ?? credit.amount);
}

/**
 * The customer credits dated inside a valid range of days, summed by what they still owe;
 * `unpaidOnly` leaves out the paid ones.
 */
export async function customerDebt(
  start: string,
  end: string,
  unpaidOnly: boolean,
): Promise<number> {
  const range = rangeMoments(start, end);
  if (!range) return 0;
  let total = 0;
  await eachInSpan(db.credits, 'date', range, (credit) => {
    if (credit.type !== CreditType.CUSTOMER_CREDIT) return;
    if (unpaidOnly && credit.status === 'PAID') return;
    total += creditOwed(credit);
  });
  return total;
}

/** A product's stock as every figure reads it: numeric text gives its number, no number 0. */
export function stockOf(product: Product): number {
  return storedNumber(product.currentStock);
}

/** Every product's stock at its current purchase price. */
export function stockValue(products: readonly Product[]): number {
  let total = 0;
  for (const product of products) total += stockOf(product) * storedNumber(product.buyPrice);
  return total;
}

/** One line of the low-stock list: the product's name and its stock as read. */
export interface LowStockEntry {
  id?: number;
  name: string;
  stock: number;
}

/** The products at or below the low-stock limit, in store order. */
export function lowStockOf(products: readonly Product[]): LowStockEntry[] {
  return products
    .filter((product) => stockOf(product) <= lowStockLimit)
    .sort((a, b) => (a.id ?? 0) - (b.id ?? 0))
    .map((product) => ({ id: product.id, name: readText(product.name), stock: stockOf(product) }));
}

/** The stock value and the low-stock list, from one read of every product. */
export async function stockFigures(): Promise<{ value: number; lowStock: LowStockEntry[] }> {
  const products = await db.products.toArray();
  return { value: stockValue(products), lowStock: lowStockOf(products) };
}

/**
 * Undoes, newest first, the movements dated after the end of a day on the current stocks and
 * values the result at today's purchase prices. Equal dates are undone in store order.
 */
export function stockValueFrom(
  products: readonly Product[],
  laterMovements: readonly StockMovement[],
): number {
  const stocks = new Map<number, number>();
  const prices = new Map<number, number>();
  for (const product of products) {
    if (product.id === undefined) continue;
    stocks.set(product.id, stockOf(product));
    prices.set(product.id, storedNumber(product.buyPrice));
  }
  const timeOf = (movement: StockMovement) => readMoment(movement.date)?.getTime() ?? 0;
  const newestMovementsFirst = [...laterMovements].sort((a, b) => timeOf(b) - timeOf(a));
  for (const movement of newestMovementsFirst) {
    const id = movement.productId;
    const stock = stocks.get(id) ?? 0;
    const quantity = Math.abs(storedNumber(movement.quantityAdded));
    if (movement.type === 'ADJUST') stocks.set(id, storedNumber(movement.previousStock));
    else if (movement.type === 'IN') stocks.set(id, Math.max(0, stock - quantity));
    else if (movement.type === 'OUT') stocks.set(id, stock + quantity);
  }
  let total = 0;
  for (const [id, stock] of stocks) total += Math.max(0, stock) * (prices.get(id) ?? 0);
  return total;
}

/** The movements dated strictly after a moment (in milliseconds), oldest first. */
export function movementsAfter(moment: number): Promise<StockMovement[]> {
  return oldestFirst(db.stockMovements, 'date', { span: { from: new Date(moment + 1) } });
}

/** The value at purchase price of the stock at the end of a day; 0 for a text that is no day. */
export async function stockValueAt(day: string): Promise<number> {
  const endBound = parseDayBound(day, true);
  if (endBound === undefined) return 0;
  const [products, later] = await Promise.all([db.products.toArray(), movementsAfter(endBound)]);
  return stockValueFrom(products, later);
}

/** The latest sales by date, newest first; those dated by no readable moment come last. */
export function recentSales(limit = 10): Promise<Sale[]> {
  return newestFirst(db.sales, 'date', { limit, withUnreadable: true });
}
