import { afterEach, describe, expect, it } from 'vitest';
import { parseDayText, readDayField } from '../ui/dayText';
import {
  dayBounds,
  dayOf,
  dayParts,
  endOfLocalDay,
  isInRange,
  isReversedRange,
  isValidRange,
  localMidnight,
  localMoment,
  localToday,
  parseDayBound,
  parseMoment,
  rangeMoments,
  utcDayOf,
  utcMidnight,
} from './days';
import { formatDateTime } from './format';
import { readDate } from './readRecord';

const originalZone = process.env.TZ;
afterEach(() => {
  process.env.TZ = originalZone;
});

const localParts = (moment: Date | undefined) =>
  moment && [
    moment.getFullYear(),
    moment.getMonth() + 1,
    moment.getDate(),
    moment.getHours(),
    moment.getMinutes(),
    moment.getSeconds(),
    moment.getMilliseconds(),
  ];
// Every reader of a 'YYYY-MM-DD' text, whatever it makes of the day, takes the same days and
// refuses the same ones, in a zone east of UTC and in one west of it. A stored date is read more
// widely (see the stored moments below): the last column gives its local day where it differs.
const days: [string | undefined, [number, number, number] | undefined, string?][] = [
  ['2026-03-10', [2026, 3, 10]],
  ['2024-02-29', [2024, 2, 29]],
  ['2000-02-29', [2000, 2, 29]],
  ['2026-12-31', [2026, 12, 31]],
  ['0099-03-10', [99, 3, 10]],
  ['2026-02-30', undefined],
  ['2026-13-01', undefined],
  ['2025-02-29', undefined],
  ['2100-02-29', undefined],
  ['2026-04-31', undefined],
  ['2026-00-10', undefined],
  ['2026-03-00', undefined],
  ['0000-01-01', undefined],
  ['2026-3-10', undefined, '2026-03-10'],
  ['2026-03-10x', undefined],
  ['', undefined],
  [undefined, undefined],
];

describe.each(['Indian/Antananarivo', 'America/New_York'])('days in %s', (zone) => {
  it.each(days)('%j', (text, expected, storedDay) => {
    process.env.TZ = zone;
    const parts = dayParts(text);
    const bounds = dayBounds(text);
    const read = {
      parts: parts && [parts.year, parts.month, parts.day],
      start: localParts(bounds?.from),
      end: localParts(bounds?.to),
      startBound: parseDayBound(text),
      endBound: parseDayBound(text, true),
      localMidnight: localParts(localMidnight(text ?? '')),
      dueAtEight: localParts(localMoment(text ?? '', '08:00')),
      endOfDay: localParts(endOfLocalDay(text ?? '')),
      utcMidnight: utcMidnight(text ?? '')?.toISOString(),
      stored: readDate(text)?.toISOString(),
      field: readDayField(text ?? '', 'Date').ok,
      typed: parseDayText(text ?? ''),
      shown: formatDateTime(text) !== '-',
    };
    if (!expected) {
      expect(read).toEqual({
        parts: undefined,
        start: undefined,
        end: undefined,
        startBound: undefined,
        endBound: undefined,
        localMidnight: undefined,
        dueAtEight: undefined,
        endOfDay: undefined,
        utcMidnight: undefined,
        stored: storedDay && localMidnight(storedDay)?.toISOString(),
        // An empty field is no day, but a field may be left empty.
        field: text === '' || text === undefined,
        typed: undefined,
        shown: storedDay !== undefined,
      });
      return;
    }
    expect(read).toEqual({
      parts: expected,
      start: [...expected, 0, 0, 0, 0],
      end: [...expected, 23, 59, 59, 999],
      startBound: bounds!.from.getTime(),
      endBound: bounds!.to.getTime(),
      localMidnight: [...expected, 0, 0, 0, 0],
      dueAtEight: [...expected, 8, 0, 0, 0],
      endOfDay: [...expected, 23, 59, 59, 0],
      utcMidnight: `${text}T00:00:00.000Z`,
      stored: `${text}T00:00:00.000Z`,
      field: true,
      typed: text,
      shown: true,
    });
    expect(dayOf(parts!)).toBe(text);
    expect(localToday(bounds!.from)).toBe(text);
    expect(localToday(bounds!.to)).toBe(text);
    expect(utcDayOf(utcMidnight(text!))).toBe(text);
  });
});

describe('what is not exactly a day', () => {
  it('blanks around a day: the day readers refuse it, the readers of fields and records trim first', () => {
    expect(dayParts(' 2026-03-10')).toBeUndefined();
    expect(parseDayBound(' 2026-03-10')).toBeUndefined();
    expect(readDayField(' 2026-03-10 ', 'Date')).toEqual({ ok: true, value: '2026-03-10' });
    expect(parseDayText(' 2026-03-10 ')).toBe('2026-03-10');
    expect(utcDayOf(readDate(' 2026-03-10 '))).toBe('2026-03-10');
  });

  it.each([
    ['2026-03-10', '24:00'],
    ['2026-03-10', '12:60'],
    ['2026-03-10', '8:00'],
    ['2026-02-30', '08:00'],
  ])('localMoment(%j, %j) is no moment', (day, time) => {
    expect(localMoment(day, time)).toBeUndefined();
  });
});

describe('the local day of a moment', () => {
  it.each([
    ['Indian/Antananarivo', new Date('2026-03-09T21:30:00Z'), '2026-03-10'],
    ['Indian/Antananarivo', new Date('2026-03-10T20:59:00Z'), '2026-03-10'],
    ['America/New_York', new Date('2026-03-10T03:30:00Z'), '2026-03-09'],
  ])('in %s, %s falls on %s', (zone, moment, day) => {
    process.env.TZ = zone;
    expect(localToday(moment)).toBe(day);
  });

  it('is empty for no valid moment, and the UTC day too', () => {
    expect(localToday(new Date(Number.NaN))).toBe('');
    expect(utcDayOf(new Date(Number.NaN))).toBe('');
    expect(utcDayOf(undefined)).toBe('');
  });

  it('stays on the day just after midnight and just before the next', () => {
    expect(localToday(new Date(2026, 2, 10, 0, 30))).toBe('2026-03-10');
    expect(localToday(new Date(2026, 2, 10, 23, 59))).toBe('2026-03-10');
  });
});

describe('ranges of days', () => {
  it.each([
    ['2026-03-10', '2026-03-10', true, false],
    ['2026-03-09', '2026-03-10', true, false],
    ['2026-03-11', '2026-03-10', false, true],
    ['', '2026-03-10', false, false],
    ['2026-02-30', '2026-03-10', false, false],
    // A day half typed in one field is not a reversed range, whatever its text sorts as.
    ['2026-03-1', '2026-03-10', false, false],
    ['2026-03-10', '2026-0', false, false],
    ['31/03/2026', '2026-03-10', false, false],
  ])('%j to %j: valid %s, reversed %s', (start, end, valid, reversed) => {
    expect(isValidRange(start, end)).toBe(valid);
    expect(rangeMoments(start, end) !== undefined).toBe(valid);
    expect(isReversedRange(start, end)).toBe(reversed);
  });

  it.each([
    [new Date(2026, 2, 10, 0, 0, 0, 0), true],
    [new Date(2026, 2, 10, 23, 59, 59, 999), true],
    [new Date(2026, 2, 9, 23, 59, 59, 999), false],
    [new Date(2026, 2, 11), false],
    [new Date(Number.NaN), false],
    [undefined, false],
    ['2026-03-10T10:00:00', true],
    ['2026-03-10 23:59:59', true],
    ['Tue Mar 10 2026 12:00:00', true],
    ['2026-03-11T00:00:00', false],
    ['2026-02-38T10:00:00', false],
    [Number.NaN, false],
  ])('isInRange(%s) for the 10th alone is %s', (date, inside) => {
    expect(isInRange(date, '2026-03-10', '2026-03-10')).toBe(inside);
    expect(isInRange(date, '2026-03-11', '2026-03-10')).toBe(false);
  });
});

describe('moments written as ISO-8601 text', () => {
  it.each<[string, string | undefined]>([
    ['2026-07-05T09:07:59', 'local 2026-07-05 09:07:59'],
    ['2026-07-05T09:07', 'local 2026-07-05 09:07:00'],
    ['2026-07-05T23:30:00Z', '2026-07-05T23:30:00.000Z'],
    ['2026-07-05T10:00:00+01:00', '2026-07-05T09:00:00.000Z'],
    ['2026-07-05T10:00:00.5-02:30', '2026-07-05T12:30:00.500Z'],
    ['2026-07', '2026-07-01T00:00:00.000Z'],
    ['2026', '2026-01-01T00:00:00.000Z'],
    ['+012026-07-05', '+012026-07-05T00:00:00.000Z'],
    ['2026-02-30T10:00:00Z', undefined],
    ['2026-13', undefined],
    ['2026-07-05T24:00:00', undefined],
    ['2026-07-05T10:60', undefined],
    ['2026-07-05T10:00:60Z', undefined],
    ['2026-07-05T10:00+24:00', undefined],
    ['-000001-01-01', undefined],
    ['2026-07-05 10:00', 'local 2026-07-05 10:00:00'],
    ['2026-07-05 10:00:00+03:00', '2026-07-05T07:00:00.000Z'],
    ['Sun Jul 05 2026', undefined],
  ])('%j', (text, expected) => {
    process.env.TZ = 'Indian/Antananarivo';
    const moment = parseMoment(text);
    if (expected?.startsWith('local ')) {
      const [day, time] = expected.slice(6).split(' ');
      expect(`${localToday(moment)} ${moment!.toTimeString().slice(0, 8)}`).toBe(`${day} ${time}`);
    } else {
      expect(moment?.toISOString()).toBe(expected);
    }
  });
});

// The one reading of a stored date, which the screens, the date ranges and orders and the restore
// share: ISO-8601, the other forms the engine reads, and milliseconds; never an impossible day.
describe('stored moments', () => {
  it.each<[unknown, string | undefined]>([
    [new Date('2026-07-15T09:30:05.000Z'), '2026-07-15T09:30:05.000Z'],
    ['2026-07-15T09:30:05.000Z', '2026-07-15T09:30:05.000Z'],
    ['2026-07-15 10:00:00', '2026-07-15T07:00:00.000Z'],
    ['Tue Jul 15 2026 12:30:05 GMT+0300', '2026-07-15T09:30:05.000Z'],
    ['Wed, 15 Jul 2026 09:30:05 GMT', '2026-07-15T09:30:05.000Z'],
    ['2026/07/15 10:00', '2026-07-15T07:00:00.000Z'],
    ['2026-07-15T12:30:05+0300', '2026-07-15T09:30:05.000Z'],
    ['15 July 2026', '2026-07-14T21:00:00.000Z'],
    [1_784_107_805_000, '2026-07-15T09:30:05.000Z'],
    ['2026-02-30T10:00:00.000Z', undefined],
    ['2026-02-30 10:00:00', undefined],
    ['Feb 30 2026', undefined],
    ['30 Feb 2026 10:00', undefined],
    ['2026/02/30', undefined],
    ['Jul 15 2026 23:60', undefined],
    ['2026-07-15T24:00:00', undefined],
    ['2026-07-15T24:00:00+0300', undefined],
    // The engines read the first figures as the month; the shop writes the day first.
    ['05/07/2026', undefined],
    // Without a year the engines make one up (2001).
    ['12', undefined],
    ['pas une date', undefined],
    ['', undefined],
    [new Date(Number.NaN), undefined],
    [Number.NaN, undefined],
    [9e15, undefined],
    [null, undefined],
    [{}, undefined],
  ])('%j', (stored, expected) => {
    process.env.TZ = 'Indian/Antananarivo';
    expect(readDate(stored)?.toISOString()).toBe(expected);
  });
});
