// Reads through a date index. IndexedDB orders keys by kind before value: numbers, then dates,
// then texts, then binaries and lists. A range of dates thus misses a moment stored as text or as
// milliseconds, an open range takes every text, and a date order puts every text first or last
// whatever it says. Here the dates are read by an index range, in order; the keys of the other
// kinds, few in a shop's store, are read apart, whole, and placed by the moment `readMoment`
// gives them. A key that reads as no moment is in no span and, when asked for, comes after all
// the others.
import type { Collection, Table } from 'dexie';
import { readMoment } from './days';

/** The moments a read covers, both ends included; a missing end is open. */
export interface MomentSpan {
  from?: Date;
  to?: Date;
}

export interface DatedRead<T> {
  span?: MomentSpan;
  /** Only the records that pass; the limit counts those alone. */
  keep?: (record: T) => boolean;
  limit?: number;
  /** The records whose indexed value reads as no moment too, after all the others. */
  withUnreadable?: boolean;
}

type Dated<T> = Table<T, number>;

// The furthest moments a date can hold, either side of 1970.
const earliest = new Date(-8.64e15);
const latest = new Date(8.64e15);

function spanTimes(span: MomentSpan): [number, number] {
  return [(span.from ?? earliest).getTime(), (span.to ?? latest).getTime()];
}

/** The date keys inside the span, in the index's order. */
function datesIn<T>(table: Dated<T>, index: string, span: MomentSpan): Collection<T> {
  return table.where(index).between(span.from ?? earliest, span.to ?? latest, true, true);
}

/** The keys of the other kinds: numbers (below every date), then texts, binaries and lists. */
function otherKeys<T>(table: Dated<T>, index: string): Collection<T>[] {
  return [table.where(index).below(earliest), table.where(index).above(latest)];
}

function momentOf(record: unknown, index: string): number | undefined {
  return readMoment((record as Record<string, unknown>)[index])?.getTime();
}

function inSpan(time: number | undefined, [from, to]: [number, number]): time is number {
  return time !== undefined && time >= from && time <= to;
}

/**
 * Visits, in no set order, each record whose indexed value reads as a moment inside the span:
 * for sums, which need no order.
 */
export async function eachInSpan<T>(
  table: Dated<T>,
  index: string,
  span: MomentSpan,
  visit: (record: T) => void,
): Promise<void> {
  const times = spanTimes(span);
  if (times[0] > times[1]) return;
  await table.db.transaction('r', table, () =>
    Promise.all([
      datesIn(table, index, span).each((record) => visit(record)),
      ...otherKeys(table, index).map((range) =>
        range.each((record) => {
          if (inSpan(momentOf(record, index), times)) visit(record);
        }),
      ),
    ]),
  );
}

const idOf = (record: unknown) => {
  const id = (record as { id?: unknown }).id;
  return typeof id === 'number' ? id : 0;
};

async function inOrder<T>(
  table: Dated<T>,
  index: string,
  read: DatedRead<T>,
  newest: boolean,
): Promise<T[]> {
  const { span = {}, keep, limit, withUnreadable = false } = read;
  const times = spanTimes(span);
  if (times[0] > times[1]) return [];
  const kept = (range: Collection<T>) => (keep ? range.filter(keep) : range);
  const dateRange = kept(
    newest ? datesIn(table, index, span).reverse() : datesIn(table, index, span),
  );
  // One transaction: every part is read from the same state of the store.
  const [dates, ...others] = await table.db.transaction('r', table, () =>
    Promise.all([
      (limit === undefined ? dateRange : dateRange.limit(limit)).toArray(),
      ...otherKeys(table, index).map((range) => kept(range).toArray()),
    ]),
  );
  const placed: T[] = [];
  const unreadable: T[] = [];
  for (const record of others.flat()) {
    const time = momentOf(record, index);
    if (inSpan(time, times)) placed.push(record);
    else if (time === undefined && withUnreadable) unreadable.push(record);
  }
  const sign = newest ? -1 : 1;
  const byId = (a: T, b: T) => sign * (idOf(a) - idOf(b));
  // The usual store holds dates alone: their index order stands as read.
  const merged =
    placed.length === 0
      ? dates
      : [...dates, ...placed].sort(
          (a, b) => sign * (momentOf(a, index)! - momentOf(b, index)!) || byId(a, b),
        );
  const all = unreadable.length === 0 ? merged : [...merged, ...unreadable.sort(byId)];
  return limit === undefined ? all : all.slice(0, limit);
}

/**
 * The records whose indexed value reads as a moment inside the span, newest first (equal
 * moments by descending key, as the index gives them reversed).
 */
export function newestFirst<T>(
  table: Dated<T>,
  index: string,
  read: DatedRead<T> = {},
): Promise<T[]> {
  return inOrder(table, index, read, true);
}

/** The same records oldest first (equal moments by ascending key). */
export function oldestFirst<T>(
  table: Dated<T>,
  index: string,
  read: DatedRead<T> = {},
): Promise<T[]> {
  return inOrder(table, index, read, false);
}

/**
 * Whether IndexedDB can hold a value as a key, and so whether an index on the field holds the
 * record: a valid date, a number, a text, binary data, or a list of such keys.
 */
export function isIndexKey(value: unknown): boolean {
  if (typeof value === 'number') return !Number.isNaN(value);
  if (typeof value === 'string') return true;
  if (value instanceof Date) return !Number.isNaN(value.getTime());
  if (value instanceof ArrayBuffer || ArrayBuffer.isView(value)) return true;
  return Array.isArray(value) && value.every(isIndexKey);
}
