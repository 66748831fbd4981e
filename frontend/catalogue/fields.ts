// Reading the text of form fields as numbers and days.

/** A typed number: an empty field counts as 0. */
export function fieldNumber(text: string): number {
  return text.trim() === '' ? 0 : Number(text);
}

/** The local calendar day of a date, written year-month-day (the form of a date input). */
export function localIsoDay(date: Date): string {
  const pad = (n: number) => String(n).padStart(2, '0');
  return `${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}`;
}

function dayParts(day: string): [number, number, number] | null {
  const match = /^(\d{4})-(\d{2})-(\d{2})$/.exec(day.trim());
  if (!match) return null;
  const [year, month, date] = [Number(match[1]), Number(match[2]), Number(match[3])];
  const check = new Date(Date.UTC(year, month - 1, date));
  if (check.getUTCMonth() !== month - 1 || check.getUTCDate() !== date) return null;
  return [year, month, date];
}

/** The day at 00:00 local time, or null when the text is not a valid day. */
export function localMidnight(day: string): Date | null {
  const parts = dayParts(day);
  if (!parts) return null;
  const date = new Date(parts[0], parts[1] - 1, parts[2]);
  date.setFullYear(parts[0]);
  return date;
}

/** The day at 00:00 UTC, or null when the text is not a valid day. */
export function utcMidnight(day: string): Date | null {
  const parts = dayParts(day);
  if (!parts) return null;
  const date = new Date(Date.UTC(parts[0], parts[1] - 1, parts[2]));
  date.setUTCFullYear(parts[0]);
  return date;
}
