import { describe, expect, test } from 'vitest';
import type { Product } from '../database/records';
import {
  addProductToBasket,
  addRefusalMessage,
  adjustBasketQuantity,
  basketProfit,
  basketTotal,
  setBasketQuantity,
  setQuantityFromAmount,
  type Basket,
} from './basket';
import { productFields } from '../database/testing/shop';

const product = (fields: Partial<Product>): Product => productFields({ id: 1, ...fields });

const fractional = (stock: number, price = 2000) =>
  product({ currentStock: stock, sellPrice: price });
const wholeOnly = (stock: number) =>
  product({ currentStock: stock, otherUnit: 'PIÈCE', allowFractionSale: false });
const line = (p: Product, qty: number): Basket => [{ product: p, qty }];

describe('setting a quantity', () => {
  test.each([
    ['whole-only, typed 2.4 gives 2', wholeOnly(10), 2.4, 2],
    ['whole-only, typed 2.5 goes up to 3', wholeOnly(10), 2.5, 3],
    ['whole-only, typed 0 gives the minimum 1', wholeOnly(10), 0, 1],
    ['whole-only, an empty field gives 1', wholeOnly(10), '', 1],
    ['whole-only, 3 is bounded by a stock of 2.5', wholeOnly(2.5), 3, 2.5],
    ['a piece unit is whole-only whatever its flag', product({ otherUnit: 'pièces' }), 1.4, 1],
    [
      'a switched-off flag makes a product whole-only',
      product({ allowFractionSale: false }),
      1.6,
      2,
    ],
    ['fractional, kept to six decimals', fractional(10), 1 / 3, 0.333333],
    ['fractional, an empty field gives 0.000001', fractional(10), '', 0.000001],
    ['fractional, negative gives 0.000001', fractional(10), -4, 0.000001],
    ['fractional, bounded by the stock', fractional(1.25), 7, 1.25],
    ['the minimum wins over a stock below it', wholeOnly(0.5), 1, 1],
  ])('%s', (_case, p, value, expected) => {
    expect(setBasketQuantity(line(p, 1), p.id, value)[0].qty).toBe(expected);
  });

  test('leaves the basket alone when the product has no line', () => {
    const basket = line(fractional(10), 2);
    expect(setBasketQuantity(basket, 99, 5)).toBe(basket);
  });
});

describe('steps and parts', () => {
  test.each([
    ['whole-only at 2 with 2.5 in stock: + gives 2.5', wholeOnly(2.5), 2, 1, 2.5],
    ['fractional at 0.5: − gives 0.000001 and the line stays', fractional(10), 0.5, -1, 0.000001],
    ['fractional + 1/8', fractional(10), 1, 0.125, 1.125],
    ['fractional + 1/4 past the stock stops at the stock', fractional(1.1), 1, 0.25, 1.1],
  ])('%s', (_case, p, start, step, expected) => {
    const basket = adjustBasketQuantity(line(p, start), p, step);
    expect(basket).toHaveLength(1);
    expect(basket[0].qty).toBe(expected);
  });
});

describe('sale by amount', () => {
  test.each([
    ['500 Ar at 2000 Ar gives 0.25', fractional(1), 500, 0.25],
    ['3000 Ar at 2000 Ar with 1 in stock gives the whole stock', fractional(1), 3000, 1],
    ['1000 Ar at 3000 Ar gives 0.333333', fractional(10, 3000), 1000, 0.333333],
    ['an empty amount gives the minimum', fractional(10), '', 0.000001],
  ])('%s', (_case, p, amount, expected) => {
    expect(setQuantityFromAmount(line(p, 1), p, amount)[0].qty).toBe(expected);
  });

  test('changes nothing for a product at price 0 or a whole-only product', () => {
    const free = fractional(10, 0);
    expect(setQuantityFromAmount(line(free, 1), free, 500)[0].qty).toBe(1);
    const piece = wholeOnly(10);
    expect(setQuantityFromAmount(line(piece, 1), piece, 4000)[0].qty).toBe(1);
  });

  test('a line of 0.333333 at 3000 Ar amounts to 999.999', () => {
    const p = fractional(10, 3000);
    const basket = setQuantityFromAmount(line(p, 1), p, 1000);
    expect(basketTotal(basket)).toBeCloseTo(999.999, 9);
  });
});

describe('adding a product', () => {
  test('the first click starts at one unit, the second adds one to the same line', () => {
    const p = fractional(10);
    const first = addProductToBasket([], p).basket;
    const second = addProductToBasket(first, p).basket;
    expect(second).toEqual([{ product: p, qty: 2 }]);
  });

  test('a fractional product with 0.4 in stock starts at 0.4 and stays there', () => {
    const p = fractional(0.4);
    const first = addProductToBasket([], p).basket;
    expect(first[0].qty).toBe(0.4);
    expect(addProductToBasket(first, p).basket[0].qty).toBe(0.4);
  });

  test('a whole-only product with 0.5 in stock is refused with the stock and its unit', () => {
    const p = wholeOnly(0.5);
    const result = addProductToBasket([], p);
    expect(result.basket).toEqual([]);
    expect(addRefusalMessage(p, result.refusal!)).toBe('Stock disponible : 0,5 pièces');
  });

  test('a product without stock or without id adds nothing', () => {
    const empty = fractional(0);
    const result = addProductToBasket([], empty);
    expect(result.basket).toEqual([]);
    expect(addRefusalMessage(empty, result.refusal!)).toBe('Stock épuisé.');
    expect(addProductToBasket([], product({ id: undefined }))).toEqual({ basket: [] });
  });
});

test('total and profit come from the lines’ product copies', () => {
  const basket: Basket = [
    { product: product({ id: 1, sellPrice: 2000, buyPrice: 1500 }), qty: 1.5 },
    { product: product({ id: 2, sellPrice: 1000, buyPrice: 1200 }), qty: 2 },
  ];
  expect(basketTotal(basket)).toBe(5000);
  expect(basketProfit(basket)).toBe(750 - 400);
});
