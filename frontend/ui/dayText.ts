// Days as the shop writes them (jj/mm/aaaa) and as forms and records hold them (YYYY-MM-DD).
import { dayOf, dayParts, isDay } from '../database/days';
import { refused, succeeded, type Outcome } from '../database/outcome';
import { plainLabel } from './fieldLabel';

const pad = (n: number) => String(n).padStart(2, '0');

/**
 * The day a typed text means, as 'YYYY-MM-DD', or undefined when it is not a real day.
 * Accepts "17/12/2026", "1/2/2026", "17.12.2026", "17-12-2026" and "17122026", and a day
 * pasted as the forms hold it ("2026-12-17").
 */
export function parseDayText(text: string): string | undefined {
  const trimmed = text.trim();
  if (isDay(trimmed)) return trimmed;
  const match =
    /^(\d{1,2})[/.-](\d{1,2})[/.-](\d{4})$/.exec(trimmed) ??
    /^(\d{2})(\d{2})(\d{4})$/.exec(trimmed);
  if (!match) return undefined;
  const day = dayOf({ year: Number(match[3]), month: Number(match[2]), day: Number(match[1]) });
  return isDay(day) ? day : undefined;
}

/**
 * What a date field hands its form for the text in it: the day as 'YYYY-MM-DD', '' for an
 * empty field, or else the text as typed. No reader of days takes that text for a day, so a
 * half-typed day is refused when the form saves instead of being saved as no day at all.
 */
export function dayFieldValue(text: string): string {
  if (text.trim() === '') return '';
  return parseDayText(text) ?? text;
}

/** The text a date field shows for the value its form holds (a day, '' or a typed text). */
export function dayFieldText(value: string): string {
  return dayParts(value) ? dayTextOf(value) : value;
}

/**
 * Reads a date field's value for saving: the day as 'YYYY-MM-DD', or '' for an empty field
 * (each form says whether it may be empty); a text that is not a day is refused by name.
 */
export function readDayField(value: string, fieldLabel: string): Outcome<string> {
  const day = value.trim();
  if (day === '') return succeeded('');
  return isDay(day)
    ? succeeded(day)
    : refused(`« ${plainLabel(fieldLabel)} » n’est pas une date valide (jj/mm/aaaa).`);
}

/** A 'YYYY-MM-DD' value written jj/mm/aaaa; '' when it is not a real day. */
export function dayTextOf(value: string): string {
  const parts = dayParts(value);
  return parts
    ? `${pad(parts.day)}/${pad(parts.month)}/${String(parts.year).padStart(4, '0')}`
    : '';
}

export const frenchMonthNames = [
  'janvier',
  'février',
  'mars',
  'avril',
  'mai',
  'juin',
  'juillet',
  'août',
  'septembre',
  'octobre',
  'novembre',
  'décembre',
] as const;

/** Monday first, as French calendars are laid out. */
export const frenchWeekDays = ['lun.', 'mar.', 'mer.', 'jeu.', 'ven.', 'sam.', 'dim.'] as const;

/**
 * The days of a month laid out in weeks from Monday: each cell is a day of the month
 * (1–31) or null for the blanks before the first and after the last day.
 */
export function monthGrid(year: number, month: number): (number | null)[][] {
  const first = new Date(Date.UTC(2000, month - 1, 1));
  first.setUTCFullYear(year);
  const leading = (first.getUTCDay() + 6) % 7;
  let daysInMonth = 28;
  while (daysInMonth < 31 && isDay(dayOf({ year, month, day: daysInMonth + 1 }))) daysInMonth += 1;
  const cells: (number | null)[] = [
    ...Array.from({ length: leading }, () => null),
    ...Array.from({ length: daysInMonth }, (_, index) => index + 1),
  ];
  while (cells.length % 7 !== 0) cells.push(null);
  const weeks: (number | null)[][] = [];
  for (let index = 0; index < cells.length; index += 7) weeks.push(cells.slice(index, index + 7));
  return weeks;
}
