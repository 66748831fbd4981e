import { describe, expect, it } from 'vitest';
import { readNumberText } from '../database/numberText';
import { numberFieldText, parseNumberText, readNumberField } from './numberText';

describe('parseNumberText', () => {
  it.each([
    ['10 000', 10000],
    ['10\u00a0000', 10000],
    ['10\u202f000,50', 10000.5],
    ['1 234 567', 1234567],
    ['1,5', 1.5],
    ['1.5', 1.5],
    ['  42  ', 42],
    ['-3', -3],
    ['+3', 3],
    ['0,75', 0.75],
    [',5', 0.5],
    ['-0', 0],
    ['0012', 12],
    // A dot before one, two or four digits, or after a zero, is a decimal point beyond doubt.
    ['1.50', 1.5],
    ['1.5000', 1.5],
    ['0.500', 0.5],
    ['.125', 0.125],
  ])('reads %j as %d', (text, expected) => {
    expect(parseNumberText(text)).toBe(expected);
  });

  it.each([
    '',
    '  ',
    'abc',
    '12abc',
    '1,2,3',
    '1.000,50',
    '10 00',
    '1 0000',
    '5,',
    '-',
    ',',
    '1e5',
    'Infinity',
    '0x10',
    '12 abc',
  ])('refuses %j', (text) => {
    expect(parseNumberText(text)).toBeUndefined();
  });

  // Documents print 150 000 as "150.000": a dot before exactly three digits may mean either.
  it.each(['150.000', '-2.500', '1.500.000', '1 500.000', '1500.000', ' 12.345 '])(
    'takes %j as neither of its two readings',
    (text) => {
      expect(readNumberText(text)).toEqual({ kind: 'ambiguous' });
      expect(parseNumberText(text)).toBeUndefined();
    },
  );
});

describe('readNumberField', () => {
  it('gives the number meant or a refusal naming the field', () => {
    expect(readNumberField('10 000', 'Fond de caisse initial (Ar)')).toEqual({
      ok: true,
      value: 10000,
    });
    expect(readNumberField('12abc', 'Prix de vente *')).toEqual({
      ok: false,
      message: '« Prix de vente » n’est pas un nombre valide.',
    });
    expect(readNumberField('150.000', 'PRIX DE VENTE / UNITÉ *')).toEqual({
      ok: false,
      message: '« PRIX DE VENTE / UNITÉ » : le point est ambigu, écrivez 150 000 ou 150,5.',
    });
  });

  it('refuses an empty field unless the form says what it counts as', () => {
    expect(readNumberField(' ', 'Quantité')).toEqual({
      ok: false,
      message: '« Quantité » doit être renseigné.',
    });
    expect(readNumberField('', 'Quantité', 0)).toEqual({ ok: true, value: 0 });
  });
});

describe('numberFieldText', () => {
  it.each([
    [1.5, '1,5'],
    [10000, '10000'],
    [0.000001, '0,000001'],
    [0.1 + 0.2, '0,3'],
    [Number.NaN, ''],
  ])('writes %d as %j, which reads back', (value, text) => {
    expect(numberFieldText(value)).toBe(text);
    if (text !== '') expect(parseNumberText(text)).toBeCloseTo(value, 6);
  });
});
