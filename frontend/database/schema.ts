// Store layouts of each schema version (Dexie syntax: "++id" auto-increment key,
// "&" unique index). A version lists only the stores it changes; the others keep
// the layout of the version before.

export const databaseName = 'MorveloDbClean202607V2';

export const currentSchemaVersion = 11;

export const schemaLayouts: Readonly<Record<number, Readonly<Record<string, string>>>> = {
  5: {
    products: '++id, name',
    stockMovements: '++id, productId, date',
    contacts: '++id, name, type',
    sales: '++id, date, customerId, shiftId',
    saleItems: '++id, saleId, productId',
    credits: '++id, contactId, type, status, date',
    financialTransactions: '++id, date, type, shiftId',
    shifts: '++id, status, openDate',
    config: '++id',
    personnel: '++id',
    manualInventories: '++id, date, createdAt',
    users: '++id, &username, role',
  },
  6: {},
  7: {
    sales: '++id, date, customerId, shiftId, isSpecialCustomerProfit',
  },
  8: {
    products: '++id, name, entryDate, buyPrice, sellPrice, currentStock',
  },
  9: {},
  10: {},
  11: {
    products: '++id, name, productType, entryDate, buyPrice, sellPrice, currentStock',
    purchaseOrders: '++id, supplierId, orderDate, status, createdAt',
    activityLogs: '++id, userId, module, action, createdAt',
  },
};

/** The 14 stores of the current version, in backup order. */
export const storeNames = [
  'products',
  'stockMovements',
  'contacts',
  'sales',
  'saleItems',
  'credits',
  'financialTransactions',
  'shifts',
  'config',
  'personnel',
  'manualInventories',
  'users',
  'purchaseOrders',
  'activityLogs',
] as const;
export type StoreName = (typeof storeNames)[number];
