// Small fixtures shared by the catalogue's tests.
import { saveSessionUser } from '../../accounts/session';
import { db } from '../../database/db';
import { ProductUnit } from '../../database/enums';
import type { Product } from '../../database/records';

export function sampleProduct(overrides: Partial<Product> = {}): Product {
  return {
    name: 'Riz makalioka',
    unit: ProductUnit.OTHER,
    otherUnit: 'KG',
    buyPrice: 1200,
    sellPrice: 1500,
    currentStock: 100,
    purchaseUnit: 'SAC',
    purchaseUnitQuantity: 50,
    packageBuyPrice: 60000,
    allowFractionSale: true,
    entryDate: new Date(2026, 0, 5),
    lastUpdated: new Date(2026, 0, 5),
    ...overrides,
  };
}

export async function clearStores(): Promise<void> {
  await Promise.all(
    [
      db.products,
      db.stockMovements,
      db.activityLogs,
      db.purchaseOrders,
      db.contacts,
      db.manualInventories,
    ].map((table) => table.clear()),
  );
}

export function signIn(id: number): void {
  saveSessionUser({
    id,
    username: 'gerant',
    fullName: 'Gérant / Propriétaire',
    role: 'OWNER',
    recoveryQuestion: '',
    mustChangeCredentials: false,
    profileComplete: true,
  } as never);
}
