// Store layouts of each schema version, as earlier builds left them (index names = fields).
// Kept apart from the front end so that fixtures do not depend on the code they exercise.

const layouts = {
  5: {
    products: ['name'],
    stockMovements: ['productId', 'date'],
    contacts: ['name', 'type'],
    sales: ['date', 'customerId', 'shiftId'],
    saleItems: ['saleId', 'productId'],
    credits: ['contactId', 'type', 'status', 'date'],
    financialTransactions: ['date', 'type', 'shiftId'],
    shifts: ['status', 'openDate'],
    config: [],
    personnel: [],
    manualInventories: ['date', 'createdAt'],
    users: ['&username', 'role'],
  },
  7: { sales: ['date', 'customerId', 'shiftId', 'isSpecialCustomerProfit'] },
  8: {
    products: ['name', 'entryDate', 'buyPrice', 'sellPrice', 'currentStock'],
  },
  11: {
    products: ['name', 'productType', 'entryDate', 'buyPrice', 'sellPrice', 'currentStock'],
    purchaseOrders: ['supplierId', 'orderDate', 'status', 'createdAt'],
    activityLogs: ['userId', 'module', 'action', 'createdAt'],
  },
};

/** Stores of schema version `version`: name → index specs ("&" marks a unique index). */
export function layoutOf(version) {
  const merged = {};
  for (let v = 5; v <= version; v++) Object.assign(merged, layouts[v] ?? {});
  return merged;
}
