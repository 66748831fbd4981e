import { getCurrentUser } from '../accounts/session';
import { db } from './db';

export type ActivityAction = 'CREATE' | 'UPDATE' | 'DELETE' | 'STOCK_IN' | 'STOCK_ADJUST';
export type ActivityModule = 'PRODUITS' | 'BONS DE COMMANDE' | 'VENTES' | 'PROFIL';

/** One entry of the activity log (store `activityLogs`). */
export interface ActivityLog {
  id?: number;
  userId?: number;
  action: ActivityAction;
  module: ActivityModule;
  description: string;
  createdAt: Date;
}

/** Adds an entry for the signed-in user (none when nobody is signed in); failures reach the caller. */
export async function logActivity(
  action: ActivityAction,
  module: ActivityModule,
  description: string,
): Promise<void> {
  const user = getCurrentUser();
  const entry: ActivityLog = { action, module, description, createdAt: new Date() };
  if (typeof user?.id === 'number') entry.userId = user.id;
  await db.activityLogs.add(entry);
}
