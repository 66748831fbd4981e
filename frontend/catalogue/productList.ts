// Totals and search of the products page.
import type { Product } from './records';
import { productDisplayUnit } from './units';

export interface ProductTotals {
  buy: number;
  sell: number;
  margin: number;
  qty: number;
  unitProfit: number;
}

export function productTotals(products: readonly Product[]): ProductTotals {
  const totals: ProductTotals = { buy: 0, sell: 0, margin: 0, qty: 0, unitProfit: 0 };
  for (const p of products) {
    totals.buy += p.buyPrice * p.currentStock;
    totals.sell += p.sellPrice * p.currentStock;
    totals.margin += (p.sellPrice - p.buyPrice) * p.currentStock;
    totals.qty += p.currentStock;
    totals.unitProfit += p.sellPrice - p.buyPrice;
  }
  return totals;
}

/** Name, sale unit and purchase unit, lower-cased, must contain the search as typed. */
export function matchesProductSearch(product: Product, search: string): boolean {
  if (search === '') return true;
  const text = `${product.name} ${productDisplayUnit(product)} ${product.purchaseUnit ?? ''}`;
  return text.toLowerCase().includes(search.toLowerCase());
}
