// What each store is called on screen, where a long piece of work tells which store it is at.
import type { StoreName } from './schema';

export const storeLabels: Readonly<Record<StoreName, string>> = {
  products: 'produits',
  stockMovements: 'mouvements de stock',
  contacts: 'contacts',
  sales: 'ventes',
  saleItems: 'lignes de vente',
  credits: 'crédits',
  financialTransactions: 'recettes et dépenses',
  shifts: 'sessions de caisse',
  config: 'configuration',
  personnel: 'personnel',
  manualInventories: 'inventaires',
  users: 'comptes utilisateurs',
  purchaseOrders: 'bons de commande',
  activityLogs: 'journal d’activité',
};

/** The label of a store named in an event, or the name itself for a store of another build. */
export function storeLabel(store: string): string {
  return (storeLabels as Readonly<Record<string, string>>)[store] ?? store;
}
