// Days and moments. A day is a calendar day written 'YYYY-MM-DD' (the form date fields and
// records hold); a moment is a `Date`. Every reading of a day or of a moment written as text goes
// through here, so that an impossible day (the 30th of February, a 13th month) is refused
// everywhere alike instead of being rolled over into the next month by the engine.

export interface DayParts {
  year: number;
  /** 1–12 */
  month: number;
  /** 1–31 */
  day: number;
}

const dayPattern = /^(\d{4})-(\d{2})-(\d{2})$/;
const twoDigits = (n: number) => String(n).padStart(2, '0');

function isRealDay(year: number, month: number, day: number): boolean {
  if (month < 1 || month > 12 || day < 1) return false;
  // The calendar repeats every 400 years; this also places years 0 and below.
  const check = new Date(0);
  check.setUTCFullYear((((year % 400) + 400) % 400) + 2000, month - 1, day);
  return check.getUTCMonth() === month - 1 && check.getUTCDate() === day;
}

/** The year, month and day of a 'YYYY-MM-DD' text naming a real calendar day; undefined otherwise. */
export function dayParts(text: unknown): DayParts | undefined {
  if (typeof text !== 'string') return undefined;
  const match = dayPattern.exec(text);
  if (!match) return undefined;
  const [year, month, day] = [Number(match[1]), Number(match[2]), Number(match[3])];
  return year >= 1 && isRealDay(year, month, day) ? { year, month, day } : undefined;
}

/** Whether a value is a 'YYYY-MM-DD' text naming a real calendar day. */
export function isDay(text: unknown): text is string {
  return dayParts(text) !== undefined;
}

/** The 'YYYY-MM-DD' text of a year, a month (1–12) and a day. */
export function dayOf({ year, month, day }: DayParts): string {
  return `${String(year).padStart(4, '0')}-${twoDigits(month)}-${twoDigits(day)}`;
}

function isMoment(moment: unknown): moment is Date {
  return moment instanceof Date && !Number.isNaN(moment.getTime());
}

/** The local calendar day of a moment (default now); '' for a value that is no valid moment. */
export function localToday(moment: Date = new Date()): string {
  if (!isMoment(moment)) return '';
  return dayOf({ year: moment.getFullYear(), month: moment.getMonth() + 1, day: moment.getDate() });
}

/** The UTC calendar day of a moment; '' for a value that is no valid moment. */
export function utcDayOf(moment: Date | undefined): string {
  if (!isMoment(moment)) return '';
  return dayOf({
    year: moment.getUTCFullYear(),
    month: moment.getUTCMonth() + 1,
    day: moment.getUTCDate(),
  });
}

/** The local time of day of a moment, as 'HH:MM'. */
export function localTimeOf(moment: Date): string {
  return `${twoDigits(moment.getHours())}:${twoDigits(moment.getMinutes())}`;
}

function localMomentOf(parts: DayParts, hours = 0, minutes = 0, seconds = 0, ms = 0): Date {
  const moment = new Date(2000, 0, 1);
  moment.setFullYear(parts.year, parts.month - 1, parts.day);
  moment.setHours(hours, minutes, seconds, ms);
  return moment;
}

/** A day at a local time of day 'HH:MM' (and seconds); undefined for an impossible day or time. */
export function localMoment(day: string, time: string, seconds = 0): Date | undefined {
  const parts = dayParts(day);
  const clock = /^(\d{2}):(\d{2})$/.exec(time);
  if (!parts || !clock) return undefined;
  const [hours, minutes] = [Number(clock[1]), Number(clock[2])];
  if (hours > 23 || minutes > 59 || seconds < 0 || seconds > 59) return undefined;
  return localMomentOf(parts, hours, minutes, seconds);
}

/** A day at 00:00 local time. */
export function localMidnight(day: string): Date | undefined {
  const parts = dayParts(day);
  return parts && localMomentOf(parts);
}

/** A day at 00:00 UTC: the form in which most chosen days are stored. */
export function utcMidnight(day: string): Date | undefined {
  const parts = dayParts(day);
  if (!parts) return undefined;
  const moment = new Date(0);
  moment.setUTCFullYear(parts.year, parts.month - 1, parts.day);
  return moment;
}

/** The last second of a local day (23:59:59): when something promised for that day falls due. */
export function endOfLocalDay(day: string): Date | undefined {
  return localMoment(day, '23:59', 59);
}

/** The first and last moments of a local day, 00:00:00.000 and 23:59:59.999. */
export function dayBounds(day: unknown): { from: Date; to: Date } | undefined {
  const parts = dayParts(day);
  if (!parts) return undefined;
  return { from: localMomentOf(parts), to: localMomentOf(parts, 23, 59, 59, 999) };
}

/**
 * The moment that starts (or, for an end bound, ends) the local day named by a text, in
 * milliseconds; undefined for any text that names no real day.
 */
export function parseDayBound(text: unknown, end = false): number | undefined {
  const bounds = dayBounds(text);
  if (!bounds) return undefined;
  return (end ? bounds.to : bounds.from).getTime();
}

/** The first and last moments of a range of days, both ends included; undefined unless both texts are days and the start is not after the end. */
export function rangeMoments(start: unknown, end: unknown): { from: Date; to: Date } | undefined {
  const from = dayBounds(start)?.from;
  const to = dayBounds(end)?.to;
  if (!from || !to || from.getTime() > to.getTime()) return undefined;
  return { from, to };
}

/** Both texts name a day and the start's beginning is not after the end's end. */
export function isValidRange(start: unknown, end: unknown): boolean {
  return rangeMoments(start, end) !== undefined;
}

/** Two days in the wrong order: both are whole days and the start comes after the end. */
export function isReversedRange(start: unknown, end: unknown): boolean {
  return isDay(start) && isDay(end) && start > end;
}

/** Whether a stored date value, read as `readMoment` reads it, lies inside a valid range of days. */
export function isInRange(date: unknown, start: unknown, end: unknown): boolean {
  const range = rangeMoments(start, end);
  const time = range && readMoment(date)?.getTime();
  if (!range || time === undefined) return false;
  return time >= range.from.getTime() && time <= range.to.getTime();
}

// ISO-8601 texts as records and backups write moments: a year, a month or a day alone (midnight
// UTC), or a day and a time with an optional zone ("Z" or an offset; none means local time). A
// blank may stand for the "T", as databases and spreadsheets write it.
const momentPattern =
  /^([+-]\d{6}|\d{4})(?:-(\d{2})(?:-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:\.(\d+))?)?(Z|[+-]\d{2}:\d{2})?)?)?)?$/;

/**
 * The moment an ISO-8601 text stands for, read the way the records mean it, or undefined for
 * any other text and for an impossible day or time of day. Read here rather than by the engine,
 * which rolls an impossible day over and whose readings differ from one engine to another.
 */
export function parseMoment(text: string): Date | undefined {
  const match = momentPattern.exec(text.trim());
  if (!match) return undefined;
  const [, yearText, monthText, dayText, hourText, minuteText, secondText, fraction, zone] = match;
  const parts = {
    year: Number(yearText),
    month: Number(monthText ?? 1),
    day: Number(dayText ?? 1),
  };
  // Years before 1 are as foreign to the shop's records as to its date fields.
  if (parts.year < 1 || !isRealDay(parts.year, parts.month, parts.day)) return undefined;
  const [hours, minutes, seconds] = [
    Number(hourText ?? 0),
    Number(minuteText ?? 0),
    Number(secondText ?? 0),
  ];
  if (hours > 23 || minutes > 59 || seconds > 59) return undefined;
  const ms = fraction ? Number(fraction.slice(0, 3).padEnd(3, '0')) : 0;
  if (hourText !== undefined && zone === undefined) {
    return localMomentOf(parts, hours, minutes, seconds, ms);
  }
  const moment = new Date(0);
  moment.setUTCFullYear(parts.year, parts.month - 1, parts.day);
  moment.setUTCHours(hours, minutes, seconds, ms);
  if (zone !== undefined && zone !== 'Z') {
    const sign = zone.startsWith('-') ? -1 : 1;
    const [offsetHours, offsetMinutes] = [Number(zone.slice(1, 3)), Number(zone.slice(4, 6))];
    if (offsetHours > 23 || offsetMinutes > 59) return undefined;
    moment.setTime(moment.getTime() - sign * (offsetHours * 60 + offsetMinutes) * 60_000);
  }
  return isMoment(moment) ? moment : undefined;
}

const monthNames = 'jan feb mar apr may jun jul aug sep oct nov dec'.split(' ');
const monthWord = `(${monthNames.join('|')})[a-z]*\\.?,?`;
// A day written with figures before its year: the engines take "05/07/2026" for the 7th of May,
// the shop's people write it for the 5th of July. Such a text is read by neither.
const figuresBeforeYear = /(?:^|\D)\d{1,2}[-/.]\d{1,2}[-/.]\d{4}(?!\d)/;
// The day written in the other forms the engines read: year first with figures, or a month's
// English name before or after its day.
const writtenDays: readonly [RegExp, (m: RegExpExecArray, year: number) => DayParts][] = [
  [/(?:^|\D)(\d{4})[-/.](\d{1,2})[-/.](\d{1,2})(?!\d)/, (m) => partsOf(m[1], m[2], m[3])],
  [
    new RegExp(`\\b${monthWord}\\s*(\\d{1,2})(?!\\d)`, 'i'),
    (m, year) => namedParts(year, m[1], m[2]),
  ],
  [
    new RegExp(`(?:^|\\D)(\\d{1,2})\\s*${monthWord}`, 'i'),
    (m, year) => namedParts(year, m[2], m[1]),
  ],
];
const clockPattern = /(?:^|\D)(\d{1,2}):(\d{2})(?::(\d{2}))?(?!\d)/;

function partsOf(year: string, month: string, day: string): DayParts {
  return { year: Number(year), month: Number(month), day: Number(day) };
}

function namedParts(year: number, name: string, day: string): DayParts {
  return { year, month: monthNames.indexOf(name.toLowerCase().slice(0, 3)) + 1, day: Number(day) };
}

/**
 * Whether the day and the time of day a text writes are real ones, as far as it writes them in
 * a form the engines read: what the engine would otherwise roll over ("2026-02-30" into March,
 * "24:00" into the next day) is refused here.
 */
function writesRealDayAndTime(text: string): boolean {
  const yearMatch = /(?:^|\D)(\d{4})(?!\d)/.exec(text);
  if (!yearMatch || figuresBeforeYear.test(text)) return false;
  for (const [pattern, read] of writtenDays) {
    const match = pattern.exec(text);
    if (!match) continue;
    const { year, month, day } = read(match, Number(yearMatch[1]));
    if (year < 1 || !isRealDay(year, month, day)) return false;
    break;
  }
  const clock = clockPattern.exec(text);
  return (
    !clock || (Number(clock[1]) <= 23 && Number(clock[2]) <= 59 && Number(clock[3] ?? 0) <= 59)
  );
}

/**
 * The moment a stored text stands for: an ISO-8601 text as `parseMoment` reads it, or any other
 * form the engine's date parser reads ("Tue Jul 15 2026 12:30:05 GMT+0300", "2026/07/15"), provided
 * it writes its year in four figures (the engines make 2001 of "12"), names a real day and time
 * of day, and does not write its day in figures before its year. Undefined otherwise: an
 * impossible day stays unreadable whatever its form.
 */
export function parseMomentText(text: string): Date | undefined {
  const trimmed = text.trim();
  const moment = parseMoment(trimmed);
  if (moment || !writesRealDayAndTime(trimmed)) return moment;
  const read = new Date(Date.parse(trimmed));
  return isMoment(read) && read.getFullYear() >= 1 ? read : undefined;
}

/**
 * A stored value as a moment: a valid date, a text `parseMomentText` reads, or a number of
 * milliseconds; undefined for anything else. The one reading of a stored date: the screens,
 * the date ranges and orders, and the restore all read dates through it.
 */
export function readMoment(value: unknown): Date | undefined {
  let moment: Date | undefined;
  if (value instanceof Date) moment = value;
  else if (typeof value === 'string') moment = parseMomentText(value);
  else if (typeof value === 'number') moment = new Date(value);
  return isMoment(moment) ? moment : undefined;
}
