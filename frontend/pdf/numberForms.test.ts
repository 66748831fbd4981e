import { afterEach, describe, expect, it } from 'vitest';
import { defaultInvoiceFormat } from './invoiceFormat';
import { formatPdfMoney, formatPdfNumber, invoiceNumber } from './numberForms';

describe('number forms inside documents', () => {
  it.each([
    [1500, undefined, '1.500'],
    [1.5, undefined, '1,5'],
    [1_000_000, undefined, '1.000.000'],
    [-2345.678, undefined, '-2.345,68'],
    [2345.6789, 3, '2.345,679'],
    [Number.NaN, undefined, '0'],
  ])('formatPdfNumber(%s, %s) is %s', (value, decimals, text) => {
    expect(formatPdfNumber(value, decimals)).toBe(text);
  });

  it.each([
    [2000, '2.000 Ar'],
    ['abc', '0 Ar'],
    [undefined, '0 Ar'],
    [1234567.891, '1.234.567,89 Ar'],
  ])('formatPdfMoney(%s) is %s', (value, text) => {
    expect(formatPdfMoney(value)).toBe(text);
  });

  it.each([
    [7, 'FAC-000007'],
    [42, 'FAC-000042'],
    [123456, 'FAC-123456'],
    [12345678, 'FAC-12345678'],
  ])('invoice number of sale %s is %s', (id, text) => {
    expect(invoiceNumber(id)).toBe(text);
  });
});

describe('default invoice format', () => {
  afterEach(() => localStorage.clear());

  it.each([
    [null, 'A4'],
    ['THERMAL', 'THERMAL_80'],
    ['THERMAL_58', 'THERMAL_58'],
    ['THERMAL_80', 'THERMAL_80'],
    ['A4', 'A4'],
    ['thermal_58', 'A4'],
    ['', 'A4'],
  ])('stored %s gives %s', (stored, format) => {
    if (stored !== null) localStorage.setItem('grossiste-default-invoice-format', stored);
    expect(defaultInvoiceFormat()).toBe(format);
  });
});
