import { describe, expect, it } from 'vitest';
import {
  dayFieldText,
  dayFieldValue,
  dayTextOf,
  monthGrid,
  parseDayText,
  readDayField,
} from './dayText';
import { parseTimeText } from './timeText';

describe('parseDayText', () => {
  it.each([
    ['17/12/2026', '2026-12-17'],
    ['1/2/2026', '2026-02-01'],
    [' 17.12.2026 ', '2026-12-17'],
    ['17-12-2026', '2026-12-17'],
    ['17122026', '2026-12-17'],
    ['29/02/2028', '2028-02-29'],
    [' 2026-12-17 ', '2026-12-17'],
  ])('reads %j as %j', (text, value) => {
    expect(parseDayText(text)).toBe(value);
  });

  it.each([
    '',
    '30/02/2026',
    '29/02/2026',
    '31/04/2026',
    '00/01/2026',
    '12/13/2026',
    '17/12/26',
    '12/13',
    '1/1/26x',
    '2026-02-30',
    '17/12/2026x',
  ])('refuses %j', (text) => {
    expect(parseDayText(text)).toBeUndefined();
  });
});

describe('what a date field hands its form, and how the form reads it', () => {
  it.each([
    ['', '', { ok: true, value: '' }],
    ['   ', '', { ok: true, value: '' }],
    ['1/2/2026', '2026-02-01', { ok: true, value: '2026-02-01' }],
    ['31/02/2026', '31/02/2026', 'refused'],
    ['12/13', '12/13', 'refused'],
    ['1/1/26x', '1/1/26x', 'refused'],
    // A day in the form's own shape that does not exist is no day either.
    ['2026-02-30', '2026-02-30', 'refused'],
  ] as const)('%j', (text, value, read) => {
    expect(dayFieldValue(text)).toBe(value);
    expect(readDayField(value, 'Échéance *')).toEqual(
      read === 'refused'
        ? { ok: false, message: '« Échéance » n’est pas une date valide (jj/mm/aaaa).' }
        : read,
    );
    // The field shows a held text again as typed.
    if (read === 'refused') expect(dayFieldText(value)).toBe(text);
  });
});

describe('dayTextOf', () => {
  it('writes a stored day jj/mm/aaaa and nothing for a value that is not a day', () => {
    expect(dayTextOf('2026-12-17')).toBe('17/12/2026');
    expect(dayTextOf('2026-02-30')).toBe('');
    expect(dayTextOf('')).toBe('');
  });
});

describe('monthGrid', () => {
  it('lays a month out from Monday', () => {
    // 1 December 2026 is a Tuesday.
    const weeks = monthGrid(2026, 12);
    expect(weeks[0]).toEqual([null, 1, 2, 3, 4, 5, 6]);
    expect(weeks.at(-1)).toEqual([28, 29, 30, 31, null, null, null]);
  });

  it('knows leap years', () => {
    expect(monthGrid(2028, 2).flat().filter(Boolean).length).toBe(29);
    expect(monthGrid(2026, 2).flat().filter(Boolean).length).toBe(28);
    expect(monthGrid(2100, 2).flat().filter(Boolean).length).toBe(28);
  });
});

describe('parseTimeText', () => {
  it.each([
    ['14:30', '14:30'],
    ['9:05', '09:05'],
    ['14h30', '14:30'],
    ['8h', '08:00'],
    ['1430', '14:30'],
  ])('reads %j as %j', (text, value) => {
    expect(parseTimeText(text)).toBe(value);
  });

  it.each(['', '24:00', '12:60', '7', '12:3', 'midi'])('refuses %j', (text) => {
    expect(parseTimeText(text)).toBeUndefined();
  });
});
