// The counter basket: one line per product, quantities in the product's sale unit, kept to
// six decimals and bounded by the stock the product had when its line was created.
import type { Product } from '../database/records';
import { roundStock } from '../catalogue/rounding';
import { isPieceUnit, productUnitWord, quantityText } from '../catalogue/units';

export interface BasketLine {
  /** The product as the screen held it when the line was created; never refreshed. */
  product: Product;
  qty: number;
}

export type Basket = readonly BasketLine[];

/** The quantity tolerance of the stock checks. */
export const quantityTolerance = 0.000001;

/** The parts of a unit that a fractional product can be sold by. */
export const unitParts = [1, 0.5, 0.25, 0.125] as const;

/** Quantities are kept to six decimals. */
export const roundQuantity = roundStock;

/** Fractions and sale by amount are allowed unless switched off or the unit counts pieces. */
export function allowsFractionalSale(
  product: Pick<Product, 'allowFractionSale' | 'unit' | 'otherUnit'>,
): boolean {
  return product.allowFractionSale !== false && !isPieceUnit(product.unit, product.otherUnit);
}

export function minimumQuantity(product: Product): number {
  return allowsFractionalSale(product) ? quantityTolerance : 1;
}

function toNumber(value: unknown): number {
  const number = Number(value);
  return Number.isNaN(number) ? 0 : number;
}

/** The quantity a line of this product takes when `value` is asked for. */
export function boundQuantity(product: Product, value: unknown): number {
  let quantity = toNumber(value);
  if (!allowsFractionalSale(product)) quantity = Math.round(quantity);
  quantity = Math.min(quantity, toNumber(product.currentStock));
  quantity = Math.max(quantity, minimumQuantity(product));
  return roundQuantity(quantity);
}

export function setBasketQuantity(
  basket: Basket,
  productId: number | undefined,
  value: unknown,
): Basket {
  const index = basket.findIndex((line) => line.product.id === productId);
  if (index < 0) return basket;
  const line = basket[index];
  const next = basket.slice();
  next[index] = { product: line.product, qty: boundQuantity(line.product, value) };
  return next;
}

export function adjustBasketQuantity(basket: Basket, product: Product, step: number): Basket {
  const line = basket.find((candidate) => candidate.product.id === product.id);
  if (!line) return basket;
  return setBasketQuantity(basket, product.id, line.qty + step);
}

/** The sale by amount: the quantity that `amount` buys, for fractional products with a price. */
export function setQuantityFromAmount(basket: Basket, product: Product, amount: unknown): Basket {
  const price = toNumber(product.sellPrice);
  if (!allowsFractionalSale(product) || !(price > 0)) return basket;
  return setBasketQuantity(basket, product.id, toNumber(amount) / price);
}

export type AddRefusal =
  /** A whole-only product with less than one unit in stock. */
  { kind: 'belowOneUnit'; stock: number } | { kind: 'outOfStock' };

export interface AddResult {
  basket: Basket;
  refusal?: AddRefusal;
}

/** A click on a product card: one more unit, or a new line of at most one unit. */
export function addProductToBasket(basket: Basket, product: Product): AddResult {
  if (product.id === undefined) return { basket };
  const line = basket.find((candidate) => candidate.product.id === product.id);
  if (line) return { basket: setBasketQuantity(basket, product.id, line.qty + 1) };

  const stock = toNumber(product.currentStock);
  if (!allowsFractionalSale(product) && stock < 1) {
    return { basket, refusal: { kind: 'belowOneUnit', stock } };
  }
  const first = Math.min(1, stock);
  if (first <= 0) return { basket, refusal: { kind: 'outOfStock' } };
  return { basket: [...basket, { product, qty: roundQuantity(first) }] };
}

/** The message a refused click shows. */
export function addRefusalMessage(product: Product, refusal: AddRefusal): string {
  if (refusal.kind === 'outOfStock') return 'Stock épuisé.';
  return `Stock disponible : ${quantityText(refusal.stock)} ${productUnitWord(product, refusal.stock)}`;
}

export function removeFromBasket(basket: Basket, productId: number | undefined): Basket {
  return basket.filter((line) => line.product.id !== productId);
}

export function lineAmount(line: BasketLine): number {
  return line.qty * toNumber(line.product.sellPrice);
}

export function basketTotal(basket: Basket): number {
  return basket.reduce((sum, line) => sum + lineAmount(line), 0);
}

export function basketProfit(basket: Basket): number {
  return basket.reduce(
    (sum, line) =>
      sum + line.qty * (toNumber(line.product.sellPrice) - toNumber(line.product.buyPrice)),
    0,
  );
}
