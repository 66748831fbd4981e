import { describe, expect, it } from 'vitest';
import {
  readDate,
  readFigure,
  readKey,
  readKeys,
  readList,
  readManualInventory,
  readNumber,
  readObject,
  readProduct,
  readPurchaseOrder,
  readStockMovement,
  readText,
  type StoredFigure,
} from './readRecord';

describe('reading odd stored values', () => {
  it.each([
    ['Riz', 'Riz'],
    [12, '12'],
    [false, 'false'],
    [{ first: 'Jean' }, '{"first":"Jean"}'],
    [['a'], '["a"]'],
    [null, ''],
    [undefined, ''],
  ])('readText(%j) is %j', (value, text) => {
    expect(readText(value)).toBe(text);
  });

  it('reads a cyclic object as empty text rather than failing', () => {
    const cyclic: Record<string, unknown> = {};
    cyclic.self = cyclic;
    expect(readText(cyclic)).toBe('');
  });

  it.each([
    [12.5, 12.5],
    ['12.5', 12.5],
    [' 7 ', 7],
    ['', 0],
    ['douze', 0],
    ['1 000', 1000],
    ['12,5', 12.5],
    ['150.000', 0],
    ['1e5', 0],
    [Number.NaN, 0],
    [Infinity, 0],
    [null, 0],
    [undefined, 0],
    [true, 1],
    [{ value: 3 }, 0],
    [[3], 0],
  ])('readNumber(%j) is %d', (value, number) => {
    expect(readNumber(value)).toBe(number);
  });

  it.each<[unknown, StoredFigure]>([
    [12, { kind: 'number', value: 12 }],
    ['1\u202f000,5', { kind: 'number', value: 1000.5 }],
    [undefined, { kind: 'absent' }],
    [null, { kind: 'absent' }],
    ['  ', { kind: 'absent' }],
    ['150.000', { kind: 'unreadable' }],
    ['abc', { kind: 'unreadable' }],
    [Number.NaN, { kind: 'unreadable' }],
    [-Infinity, { kind: 'unreadable' }],
    [{}, { kind: 'unreadable' }],
  ])(
    'readFigure(%j) tells a figure, an absent one and one that reads as no number',
    (value, figure) => {
      expect(readFigure(value)).toEqual(figure);
    },
  );

  it('reads references as whole numbers, from digits stored as text too', () => {
    expect([5, ' 5 ', '12', 2.5, 'x', '-3', null, {}].map(readKey)).toEqual([
      5,
      5,
      12,
      undefined,
      undefined,
      undefined,
      undefined,
      undefined,
    ]);
    expect(readKeys([3, '3', 'x', 4])).toEqual([3, 4]);
  });

  it('reads lists, objects and dates without trusting their kind', () => {
    expect(readList([1, 2])).toEqual([1, 2]);
    expect(readList('items')).toEqual([]);
    expect(readList({ length: 2 })).toEqual([]);
    expect(readObject(null)).toEqual({});
    expect(readObject(['x'])).toEqual({});
    expect(readDate('2026-12-17T10:00:00.000Z')?.toISOString()).toBe('2026-12-17T10:00:00.000Z');
    expect(readDate(0)?.getTime()).toBe(0);
    for (const bad of ['pas une date', '', new Date(Number.NaN), null, {}, undefined]) {
      expect(readDate(bad)).toBeUndefined();
    }
  });
});

describe('records as pages show them', () => {
  it('gives a product text names, numeric figures and a unit, leaving the stored record alone', () => {
    const stored = { id: 4, name: 123, currentStock: '5', sellPrice: null, buyPrice: 'cher' };
    const shown = readProduct(stored);
    expect(shown).toMatchObject({
      id: 4,
      name: '123',
      unit: 'autre',
      otherUnit: '',
      currentStock: 5,
      sellPrice: 0,
      buyPrice: 0,
      allowFractionSale: true,
    });
    expect(stored).toEqual({
      id: 4,
      name: 123,
      currentStock: '5',
      sellPrice: null,
      buyPrice: 'cher',
    });
  });

  it('gives a stock movement the figures every other stored figure reads as', () => {
    const stored = {
      productId: '3',
      userId: '7',
      quantityAdded: '-2,5',
      previousStock: '12,5',
      newStock: '1 000',
      costPriceAtTime: 'x',
      comment: { a: 1 },
    };
    expect(readStockMovement(stored)).toMatchObject({
      productId: 3,
      userId: '7',
      quantityAdded: -2.5,
      previousStock: 12.5,
      newStock: 1000,
      costPriceAtTime: 0,
      sellPriceAtTime: 0,
      comment: '{"a":1}',
    });
  });

  it('gives inventories and orders lists of well-formed lines', () => {
    expect(readManualInventory({ title: 5, items: 'pas une liste' })).toMatchObject({
      title: '5',
      items: [],
    });
    expect(
      readManualInventory({ items: [null, 3, { productName: { a: 1 }, countedQuantity: '2' }] })
        .items,
    ).toEqual([
      { productName: '{"a":1}', theoreticalQuantity: 0, countedQuantity: 2, observation: '' },
    ]);
    expect(readPurchaseOrder({ items: { a: 1 }, total: 'x' })).toMatchObject({
      items: [],
      total: 0,
    });
  });
});
