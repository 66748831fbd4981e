import { describe, expect, it } from 'vitest';
import type { Product } from '../database/records';
import { roundTo } from './rounding';
import {
  displayUnit,
  isPieceUnit,
  normalizeLabel,
  quantityText,
  stockInPurchaseUnits,
  unitWord,
} from './units';

const nnbsp = '\u202f';

describe('unit labels', () => {
  it.each([
    // unit, otherUnit, piece?, shown as
    ['autre', ' pièce ', true, 'PIÈCE'],
    ['autre', 'Pieces', true, 'PIÈCE'],
    ['autre', 'baoritra', true, 'PIÈCE'],
    ['autre', 'PIÈ CE', false, 'PIÈ CE'],
    ['BAORITRA', undefined, true, 'PIÈCE'],
    ['SACHET', undefined, false, 'SACHET'],
    ['autre', undefined, false, 'autre'],
    ['autre', '', false, 'autre'],
    ['autre', 'Kg', false, 'Kg'],
  ])('%s / %s: piece %s, shown %s', (unit, other, piece, shown) => {
    expect(isPieceUnit(unit, other)).toBe(piece);
    expect(displayUnit(unit, other)).toBe(shown);
  });

  it('normalises blanks, accents and case', () => {
    expect(normalizeLabel('  pièces \t ')).toBe('PIECES');
    expect(normalizeLabel(' sac   de  riz ')).toBe('SAC DE RIZ');
  });

  it.each([
    [1, 'pièce'],
    [-1, 'pièce'],
    ['1', 'pièce'],
    [0, 'pièces'],
    [0.5, 'pièces'],
    [2, 'pièces'],
    [undefined, 'pièces'],
  ])('a piece unit with quantity %s reads %s', (quantity, word) => {
    expect(unitWord('autre', 'PIÈCE', quantity)).toBe(word);
  });

  it('any other unit keeps its label whatever the quantity', () => {
    for (const quantity of [0, 1, 2.5]) expect(unitWord('autre', 'Kg', quantity)).toBe('Kg');
  });
});

describe('quantities', () => {
  it.each([
    [2345.678, `2${nnbsp}345,68`],
    ['', '0'],
    ['abc', '0'],
    [undefined, '0'],
    [5.5, '5,5'],
    ['12,5', '12,5'],
    ['1 000', `1${nnbsp}000`],
  ])('quantityText(%s) is %s', (value, text) => {
    expect(quantityText(value)).toBe(text);
  });

  it('counts stock in purchase units only with a content', () => {
    const rice = { currentStock: 275, purchaseUnitQuantity: 50 } as Product;
    expect(stockInPurchaseUnits(rice)).toBe(5.5);
    expect(stockInPurchaseUnits({ ...rice, purchaseUnitQuantity: undefined })).toBe(0);
    expect(stockInPurchaseUnits({ ...rice, purchaseUnitQuantity: 0 })).toBe(0);
  });

  it.each([
    [1.005, 2, 1],
    [0.125, 2, 0.13],
    [-0.125, 2, -0.13],
    [333.333333, 2, 333.33],
    [0.1 + 0.2, 6, 0.3],
    [2.5, 0, 3],
    [-2.5, 0, -3],
    [1234.5678915, 6, 1234.567892],
  ])('roundTo(%s, %s) is %s', (value, decimals, rounded) => {
    expect(roundTo(value, decimals)).toBe(rounded);
  });
});
