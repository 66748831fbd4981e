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
