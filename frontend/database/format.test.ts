import { afterEach, describe, expect, it } from 'vitest';
import { formatDateTime, formatMoney, formatNumber } from './format';

const g = '\u202f';

describe('formatNumber', () => {
  it.each<[unknown, number | undefined, string]>([
    [2500000.891, undefined, `2${g}500${g}000,89`],
    [-2345.5, undefined, `-2${g}345,5`],
    [0.5, undefined, '0,5'],
    [1500, undefined, `1${g}500`],
    [999, undefined, '999'],
    [2345.5, undefined, `2${g}345,5`],
    [3.1, undefined, '3,1'],
    [2345.6789, 3, `2${g}345,679`],
    [2345.6789, 0, `2${g}346`],
    // half away from zero on the shortest decimal text
    [1.005, undefined, '1,01'],
    [2.675, undefined, '2,68'],
    [0.005, undefined, '0,01'],
    [999.995, undefined, `1${g}000`],
    [2.5, 0, '3'],
    [-2.5, 0, '-3'],
    [0.125, 2, '0,13'],
    // signs around zero
    [-0.004, undefined, '-0'],
    [-0.001, 2, '-0'],
    [-0, undefined, '-0'],
    [0, undefined, '0'],
    // conversion of other values
    ['12,5', undefined, '0'],
    [' 12.5 ', undefined, '12,5'],
    ['abc', undefined, '0'],
    ['', undefined, '0'],
    [undefined, undefined, '0'],
    [null, undefined, '0'],
    [true, undefined, '1'],
    [false, undefined, '0'],
    [Infinity, undefined, '0'],
    [NaN, undefined, '0'],
    [Symbol('x'), undefined, '0'],
    // magnitudes written in exponent form by the platform
    [1e21, 0, `1${g}000${g}000${g}000${g}000${g}000${g}000${g}000`],
    [1e-7, 2, '0'],
    [123456789.125, 2, `123${g}456${g}789,13`],
  ])('formatNumber(%o, %o) is %s', (value, decimals, expected) => {
    expect(formatNumber(value, decimals)).toBe(expected);
  });
});

describe('formatMoney', () => {
  it.each<[unknown, string]>([
    [1500, `1${g}500 Ar`],
    [2345.678, `2${g}345,68 Ar`],
    [undefined, '0 Ar'],
    ['abc', '0 Ar'],
    [-Infinity, '0 Ar'],
    [15000, `15${g}000 Ar`],
  ])('formatMoney(%o) is %s', (value, expected) => {
    expect(formatMoney(value)).toBe(expected);
  });
});

// Node applies a change of TZ at once, so each zone is taken in turn in this process.
const zones: { zone: string; cases: [unknown, string][] }[] = [
  {
    zone: 'Indian/Antananarivo', // UTC+3
    cases: [
      ['2026-07-05', '05/07/2026 03:00'],
      ['2026-07-05T23:30:00Z', '06/07/2026 02:30'],
      ['2026-07-05T09:07:59', '05/07/2026 09:07'],
      ['2026-07-05T00:00:00', '05/07/2026 00:00'],
      ['2026-07-05T10:00:00+01:00', '05/07/2026 12:00'],
      [new Date(Date.UTC(2026, 0, 1, 20, 59, 59, 999)), '01/01/2026 23:59'],
    ],
  },
  {
    zone: 'America/New_York', // UTC-4 in July, UTC-5 in January
    cases: [
      ['2026-07-05', '04/07/2026 20:00'],
      ['2026-07-05T23:30:00Z', '05/07/2026 19:30'],
      ['2026-07-05T09:07:59', '05/07/2026 09:07'],
      ['2026-01-10T12:00:00.000Z', '10/01/2026 07:00'],
    ],
  },
];

describe('formatDateTime', () => {
  const originalZone = process.env.TZ;
  afterEach(() => {
    process.env.TZ = originalZone;
  });

  for (const { zone, cases } of zones) {
    it(`writes local day and time in ${zone}`, () => {
      process.env.TZ = zone;
      for (const [value, expected] of cases) {
        expect(formatDateTime(value), String(value)).toBe(expected);
      }
    });
  }

  it.each<[unknown]>([
    [undefined],
    [null],
    [''],
    [false],
    [0],
    [new Date(NaN)],
    ['pas une date'],
    ['05/07/2026'],
    ['2026-13-45'],
    ['2026-02-30'],
    ['2025-02-29T10:00:00Z'],
    [{}],
  ])('gives "-" for %o', (value) => {
    expect(formatDateTime(value)).toBe('-');
  });
});
