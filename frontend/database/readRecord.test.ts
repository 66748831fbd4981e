import { describe, expect, it } from 'vitest';
import { readDate, readList, readNumber, readObject, readText } from './readRecord';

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
