import { describe, expect, it } from 'vitest';
import { ProductUnit } from '../database/enums';
import { productSearch, productTotals } from './productList';
import { sampleProduct } from './testing/products';

const rice = sampleProduct({ id: 1, name: 'Riz', currentStock: 275 });
const soap = sampleProduct({
  id: 2,
  name: 'Savon',
  unit: ProductUnit.OTHER,
  otherUnit: 'pièce',
  buyPrice: 900,
  sellPrice: 1000,
  currentStock: 3,
  purchaseUnit: undefined,
  purchaseUnitQuantity: undefined,
});
const oil = sampleProduct({ id: 3, name: 'Huile', otherUnit: 'LITRE', purchaseUnit: 'BIDON' });
const products = [oil, rice, soap];

describe('products page lists', () => {
  it('totals add every product, whatever its unit', () => {
    expect(productTotals(products)).toEqual({
      buy: 1200 * 100 + 1200 * 275 + 900 * 3,
      sell: 1500 * 100 + 1500 * 275 + 1000 * 3,
      margin: 300 * 100 + 300 * 275 + 100 * 3,
      qty: 378,
      unitProfit: 300 + 300 + 100,
    });
    expect(productTotals([])).toEqual({ buy: 0, sell: 0, margin: 0, qty: 0, unitProfit: 0 });
  });

  it.each([
    ['', [oil, rice, soap]],
    ['SaC', [rice]], // the purchase unit, in any case
    ['pièce', [soap]], // the sale unit as shown
    ['litre b', [oil]], // across the sale and purchase units
    ['bidon ', []], // not trimmed: nothing follows the purchase unit
  ])('a search for %j shows the matching products in list order', (search, expected) => {
    expect(productSearch(products)(search)).toEqual(expected);
  });
});
