// What the activity page shows of the log: module options, the filter, each entry's user, and
// the selection with its header box.
import type { ActivityLog, User } from '../database/records';
import { readAccountKey, readText } from '../database/readRecord';
import { db } from '../database/db';
import { newestFirst } from '../database/datedReads';

/** The page lists at most this many entries, the newest by `createdAt`. */
export const activityPageSize = 1000;

/** The newest entries by `createdAt`; those whose time reads as no moment come last. */
export function latestActivity(limit: number): Promise<ActivityLog[]> {
  return newestFirst(db.activityLogs, 'createdAt', { limit, withUnreadable: true });
}

type Author = Pick<User, 'id' | 'fullName' | 'role'>;

/** The distinct modules of the loaded entries, in plain text order. */
export function moduleOptions(entries: readonly ActivityLog[]): string[] {
  const modules = new Set<string>();
  for (const entry of entries) modules.add(String(entry.module ?? ''));
  return [...modules].sort();
}

export function authorOf(
  entry: ActivityLog,
  usersById: ReadonlyMap<number, Author>,
): Author | undefined {
  const key = readAccountKey(entry.userId);
  // An account stored under a text key is found under that same key.
  return key === undefined ? undefined : usersById.get(key as number);
}

/** The name shown for an entry: its user's full name as text, or "Système" without one. */
export function authorName(author: Author | undefined): string {
  return readText(author?.fullName) || 'Système';
}

export function authorRole(author: Author | undefined): string {
  return (typeof author?.role === 'string' && author.role) || '-';
}

/** The entries of the chosen module (any when empty) whose description or user holds the text. */
export function filterActivity(
  entries: readonly ActivityLog[],
  module: string,
  search: string,
  usersById: ReadonlyMap<number, Author>,
): ActivityLog[] {
  const wanted = search.toLowerCase();
  return entries.filter((entry) => {
    if (module !== '' && String(entry.module ?? '') !== module) return false;
    const author = authorOf(entry, usersById);
    const text = `${readText(entry.description)} ${readText(author?.fullName)}`.toLowerCase();
    return text.includes(wanted);
  });
}

/**
 * The header box is ticked when at least one entry is shown and every entry shown is selected;
 * a selection of as many other entries, hidden by the filters, does not tick it.
 */
export function allShownSelected(
  shown: readonly ActivityLog[],
  selected: ReadonlySet<number>,
): boolean {
  return (
    shown.length > 0 && shown.every((entry) => entry.id !== undefined && selected.has(entry.id))
  );
}

/** Ticking the header box selects exactly the entries shown; unticking empties the selection. */
export function selectionAfterHeaderBox(shown: readonly ActivityLog[], tick: boolean): Set<number> {
  if (!tick) return new Set();
  return new Set(shown.flatMap((entry) => (entry.id === undefined ? [] : [entry.id])));
}

export function toggled(selected: ReadonlySet<number>, id: number, tick: boolean): Set<number> {
  const next = new Set(selected);
  if (tick) next.add(id);
  else next.delete(id);
  return next;
}

export function deletionQuestion(count: number): string {
  return `Supprimer ${count} activité(s) ?`;
}
