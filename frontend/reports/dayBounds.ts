// Local calendar days written as year-month-day texts, and the moments that bound them: the
// report screens count a day from 00:00:00.000 to 23:59:59.999 local time.

const dayTextPattern = /^(\d{4})-(\d{2})-(\d{2})$/;
const minute = 60_000;

/** The local calendar day of a moment (default now) as year-month-day text; '' for no valid moment. */
export function localToday(moment: Date = new Date()): string {
  const time = moment instanceof Date ? moment.getTime() : Number.NaN;
  if (!Number.isFinite(time)) return '';
  const shifted = new Date(time - moment.getTimezoneOffset() * minute);
  return shifted.toISOString().slice(0, 10);
}

/**
 * The local moment that starts (or, for an end bound, ends) the day named by a
 * year-month-day text, in milliseconds; undefined for any other text or a day that does not
 * exist (the 30th of February).
 */
export function parseDayBound(text: unknown, end = false): number | undefined {
  if (typeof text !== 'string') return undefined;
  const match = dayTextPattern.exec(text);
  if (!match) return undefined;
  const [year, month, day] = match.slice(1).map(Number);
  const moment = new Date(2000, 0, 1);
  // setFullYear keeps years below 100 as they are written.
  moment.setFullYear(year, month - 1, day);
  if (moment.getFullYear() !== year || moment.getMonth() !== month - 1 || moment.getDate() !== day)
    return undefined;
  if (end) moment.setHours(23, 59, 59, 999);
  else moment.setHours(0, 0, 0, 0);
  return moment.getTime();
}

/** Both texts name a day and the start's beginning is not after the end's end. */
export function isValidRange(start: unknown, end: unknown): boolean {
  const from = parseDayBound(start);
  const to = parseDayBound(end, true);
  return from !== undefined && to !== undefined && from <= to;
}

/** The first and last moments of a valid range of days, else undefined. */
export function rangeMoments(start: unknown, end: unknown): { from: Date; to: Date } | undefined {
  const from = parseDayBound(start);
  const to = parseDayBound(end, true);
  if (from === undefined || to === undefined || from > to) return undefined;
  return { from: new Date(from), to: new Date(to) };
}

/** The time of a stored date value, or NaN when it is not a valid date. */
export function momentOf(value: unknown): number {
  return value instanceof Date ? value.getTime() : Number.NaN;
}

/** Whether a stored date lies inside a valid range of days, both ends included. */
export function isInRange(date: unknown, start: unknown, end: unknown): boolean {
  const range = rangeMoments(start, end);
  const time = momentOf(date);
  if (!range || Number.isNaN(time)) return false;
  return time >= range.from.getTime() && time <= range.to.getTime();
}
