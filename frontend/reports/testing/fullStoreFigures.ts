// The dashboard's figures computed the plain way, from every record of every store, as the
// reference that the indexed reads must equal.
import type { Credit, Product, Sale, StockMovement } from '../../database/records';
import { readNumber } from '../../database/readRecord';
import { isInRange, parseDayBound, readMoment } from '../../database/days';

const num = readNumber;
const timeOf = (date: unknown) => readMoment(date)?.getTime();

export interface FullStore {
  products: Product[];
  movements: StockMovement[];
  sales: Sale[];
  credits: Credit[];
}

export function fullStoreFigures(store: FullStore, day: string, start: string, end: string) {
  const salesOn = (from: string, to: string) =>
    store.sales.filter((sale) => isInRange(sale.date, from, to));
  const customer = (credit: Credit) => credit.type === 'CREDIT_CLIENT';
  const owed = (credit: Credit) => num(credit.remainingAmount ?? credit.amount);
  const sum = <T>(list: T[], value: (item: T) => number) =>
    list.reduce((total, item) => total + value(item), 0);

  return {
    todaySales: sum(salesOn(day, day), (sale) => num(sale.totalAmount)),
    todayProfit: sum(salesOn(day, day), (sale) => num(sale.totalProfit)),
    customerCredits: sum(
      store.credits.filter(
        (credit) =>
          customer(credit) && credit.status !== 'PAID' && isInRange(credit.date, day, day),
      ),
      owed,
    ),
    totalStockValue: sum(store.products, (p) => num(p.currentStock) * num(p.buyPrice)),
    rangeSales: sum(salesOn(start, end), (sale) => num(sale.totalAmount)),
    rangeProfit: sum(salesOn(start, end), (sale) => num(sale.totalProfit)),
    rangeStockValue: fullStoreStockValueAt(store, end),
    rangeDebt: sum(
      store.credits.filter((credit) => customer(credit) && isInRange(credit.date, start, end)),
      owed,
    ),
    // Newest first; a date that reads as no moment comes last, a missing one not at all.
    recentSales: store.sales
      .filter((sale) => sale.date !== undefined && sale.date !== null)
      .map((sale) => ({ id: sale.id ?? 0, time: timeOf(sale.date) ?? -Infinity }))
      .sort((a, b) => b.time - a.time || b.id - a.id)
      .slice(0, 10)
      .map((sale) => sale.id),
    lowStock: store.products.filter((p) => num(p.currentStock) <= 5).map((p) => p.id),
  };
}

function fullStoreStockValueAt(store: FullStore, day: string): number {
  const bound = parseDayBound(day, true);
  if (bound === undefined) return 0;
  const stock = new Map<number, number>();
  for (const p of store.products) stock.set(p.id!, num(p.currentStock));
  const later = store.movements
    .filter((m) => (timeOf(m.date) ?? -Infinity) > bound)
    .sort((a, b) => timeOf(b.date)! - timeOf(a.date)!);
  for (const m of later) {
    const before = stock.get(m.productId) ?? 0;
    const quantity = Math.abs(num(m.quantityAdded));
    if (m.type === 'ADJUST') stock.set(m.productId, num(m.previousStock));
    if (m.type === 'IN') stock.set(m.productId, Math.max(0, before - quantity));
    if (m.type === 'OUT') stock.set(m.productId, before + quantity);
  }
  let total = 0;
  for (const [id, quantity] of stock) {
    const product = store.products.find((p) => p.id === id);
    total += Math.max(0, quantity) * num(product?.buyPrice);
  }
  return total;
}
