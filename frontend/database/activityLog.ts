import { db } from './db';
import { readAccountKey } from './readRecord';
import type { ActivityAction, ActivityLog, ActivityModule } from './records';

/** Adds an entry for the acting user (none when nobody is signed in); failures reach the caller. */
export async function logActivity(
  userId: number | string | undefined,
  action: ActivityAction,
  module: ActivityModule,
  description: string,
): Promise<void> {
  const entry: ActivityLog = { action, module, description, createdAt: new Date() };
  const key = readAccountKey(userId);
  if (key !== undefined) entry.userId = key as number;
  await db.activityLogs.add(entry);
}

/** Deletes the given entries in one bulk deletion (the activity page's selection). */
export function deleteActivityLogs(ids: readonly number[]): Promise<void> {
  return db.activityLogs.bulkDelete([...ids]);
}
