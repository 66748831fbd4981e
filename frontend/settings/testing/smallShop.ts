// Fixtures for the backup tests: a small shop with the odd values a backup must carry exactly.
import { db } from '../../database/db';
import { backupStores } from '../backupFile';

export async function emptyShop(): Promise<void> {
  await db.open();
  await db.transaction(
    'rw',
    backupStores.map((store) => db.table(store)),
    async () => {
      for (const store of backupStores) await db.table(store).clear();
    },
  );
  localStorage.clear();
}

const at = (iso: string) => new Date(iso);

/** A few records in several stores, with non-ASCII text, a missing and a non-finite value. */
export const smallShop = {
  products: [
    {
      id: 1,
      name: 'Riz Makalioka — 50 kg « sac »',
      unit: 'autre',
      otherUnit: 'KG',
      buyPrice: 1500.5,
      sellPrice: 1800,
      currentStock: 12.25,
      entryDate: at('2026-03-01T00:00:00.000Z'),
      lastUpdated: at('2026-07-14T21:45:00.123Z'),
      allowFractionSale: true,
      productType: '',
      packageBuyPrice: undefined,
    },
    { id: 4, name: 'Huile', buyPrice: Number.NaN, sellPrice: Infinity, currentStock: 0 },
  ],
  credits: [
    {
      id: 2,
      contactId: 7,
      type: 'CREDIT_CLIENT',
      amount: 5000,
      originalAmount: 8000,
      remainingAmount: 5000,
      status: 'PARTIAL',
      date: at('2026-06-01T08:00:00.000Z'),
      dueDate: at('invalid'),
      paymentHistory: [
        { amount: 3000, paymentDate: at('2026-06-08T10:00:00.000Z'), reason: 'Acompte' },
      ],
    },
  ],
  config: [
    {
      id: 1,
      shopName: 'Épicerie Tsaramandroso',
      shopAddress: 'Lot 12',
      shopPhone: '034 00 000 00',
      shopNIF: '',
      shopSTAT: '',
      tvaPercentage: undefined,
      currency: 'Ar',
      logo: '',
      appBackgroundColor: '#40e0d0',
    },
  ],
  users: [
    {
      id: 1,
      username: 'gerant',
      password:
        'pbkdf2-sha256$1000$AAAAAAAAAAAAAAAAAAAAAA==$AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=',
      fullName: 'Gérant / Propriétaire',
      role: 'OWNER',
      recoveryQuestion: 'Code de récupération',
      recoveryAnswer:
        'pbkdf2-sha256$1000$AQEBAQEBAQEBAQEBAQEBAQ==$AQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQE=',
      createdAt: at('2026-01-05T08:00:00.000Z'),
      mustChangeCredentials: false,
      profileComplete: true,
    },
  ],
} as const;

export async function fillSmallShop(): Promise<void> {
  await emptyShop();
  await db.transaction(
    'rw',
    backupStores.map((store) => db.table(store)),
    async () => {
      for (const [store, records] of Object.entries(smallShop)) {
        await db.table(store).bulkPut(records.map((record) => ({ ...record })));
      }
    },
  );
}

/** The order in which a stored shop configuration holds its fields. */
export const storedConfigOrder = [
  'shopName',
  'shopAddress',
  'shopPhone',
  'shopNIF',
  'shopSTAT',
  'tvaPercentage',
  'currency',
  'logo',
  'appBackgroundColor',
  'id',
];
