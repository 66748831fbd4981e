// Record rules of the upgrade steps. Each function completes one stored record in
// place and tells whether it changed it, so that only changed records are written.
// Stored records may hold anything (older builds, restored backups): fields other
// than the ones a step names are left exactly as they are.

type StoredRecord = Record<string, unknown>;

/** Absent: no such field, or undefined. */
function isAbsent(value: unknown): boolean {
  return value === undefined;
}

function isAbsentOrNull(value: unknown): boolean {
  return value === undefined || value === null;
}

/** Absent, null, false, 0, NaN or the empty text. */
export function isEmptyValued(value: unknown): boolean {
  return (
    value === undefined ||
    value === null ||
    value === false ||
    value === 0 ||
    value === '' ||
    (typeof value === 'number' && Number.isNaN(value))
  );
}

const creditStatuses = new Set(['PENDING', 'PAID', 'PARTIAL']);

/** Version 6: amounts, history and status of a credit. */
export function completeCredit(credit: StoredRecord): boolean {
  let changed = false;
  if (isAbsentOrNull(credit.remainingAmount)) {
    credit.remainingAmount = credit.amount;
    changed = true;
  }
  if (isAbsentOrNull(credit.originalAmount)) {
    credit.originalAmount = credit.amount;
    changed = true;
  }
  if (isEmptyValued(credit.paymentHistory)) {
    credit.paymentHistory = [];
    changed = true;
  }
  if (typeof credit.status !== 'string' || !creditStatuses.has(credit.status)) {
    credit.status = 'PENDING';
    changed = true;
  }
  return changed;
}

/** Version 7: the special-customer flag of a sale. */
export function completeSale(sale: StoredRecord): boolean {
  if (!isAbsentOrNull(sale.isSpecialCustomerProfit)) return false;
  sale.isSpecialCustomerProfit = false;
  return true;
}

/** Version 8: the entry date of a product. */
export function completeProductEntryDate(product: StoredRecord, now: Date): boolean {
  if (!isEmptyValued(product.entryDate)) return false;
  product.entryDate = isEmptyValued(product.lastUpdated) ? now : product.lastUpdated;
  return true;
}

/** Version 9: items and creation time of a manual inventory. */
export function completeManualInventory(inventory: StoredRecord, now: Date): boolean {
  let changed = false;
  if (isEmptyValued(inventory.items)) {
    inventory.items = [];
    changed = true;
  }
  if (isEmptyValued(inventory.createdAt)) {
    inventory.createdAt = now;
    changed = true;
  }
  return changed;
}

/** Version 11: fraction-sale flag and product type of a product. */
export function completeProductType(product: StoredRecord): boolean {
  let changed = false;
  if (isAbsent(product.allowFractionSale)) {
    product.allowFractionSale = true;
    changed = true;
  }
  if (product.productType !== '' && isEmptyValued(product.productType)) {
    product.productType = '';
    changed = true;
  }
  return changed;
}
