// How a product's unit is named, recognised as a piece unit, and worded for a quantity.
import { formatNumber } from '../database/format';
import { readNumber } from '../database/readRecord';
import type { Product } from '../database/records';

export const pieceUnitLabel = 'PIÈCE';
export const otherUnitValue = 'autre';

export const purchaseUnits = ['SAC', 'BIDON', 'CARTON', 'PAQUET', 'BOÎTE', 'BOUTEILLE', 'BALLE'];
export const saleUnits = ['PIÈCE', 'LITRE', 'KG', 'GRAMME', 'ML', 'METRE', 'AUTRE'];

export function collapseSpaces(text: string): string {
  return text.trim().replace(/\s+/g, ' ');
}

export function normalizeLabel(text: string): string {
  return collapseSpaces(text)
    .normalize('NFD')
    .replace(/[\u0300-\u036f]/g, '')
    .toUpperCase();
}

const pieceLabels = new Set(['PIECE', 'PIECES', 'BAORITRA']);

export function isPieceUnit(unit: string, otherUnit?: string): boolean {
  const label = unit === otherUnitValue ? (otherUnit ?? '') : unit;
  return pieceLabels.has(normalizeLabel(label));
}

export function displayUnit(unit: string, otherUnit?: string): string {
  if (isPieceUnit(unit, otherUnit)) return pieceUnitLabel;
  if (unit === otherUnitValue) return otherUnit ? otherUnit : otherUnitValue;
  return unit;
}

export function unitWord(unit: string, otherUnit: string | undefined, quantity?: unknown): string {
  if (!isPieceUnit(unit, otherUnit)) return displayUnit(unit, otherUnit);
  return Math.abs(Number(quantity)) === 1 ? 'pièce' : 'pièces';
}

/** A stored or computed quantity with at most two decimals, read as every stored figure is. */
export function quantityText(value: unknown): string {
  return formatNumber(readNumber(value), 2);
}

type UnitFields = Pick<Product, 'unit' | 'otherUnit'>;

export function productDisplayUnit(product: UnitFields): string {
  return displayUnit(product.unit, product.otherUnit);
}

export function productUnitWord(product: UnitFields, quantity?: unknown): string {
  return unitWord(product.unit, product.otherUnit, quantity);
}

/** A product is bought in bulk exactly when it has a content that is not 0. */
export function hasContent(product: Pick<Product, 'purchaseUnitQuantity'>): boolean {
  return product.purchaseUnitQuantity !== undefined && product.purchaseUnitQuantity !== 0;
}

export function stockInPurchaseUnits(
  product: Pick<Product, 'currentStock' | 'purchaseUnitQuantity'>,
): number {
  return hasContent(product) ? product.currentStock / product.purchaseUnitQuantity! : 0;
}
