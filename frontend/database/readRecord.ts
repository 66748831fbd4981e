// Reading stored records that may not have the shape their type promises (an old version,
// a hand-edited backup, a foreign tool). Pages show such values through these helpers and
// never rewrite the record: what is stored stays as it was.

/** A value shown as text: numbers and flags in their text form, objects as JSON. */
export function readText(value: unknown): string {
  if (typeof value === 'string') return value;
  if (value === undefined || value === null) return '';
  if (typeof value === 'number' || typeof value === 'boolean' || typeof value === 'bigint') {
    return String(value);
  }
  if (value instanceof Date) return Number.isNaN(value.getTime()) ? '' : value.toISOString();
  try {
    return JSON.stringify(value) ?? '';
  } catch {
    // A cyclic or otherwise unprintable object.
    return '';
  }
}

/** A value as a number: numeric text gives its number, anything else that is not a finite number gives 0. */
export function readNumber(value: unknown): number {
  if (typeof value === 'number') return Number.isFinite(value) ? value : 0;
  if (typeof value === 'string') {
    const number = value.trim() === '' ? 0 : Number(value);
    return Number.isFinite(number) ? number : 0;
  }
  if (typeof value === 'boolean') return value ? 1 : 0;
  return 0;
}

/** A value as a list: anything that is not a list counts as empty. */
export function readList<T>(value: unknown): T[] {
  return Array.isArray(value) ? (value as T[]) : [];
}

/** A value as a date: a valid date, or a text or a number of milliseconds that makes one. */
export function readDate(value: unknown): Date | undefined {
  let date: Date | undefined;
  if (value instanceof Date) date = value;
  else if (typeof value === 'string' && value.trim() !== '') date = new Date(value);
  else if (typeof value === 'number') date = new Date(value);
  return date && !Number.isNaN(date.getTime()) ? date : undefined;
}

/** A value as a plain object whose fields can be read; anything else gives an empty one. */
export function readObject(value: unknown): Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value)
    ? (value as Record<string, unknown>)
    : {};
}
