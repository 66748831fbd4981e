// Totals and search of the products page.
import type { Product } from '../database/records';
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

/** What a search looks into: name, sale unit and purchase unit, lower-cased. */
function productSearchText(product: Product): string {
  return `${product.name} ${productDisplayUnit(product)} ${product.purchaseUnit ?? ''}`.toLowerCase();
}

/**
 * A search over one list of products, by name, sale unit or purchase unit (the search text
 * lower-cased, not trimmed): their texts are worked out once, with the list, so that a keystroke
 * only compares texts. The products keep their list order; an empty search gives the list.
 */
export function productSearch(
  products: readonly Product[],
): (search: string) => readonly Product[] {
  const texts = products.map(productSearchText);
  return (search) => {
    if (search === '') return products;
    const needle = search.toLowerCase();
    const found: Product[] = [];
    for (let index = 0; index < texts.length; index++) {
      if (texts[index].includes(needle)) found.push(products[index]);
    }
    return found;
  };
}
